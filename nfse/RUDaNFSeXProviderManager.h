#pragma once
// The choice of a provider by (provider, layout version): one table of rows that each
// provider file adds to by registering itself. A pair no row serves gives no provider.
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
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
  // Whether a row serves the pair (the providers of nfse/provedores/ registered first).
  static bool Serve(TnfseProvedor provedor, TVersaoNFSe versao);
  // The files of nfse/provedores/ whose registration ran in this program, by file name
  // without its extension, in the folder's order.
  static std::vector<std::string> ArquivosRegistrados();
  // The "Provedor versão" pairs that the built-in municipality table assigns to a city and
  // no row serves, each once, in the table's order.
  static std::vector<std::string> ProvedoresDaTabelaSemClasse();
};

// The registration of one file of nfse/provedores/ (the file "Xyz.cpp" defines
// NFSE_PROVEDOR(Xyz) { return RegistrarProvider<...>(...); }). The build lists every file
// of the folder and calls each registration once, before the first provider is chosen, so
// no file is left out of the program by the static link; a file without its registration
// does not link.
#define NFSE_PROVEDOR(arquivo) bool RegistrarProvedor_##arquivo()

// In a provider's own file: registers class `Classe` for the provider and versions.
template <class Classe>
bool RegistrarProvider(TnfseProvedor provedor, std::initializer_list<TVersaoNFSe> versoes = {}) {
  return TRUDaNFSeXProviderManager::Registrar(provedor, versoes, [](TRUDaNFSeX* c) {
    return std::unique_ptr<TRUDaNFSeXProvider>(new Classe(c));
  });
}

}  // namespace nfse
