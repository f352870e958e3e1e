// The printed service invoice set up from the settings: the logos stored in the database
// written once to the installation folder, the municipality heading, the layout.
#include <gtest/gtest.h>

#include "NFSeBase.h"
#include "fiscal/impressao/RUDaNFSeXDANFSe.h"
#include "sales/fiscal/NFSeTela.h"

namespace {

class DANFSeVenda : public BaseNFSe {};

TEST_F(DANFSeVenda, LogosHeadingAndLayoutFromTheSettings) {
  c().execute("UPDATE tnfse SET Logotipo = 'LOGO-PREFEITURA', Impressao = 'tpIssDSF', Ambiente = 'PRODUCAO'");
  fiscal::TRUDaNFSeXDANFSeRL d;
  d.setRUDaNFSe(&nfse_);
  vendas::fiscal::ConfiguraDANFSe(c(), d, pasta_);
  const auto logo = pasta_ / "NFS-e" / "logoprefeitura.jpg";
  EXPECT_EQ(d.Logo, logo.string());
  EXPECT_EQ(testing_support::readFile(logo), "LOGO-PREFEITURA");
  EXPECT_EQ(d.Prestador.Logo, "");  // the company has no logo, nor a default one
  EXPECT_EQ(d.Prefeitura, "PREFEITURA DO MUNICIPIO DE ORIXIMINA");
  EXPECT_EQ(d.TipoDANFSE, fiscal::tpISSDSF);
  EXPECT_EQ(d.Producao, nfse::snSim);
  EXPECT_EQ(d.PathPDF(), (pasta_ / "NFS-e" / "Venda" / "PDF").string() + "/");

  // The file in the folder wins over a changed picture in the database; an unknown layout
  // keeps the one set; the company's default picture is taken when it has none stored.
  c().execute("UPDATE tnfse SET Logotipo = 'OUTRO', Impressao = 'tpNovo', Ambiente = 'HOMOLOGACAO'");
  testing_support::writeFile(pasta_ / "logovelumarintopadrao.jpg", "PADRAO");
  vendas::fiscal::ConfiguraDANFSe(c(), d, pasta_);
  EXPECT_EQ(testing_support::readFile(logo), "LOGO-PREFEITURA");
  EXPECT_EQ(d.TipoDANFSE, fiscal::tpISSDSF);
  EXPECT_EQ(d.Producao, nfse::snNao);
  EXPECT_EQ(d.Prestador.Logo, (pasta_ / "logovelumarintopadrao.jpg").string());
}

}  // namespace
