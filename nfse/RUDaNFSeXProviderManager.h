#pragma once
// The choice of a provider by (provider, layout version): one table of rows that each
// provider file adds to by registering itself. A pair no row serves gives no provider.
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "nfse/RUDaNFSeXConversao.h"

namespace nfse {

class TRUDaNFSeX;
class TRUDaNFSeXProvider;

using TFabricaProvider = std::function<std::unique_ptr<TRUDaNFSeXProvider>(TRUDaNFSeX*)>;

class TRUDaNFSeXProviderManager {
 public:
  // The configured provider and version of the component, configured; null when none.
  static std::unique_ptr<TRUDaNFSeXProvider> GetProvider(TRUDaNFSeX& componente);
  // Adds a row; an empty version list serves every version. Returns true so a provider
  // file can register itself in a static initialiser.
  static bool Registrar(TnfseProvedor provedor, std::initializer_list<TVersaoNFSe> versoes, TFabricaProvider fabrica);
};

// In a provider's own file: registers class `Classe` for the provider and versions.
template <class Classe>
bool RegistrarProvider(TnfseProvedor provedor, std::initializer_list<TVersaoNFSe> versoes = {}) {
  return TRUDaNFSeXProviderManager::Registrar(provedor, versoes, [](TRUDaNFSeX* c) {
    return std::unique_ptr<TRUDaNFSeXProvider>(new Classe(c));
  });
}

}  // namespace nfse
