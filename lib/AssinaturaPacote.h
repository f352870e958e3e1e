#pragma once
// Signatures of the update packages and of the cloud packs that carry code: Ed25519 over
// the package's bytes, the 64 raw bytes of the signature kept in a file beside the package. Keys are PEM files (the private
// one made with "openssl genpkey -algorithm ed25519", the public one taken from it with
// "openssl pkey -pubout").
#include <filesystem>
#include <string>

namespace lib {

// The signature of `dados`. Throws std::runtime_error when the key cannot be read or is
// not an Ed25519 private key.
std::string AssinaPacote(const std::string& dados, const std::filesystem::path& chavePrivada);
// True only when `assinatura` is a valid signature of `dados` by the holder of the public
// key in `chavePublica`; false for a wrong signature, a wrong or unreadable key.
bool VerificaAssinaturaPacote(const std::string& dados, const std::string& assinatura,
                              const std::filesystem::path& chavePublica);

}  // namespace lib
