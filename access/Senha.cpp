/*
 * Turns passwords into salted hash texts and checks typed passwords against stored ones. HashSenha
 * derives with a fresh random salt and joins the parts into one text; VerificaSenha takes that
 * text apart and repeats the derivation with the salt, iteration count and hash length found
 * there. Stored text without the prefix goes to a plain comparison instead.
 */
#include "access/Senha.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <charconv>
#include <stdexcept>
#include <vector>

namespace acesso {
namespace {

constexpr const char* kPrefix = "pbkdf2-sha256$";
// Raising this keeps older hashes verifiable, since each text carries its own count, and marks
// them for rehash. It must not exceed kMaxIterations, or parse would refuse what HashSenha writes.
constexpr int kIterations = 600000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
constexpr long kMaxIterations = 10000000;

std::string toBase64(const unsigned char* data, int size) {
  // Four characters for each started group of three bytes, plus the terminating zero that
  // EVP_EncodeBlock writes and resize drops: 16 bytes need 24 + 1.
  std::string out(4 * ((size + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, size);
  out.resize(n);
  return out;
}

bool fromBase64(const std::string& text, std::vector<unsigned char>& out) {
  if (text.empty() || text.size() % 4 != 0) return false;
  out.assign(3 * text.size() / 4 + 1, 0);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
  if (n < 0) return false;
  // EVP_DecodeBlock counts padding as decoded zero bytes, so they are cut here: 24 characters
  // ending in "==" decode to 18 bytes, less 2 gives the 16 of the salt.
  std::size_t pad = 0;
  if (text.ends_with("==")) pad = 2;
  else if (text.ends_with("=")) pad = 1;
  out.resize(static_cast<std::size_t>(n) - pad);
  return true;
}

std::vector<unsigned char> derive(const std::string& senha, const std::vector<unsigned char>& salt,
                                  int iterations, std::size_t size) {
  std::vector<unsigned char> out(size);
  if (PKCS5_PBKDF2_HMAC(senha.data(), static_cast<int>(senha.size()), salt.data(),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(),
                        static_cast<int>(out.size()), out.data()) != 1)
    throw std::runtime_error("falha ao calcular o hash da senha");
  return out;
}

bool sameBytes(const unsigned char* a, std::size_t na, const unsigned char* b, std::size_t nb) {
  if (na != nb) return false;
  return CRYPTO_memcmp(a, b, na) == 0;
}

struct Parsed {
  int iterations = 0;
  std::vector<unsigned char> salt, hash;
};

bool parse(const std::string& stored, Parsed& p) {
  if (!IsSenhaHash(stored)) return false;
  std::string rest = stored.substr(std::char_traits<char>::length(kPrefix));
  auto d1 = rest.find('$');
  if (d1 == std::string::npos) return false;
  auto d2 = rest.find('$', d1 + 1);
  if (d2 == std::string::npos || rest.find('$', d2 + 1) != std::string::npos) return false;
  long it = 0;
  // The number must fill the whole field, so "600000x" is refused; the upper bound limits the work
  // a stored text can demand and keeps the cast to int in range.
  auto [ptr, ec] = std::from_chars(rest.data(), rest.data() + d1, it);
  if (ec != std::errc() || ptr != rest.data() + d1 || it < 1 || it > kMaxIterations) return false;
  p.iterations = static_cast<int>(it);
  return fromBase64(rest.substr(d1 + 1, d2 - d1 - 1), p.salt) && !p.salt.empty() &&
         fromBase64(rest.substr(d2 + 1), p.hash) && !p.hash.empty();
}

}  // namespace

bool IsSenhaHash(const std::string& stored) { return stored.starts_with(kPrefix); }

std::string HashSenha(const std::string& senha) {
  std::vector<unsigned char> salt(kSaltBytes);
  if (RAND_bytes(salt.data(), kSaltBytes) != 1)
    throw std::runtime_error("falha ao gerar o sal da senha");
  auto hash = derive(senha, salt, kIterations, kHashBytes);
  return std::string(kPrefix) + std::to_string(kIterations) + "$" +
         toBase64(salt.data(), kSaltBytes) + "$" + toBase64(hash.data(), kHashBytes);
}

ResultadoSenha VerificaSenha(const std::string& senha, const std::string& stored) {
  ResultadoSenha r;
  if (IsSenhaHash(stored)) {
    Parsed p;
    if (!parse(stored, p)) return r;
    auto hash = derive(senha, p.salt, p.iterations, p.hash.size());
    r.confere = sameBytes(hash.data(), hash.size(), p.hash.data(), p.hash.size());
    // A matching hash of 100000 iterations asks for a new one; at 600000 it does not.
    r.precisaRehash = r.confere && p.iterations < kIterations;
    return r;
  }
  // A value written before passwords were hashed; an empty one is no password at all.
  if (stored.empty()) return r;
  r.confere = sameBytes(reinterpret_cast<const unsigned char*>(senha.data()), senha.size(),
                        reinterpret_cast<const unsigned char*>(stored.data()), stored.size());
  r.precisaRehash = r.confere;
  return r;
}

}  // namespace acesso
