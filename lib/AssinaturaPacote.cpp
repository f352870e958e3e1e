/*
 * Signs and verifies a package held in memory, using OpenSSL's one-shot Ed25519 calls. Both
 * operations load their key through leChave, which gives null for a file it cannot use. Signing
 * turns that null into an exception, while verifying turns it into false. File and OpenSSL handles
 * sit in unique_ptr, so every early return releases them.
 */
#include "lib/AssinaturaPacote.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace lib {

namespace {

struct FechaArquivo {
  void operator()(FILE* f) const { std::fclose(f); }
};
struct LiberaChave {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct LiberaContexto {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Chave = std::unique_ptr<EVP_PKEY, LiberaChave>;

Chave leChave(const std::filesystem::path& arquivo, bool privada) {
  std::unique_ptr<FILE, FechaArquivo> f(std::fopen(arquivo.string().c_str(), "rb"));
  if (!f) return nullptr;
  Chave k(privada ? PEM_read_PrivateKey(f.get(), nullptr, nullptr, nullptr)
                  : PEM_read_PUBKEY(f.get(), nullptr, nullptr, nullptr));
  // A PEM file of another algorithm, such as RSA, parses without error, so the type has to be
  // tested separately.
  if (k && EVP_PKEY_id(k.get()) != EVP_PKEY_ED25519) return nullptr;
  return k;
}

}  // namespace

std::string AssinaPacote(const std::string& dados, const std::filesystem::path& chavePrivada) {
  Chave k = leChave(chavePrivada, true);
  if (!k) throw std::runtime_error("Chave de assinatura inválida: " + chavePrivada.string());
  std::unique_ptr<EVP_MD_CTX, LiberaContexto> ctx(EVP_MD_CTX_new());
  std::string assinatura(64, '\0');
  size_t tamanho = assinatura.size();
  // The digest argument stays null because Ed25519 does its own hashing. `tamanho` goes in as the
  // buffer's capacity, 64, and comes back as the bytes written.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, k.get()) != 1 ||
      EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(assinatura.data()), &tamanho,
                     reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) != 1)
    throw std::runtime_error("Falha ao assinar o pacote");
  assinatura.resize(tamanho);
  return assinatura;
}

bool VerificaAssinaturaPacote(const std::string& dados, const std::string& assinatura,
                              const std::filesystem::path& chavePublica) {
  Chave k = leChave(chavePublica, false);
  if (!k || assinatura.size() != 64) return false;
  std::unique_ptr<EVP_MD_CTX, LiberaContexto> ctx(EVP_MD_CTX_new());
  // The comparison with 1 is essential: a mismatch returns 0, but other errors can return negative
  // values, which would count as true in a plain test.
  return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, k.get()) == 1 &&
         EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(assinatura.data()),
                          assinatura.size(), reinterpret_cast<const unsigned char*>(dados.data()),
                          dados.size()) == 1;
}

}  // namespace lib
