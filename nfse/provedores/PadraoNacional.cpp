// The national standard: its classes are part of the framework (RUDaNFSeXPadraoNacional);
// this file registers them as every provider file of this folder registers its own.
#include "nfse/RUDaNFSeXPadraoNacional.h"
#include "nfse/RUDaNFSeXProviderManager.h"

namespace nfse {

NFSE_PROVEDOR(PadraoNacional) {
  return RegistrarProvider<TRUDaNFSeProviderPadraoNacional>(proPadraoNacional, {ve100});
}

}  // namespace nfse
