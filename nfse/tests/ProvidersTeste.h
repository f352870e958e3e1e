#pragma once
// The providers the tests register, as municipal providers register themselves.
#include "nfse/RUDaNFSeXConversao.h"

namespace nfse {
inline constexpr TnfseProvedor kProvedorTesteV2 = proISSNet;  // served in 2.04 only
inline constexpr TnfseProvedor kProvedorTesteV1 = proGinfes;  // served in 1.00 only
// The ABRASF v2 test provider also under another provider's name, for the callers whose
// steps depend on the provider; `porNumero` answers the query by number as a range of one
// note. Call once per process.
bool RegistrarProviderTesteV2(TnfseProvedor provedor, TVersaoNFSe versao, bool porNumero = false);
}  // namespace nfse
