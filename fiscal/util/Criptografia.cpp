/*
 * Wraps OpenSSL calls so that callers work with std::string and std::string_view. Text and digests
 * travel as byte strings that may hold zero bytes, so lengths are always passed on explicitly. The
 * two random routines draw from RAND_bytes but report its failure differently, one by an exception
 * and the other by an empty text.
 */
#include "fiscal/util/Criptografia.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace fiscal {

std::string Base64Encode(std::string_view dados) {
  // Four characters for each group of three bytes, rounded up: 4 bytes need 8. EVP_EncodeBlock
  // also writes a closing NUL, which falls on the string's own terminator.
  std::string out(4 * ((dados.size() + 2) / 3), '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(dados.data()),
                                static_cast<int>(dados.size()));
  out.resize(n);
  return out;
}

std::string Base64Decode(std::string_view texto) {
  std::string limpo;
  for (char c : texto)
    if (c != '\r' && c != '\n' && c != ' ') limpo += c;
  // Checked after line breaks and blanks are gone, so wrapped Base64 is accepted.
  if (limpo.size() % 4 != 0) throw std::invalid_argument("Base64 inválido");
  std::string out(limpo.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(limpo.data()),
                                static_cast<int>(limpo.size()));
  if (n < 0) throw std::invalid_argument("Base64 inválido");
  std::size_t tamanho = static_cast<std::size_t>(n);
  // EVP_DecodeBlock keeps the bytes of the padding; drop them.
  if (!limpo.empty() && limpo.back() == '=') --tamanho;
  // For "QQ==" three bytes are decoded and both padding marks take one off, which leaves one byte.
  if (limpo.size() > 1 && limpo[limpo.size() - 2] == '=') --tamanho;
  out.resize(tamanho);
  return out;
}

std::string SHA1(std::string_view dados) {
  unsigned char md[SHA_DIGEST_LENGTH];
  ::SHA1(reinterpret_cast<const unsigned char*>(dados.data()), dados.size(), md);
  // The size is given because a digest may contain zero bytes, which would cut a C string short.
  return std::string(reinterpret_cast<char*>(md), sizeof md);
}

std::string SHA256(std::string_view dados) {
  unsigned char md[SHA256_DIGEST_LENGTH];
  ::SHA256(reinterpret_cast<const unsigned char*>(dados.data()), dados.size(), md);
  return std::string(reinterpret_cast<char*>(md), sizeof md);
}

std::uint64_t NumeroAleatorio(std::uint64_t limite) {
  if (limite == 0) throw std::invalid_argument("limite deve ser positivo");
  // Rejection sampling keeps every value equally likely.
  const std::uint64_t teto = UINT64_MAX - UINT64_MAX % limite;
  for (;;) {
    std::uint64_t v = 0;
    if (RAND_bytes(reinterpret_cast<unsigned char*>(&v), sizeof v) != 1)
      throw std::runtime_error("Falha na fonte de números aleatórios");
    // For `limite` 10, UINT64_MAX leaves 5, so `teto` is a multiple of 10. Draws from there up are
    // repeated, as they would favour the low remainders.
    if (v < teto) return v % limite;
  }
}

std::string RetornaGUID() {
  unsigned char b[16];
  if (RAND_bytes(b, sizeof b) != 1) return {};
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4: random
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  // 32 hexadecimal digits, 4 hyphens, 2 braces and the closing NUL make 39.
  char text[39];
  std::snprintf(text, sizeof text,
                "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

}  // namespace fiscal
