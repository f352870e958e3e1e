#pragma once
// The providers the tests register, as municipal providers register themselves.
#include "nfse/RUDaNFSeXConversao.h"

namespace nfse {
inline constexpr TnfseProvedor kProvedorTesteV2 = proISSNet;  // served in 2.04 only
inline constexpr TnfseProvedor kProvedorTesteV1 = proGinfes;  // served in 1.00 only
}  // namespace nfse
