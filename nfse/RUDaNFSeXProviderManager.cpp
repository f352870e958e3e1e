#include "nfse/RUDaNFSeXProviderManager.h"

#include <algorithm>
#include <mutex>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXPadraoNacional.h"

namespace nfse {

namespace {

struct Linha {
  TnfseProvedor provedor;
  std::vector<TVersaoNFSe> versoes;
  TFabricaProvider fabrica;
};

std::mutex& Trava() {
  static std::mutex m;
  return m;
}
std::vector<Linha>& Tabela() {
  static std::vector<Linha> t;
  return t;
}

}  // namespace

bool TRUDaNFSeXProviderManager::Registrar(TnfseProvedor provedor, std::initializer_list<TVersaoNFSe> versoes,
                                          TFabricaProvider fabrica) {
  std::lock_guard<std::mutex> g(Trava());
  Tabela().push_back({provedor, versoes, std::move(fabrica)});
  return true;
}

std::unique_ptr<TRUDaNFSeXProvider> TRUDaNFSeXProviderManager::GetProvider(TRUDaNFSeX& componente) {
  // The national standard belongs to this library: its row is added here, once.
  static const bool nacional = RegistrarProviderPadraoNacional();
  (void)nacional;
  const auto& geral = componente.Configuracoes().Geral();
  if (geral.Provedor == proNenhum) return nullptr;
  TFabricaProvider fabrica;
  {
    std::lock_guard<std::mutex> g(Trava());
    for (const auto& l : Tabela()) {
      if (l.provedor != geral.Provedor) continue;
      if (!l.versoes.empty() && std::find(l.versoes.begin(), l.versoes.end(), geral.Versao) == l.versoes.end())
        continue;
      fabrica = l.fabrica;
      break;
    }
  }
  if (!fabrica) return nullptr;
  auto p = fabrica(&componente);
  p->Configuracao();
  return p;
}

}  // namespace nfse
