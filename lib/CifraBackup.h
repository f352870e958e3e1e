#pragma once
// Backup archives leave the machine only encrypted: AES-256-GCM with the installation's
// backup key (64 hex digits, an installation setting), so the maker's server and anyone
// who reaches another company's folder hold nothing readable, and a damaged or altered
// file is refused before anything is restored from it.
//
// File layout: "VORLENBK1\n", a 12-byte random nonce, the ciphertext, the 16-byte tag.
#include <array>
#include <filesystem>
#include <string>

namespace lib {

using ChaveBackup = std::array<unsigned char, 32>;

// The key from its 64 hex digits; throws std::runtime_error when the text is not one.
ChaveBackup ChaveBackupDeTexto(const std::string& hex);

// Encrypts `origem` into `destino` (replaced). Throws std::runtime_error.
void CifraArquivo(const std::filesystem::path& origem, const std::filesystem::path& destino,
                  const ChaveBackup& chave);
// Decrypts `origem` into `destino`; throws std::runtime_error, leaving no `destino`, when
// the file is not one of ours, was made with another key, or was altered or cut short.
void DecifraArquivo(const std::filesystem::path& origem, const std::filesystem::path& destino,
                    const ChaveBackup& chave);

}  // namespace lib
