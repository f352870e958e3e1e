#pragma once
// Digest kinds of the signing facade and of the signature template.
#include <cstdint>

namespace fiscal {
enum TSSLDgst : std::uint8_t {
  dgstMD2, dgstMD4, dgstMD5, dgstRMD160, dgstSHA, dgstSHA1, dgstSHA256, dgstSHA512
};
}  // namespace fiscal
