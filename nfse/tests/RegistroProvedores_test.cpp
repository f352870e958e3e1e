// The provider files of nfse/provedores/ in a link like the program's: the framework as a
// static library and nothing that names a provider.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "nfse/RUDaNFSeXProviderManager.h"

namespace nfse {
namespace {

std::vector<std::string> ArquivosDaPasta() {
  std::vector<std::string> r;
  std::stringstream s(NFSE_ARQUIVOS_PROVEDORES);
  for (std::string nome; std::getline(s, nome, ',');)
    if (!nome.empty()) r.push_back(nome);
  return r;
}

// Every file of the folder registered, each once, though nothing refers to it.
TEST(RegistroProvedores, CadaArquivoDaPastaRegistraNoPrograma) {
  const auto pasta = ArquivosDaPasta();
  ASSERT_FALSE(pasta.empty());
  EXPECT_EQ(TRUDaNFSeXProviderManager::ArquivosRegistrados(), pasta);
  // The national standard is one of the folder's files: its row is there, for its version only.
  EXPECT_TRUE(TRUDaNFSeXProviderManager::Serve(proPadraoNacional, ve100));
  EXPECT_FALSE(TRUDaNFSeXProviderManager::Serve(proPadraoNacional, ve204));
  EXPECT_FALSE(TRUDaNFSeXProviderManager::Serve(proNenhum, ve100));
}

// A provider that has its file serves every version the municipality table gives it; the
// table's providers still without a file are listed.
TEST(RegistroProvedores, ProvedoresDaTabelaComArquivoServemSuasVersoes) {
  const auto pasta = ArquivosDaPasta();
  const auto faltam = TRUDaNFSeXProviderManager::ProvedoresDaTabelaSemClasse();
  for (const auto& par : faltam) {
    const std::string nome = par.substr(0, par.find(' '));
    EXPECT_EQ(std::find(pasta.begin(), pasta.end(), nome), pasta.end()) << "no class for " << par;
  }
  // The table names providers by the names the component knows.
  for (const auto& par : faltam) EXPECT_NE(StrToProvedor(par.substr(0, par.find(' '))), proNenhum) << par;
  std::cout << faltam.size() << " pairs of the municipality table without a class\n";
}

}  // namespace
}  // namespace nfse
