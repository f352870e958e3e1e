#pragma once
// Base64, SHA-1/SHA-256 digests and a cryptographic random source, on OpenSSL.
#include <cstdint>
#include <string>
#include <string_view>

namespace fiscal {

std::string Base64Encode(std::string_view dados);
// Raises std::invalid_argument for text that is not Base64.
std::string Base64Decode(std::string_view texto);
// Raw digests (20 and 32 bytes).
std::string SHA1(std::string_view dados);
std::string SHA256(std::string_view dados);
// A uniformly drawn integer in [0, limite) from the operating system's cryptographic
// source; raises std::runtime_error when the source fails. `limite` must be positive.
std::uint64_t NumeroAleatorio(std::uint64_t limite);
// A new random GUID "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (version 4), or empty when
// the source fails.
std::string RetornaGUID();

}  // namespace fiscal
