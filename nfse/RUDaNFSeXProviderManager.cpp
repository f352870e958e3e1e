/*
 * Keeps a process-wide table of provider factories and picks one by provider and layout version.
 * Rows enter through Registrar; the lookups first make the folder's registrations run through
 * Arquivos(), then scan the table under one mutex. GetProvider builds and configures the chosen
 * object, Serve only answers whether a row exists, and the municipality check parses the built-in
 * table and puts its pairs to Serve.
 */
#include "nfse/RUDaNFSeXProviderManager.h"

#include <algorithm>
#include <mutex>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXServicosDados.h"
#include "platform/ini/ini.h"
#include "platform/rtl/text.h"

namespace nfse {

// Generated from the files of nfse/provedores/ (nfse/CMakeLists.txt): calls each file's
// registration and gives the names of those that registered.
std::vector<std::string> RegistrarProvedoresDaPasta();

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
// A function-local static exists from its first use, so a Registrar call from another file's
// static initialiser finds the table ready whatever the initialisation order.
std::vector<Linha>& Tabela() {
  static std::vector<Linha> t;
  return t;
}

// The folder's registrations, run once in the process.
const std::vector<std::string>& Arquivos() {
  static const std::vector<std::string> a = RegistrarProvedoresDaPasta();
  return a;
}

// A class registered for the version itself serves it before one registered for every
// version; among equals the first registered.
bool ServeSemRegistrar(TnfseProvedor provedor, TVersaoNFSe versao, TFabricaProvider* fabrica) {
  std::lock_guard<std::mutex> g(Trava());
  // Two passes give the exact version priority over row order: with rows A {} and then B {2.00}, a
  // query for 2.00 finds B in the first pass, and one for 1.00 finds A in the second.
  for (const bool daVersao : {true, false})
    for (const auto& l : Tabela()) {
      if (l.provedor != provedor) continue;
      const bool nomeia = std::find(l.versoes.begin(), l.versoes.end(), versao) != l.versoes.end();
      if (daVersao ? !nomeia : !l.versoes.empty()) continue;
      // Copied out under the lock, because a later push_back may move the rows.
      if (fabrica) *fabrica = l.fabrica;
      return true;
    }
  return false;
}

}  // namespace

bool TRUDaNFSeXProviderManager::Registrar(TnfseProvedor provedor, std::initializer_list<TVersaoNFSe> versoes,
                                          TFabricaProvider fabrica) {
  std::lock_guard<std::mutex> g(Trava());
  Tabela().push_back({provedor, versoes, std::move(fabrica)});
  return true;
}

std::unique_ptr<TRUDaNFSeXProvider> TRUDaNFSeXProviderManager::GetProvider(TRUDaNFSeX& componente) {
  // Must run before the lock is taken: the registrations lock the same non-recursive mutex in
  // Registrar.
  Arquivos();
  const auto& geral = componente.Configuracoes().Geral();
  if (geral.Provedor == proNenhum) return nullptr;
  TFabricaProvider fabrica;
  if (!ServeSemRegistrar(geral.Provedor, geral.Versao, &fabrica)) return nullptr;
  auto p = fabrica(&componente);
  p->Configuracao();
  return p;
}

bool TRUDaNFSeXProviderManager::Serve(TnfseProvedor provedor, TVersaoNFSe versao) {
  Arquivos();
  return ServeSemRegistrar(provedor, versao, nullptr);
}

std::vector<std::string> TRUDaNFSeXProviderManager::ArquivosRegistrados() { return Arquivos(); }

std::vector<std::string> TRUDaNFSeXProviderManager::ProvedoresDaTabelaSemClasse() {
  std::string texto;
  for (std::size_t i = 0; kRUDaNFSeXServicos[i]; ++i) texto += kRUDaNFSeXServicos[i];
  const auto tabela = ini::IniFile::fromText(texto);
  std::vector<std::string> faltam;
  for (const auto& secao : tabela.sections()) {
    const std::string nome = rtl::Trim(tabela.readString(secao, "Provedor", ""));
    // Only sections whose name is all digits and that name a provider count as cities.
    if (nome.empty() || secao.empty() || secao.find_first_not_of("0123456789") != std::string::npos) continue;
    bool ok = false;
    const TVersaoNFSe versao =
        StrToVersaoNFSe(ok, tabela.valueExists(secao, "Versao") ? tabela.readString(secao, "Versao") : "1.00");
    const TnfseProvedor provedor = StrToProvedor(nome);
    // A name that converts to proNenhum goes to the list without a lookup.
    if (provedor != proNenhum && Serve(provedor, versao)) continue;
    const std::string par = nome + " " + VersaoNFSeToStr(versao);
    if (std::find(faltam.begin(), faltam.end(), par) == faltam.end()) faltam.push_back(par);
  }
  return faltam;
}

}  // namespace nfse
