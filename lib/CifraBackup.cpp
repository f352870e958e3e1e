/*
 * Encrypts a backup archive with AES-256-GCM through OpenSSL and gives its plain content back only
 * once the tag has been checked. The key's hex text is first turned into 32 bytes; both directions
 * then stream the data in 64 KiB blocks, so memory use does not grow with the archive. Writer and
 * reader share the constants for the mark, nonce and tag, and changing one of these makes existing
 * backups unreadable. Failures surface as std::runtime_error.
 */
#include "lib/CifraBackup.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace lib {
namespace fs = std::filesystem;
namespace {

constexpr char kMarca[] = "VORLENBK1\n";
// sizeof also counts the terminating null, so 11 - 1 = 10 bytes go into the file.
constexpr std::size_t kMarcaTam = sizeof kMarca - 1;
constexpr std::size_t kNonce = 12, kTag = 16, kBloco = 1 << 16;

using Ctx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

[[noreturn]] void falha(const std::string& texto) { throw std::runtime_error(texto); }

int hexDigito(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

ChaveBackup ChaveBackupDeTexto(const std::string& hex) {
  ChaveBackup k{};
  if (hex.size() != 64) falha("A chave de cifra dos backups não está configurada (64 dígitos hexadecimais).");
  for (std::size_t i = 0; i < 32; ++i) {
    const int a = hexDigito(hex[2 * i]), b = hexDigito(hex[2 * i + 1]);
    if (a < 0 || b < 0) falha("A chave de cifra dos backups não é um texto hexadecimal.");
    // The first digit is the high half of the byte: "a3" gives 10 << 4 | 3 = 163.
    k[i] = static_cast<unsigned char>(a << 4 | b);
  }
  return k;
}

void CifraArquivo(const fs::path& origem, const fs::path& destino, const ChaveBackup& chave) {
  std::ifstream in(origem, std::ios::binary);
  if (!in) falha("Arquivo " + origem.string() + " não pôde ser lido.");
  std::ofstream out(destino, std::ios::binary | std::ios::trunc);
  if (!out) falha("Arquivo " + destino.string() + " não pôde ser gravado.");
  unsigned char nonce[kNonce];
  // Drawn anew for each file, because GCM loses its protection when a key meets the same nonce
  // twice. The nonce is no secret and travels in the header.
  if (RAND_bytes(nonce, kNonce) != 1) falha("Não foi possível gerar o vetor da cifra.");
  Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, chave.data(), nonce) != 1)
    falha("Não foi possível iniciar a cifra do backup.");
  out.write(kMarca, kMarcaTam);
  out.write(reinterpret_cast<const char*>(nonce), kNonce);
  std::vector<unsigned char> buf(kBloco), cif(kBloco + 16);
  int n = 0;
  // The last, short read fails the stream yet still delivers bytes, so gcount decides: 70000 bytes
  // arrive as 65536 and then 4464, and the read after that yields 0 and ends the loop.
  while (in.read(reinterpret_cast<char*>(buf.data()), kBloco) || in.gcount() > 0) {
    if (EVP_EncryptUpdate(ctx.get(), cif.data(), &n, buf.data(), static_cast<int>(in.gcount())) != 1)
      falha("Falha ao cifrar o backup.");
    out.write(reinterpret_cast<const char*>(cif.data()), n);
  }
  unsigned char tag[kTag];
  if (EVP_EncryptFinal_ex(ctx.get(), cif.data(), &n) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, tag) != 1)
    falha("Falha ao cifrar o backup.");
  out.write(reinterpret_cast<const char*>(cif.data()), n);
  out.write(reinterpret_cast<const char*>(tag), kTag);
  // Closing flushes what is still buffered, so the check below also sees a disk that filled up at
  // the very end.
  out.close();
  if (!out) falha("Arquivo " + destino.string() + " não pôde ser gravado.");
}

void DecifraArquivo(const fs::path& origem, const fs::path& destino, const ChaveBackup& chave) {
  const std::string invalido = "O arquivo de backup está danificado ou não pertence a esta instalação.";
  std::error_code ec;
  const auto total = fs::file_size(origem, ec);
  // An empty archive encrypts to 10 + 12 + 16 = 38 bytes. Anything shorter would make the unsigned
  // `resta` below wrap around to a huge count.
  if (ec || total < kMarcaTam + kNonce + kTag) falha(invalido);
  std::ifstream in(origem, std::ios::binary);
  char marca[kMarcaTam];
  unsigned char nonce[kNonce], tag[kTag];
  in.read(marca, kMarcaTam);
  in.read(reinterpret_cast<char*>(nonce), kNonce);
  if (!in || std::string(marca, kMarcaTam) != kMarca) falha(invalido);
  Ctx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, chave.data(), nonce) != 1)
    falha("Não foi possível iniciar a cifra do backup.");
  std::uintmax_t resta = total - kMarcaTam - kNonce - kTag;
  std::vector<unsigned char> buf(kBloco), pl(kBloco + 16);
  // Decryption yields plain text before the tag is checked, so it is written under a temporary
  // name beside the target and renamed only after the check passes.
  const fs::path parcial = destino.string() + ".parcial";
  {
    std::ofstream out(parcial, std::ios::binary | std::ios::trunc);
    if (!out) falha("Arquivo " + destino.string() + " não pôde ser gravado.");
    int n = 0;
    bool ok = true;
    while (ok && resta > 0) {
      const auto k = static_cast<std::streamsize>(std::min<std::uintmax_t>(resta, kBloco));
      in.read(reinterpret_cast<char*>(buf.data()), k);
      ok = in.gcount() == k && EVP_DecryptUpdate(ctx.get(), pl.data(), &n, buf.data(), static_cast<int>(k)) == 1;
      if (ok) out.write(reinterpret_cast<const char*>(pl.data()), n);
      resta -= static_cast<std::uintmax_t>(k);
    }
    in.read(reinterpret_cast<char*>(tag), kTag);
    // The expected tag has to be set before the final call, which is the one that compares it and
    // fails on a wrong key or altered bytes.
    ok = ok && in.gcount() == static_cast<std::streamsize>(kTag) &&
         EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag) == 1 &&
         EVP_DecryptFinal_ex(ctx.get(), pl.data(), &n) == 1;
    out.close();
    if (!ok || !out) {
      fs::remove(parcial, ec);
      falha(invalido);
    }
  }
  fs::rename(parcial, destino);
}

}  // namespace lib
