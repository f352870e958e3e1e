/*
 * Checks the note model on its own, without writing XML: the values a new TNFe starts with, the
 * independence of copies, and the fuel text of a vehicle. List entries are created in place
 * through New or Add and filled through the reference these return. The copy test builds nested
 * lists, copies them, changes the copy and then destroys the source.
 */
#include "fiscal/nfe/fscNFe.h"

#include <gtest/gtest.h>

#include <memory>

namespace fiscal {
namespace {

TEST(NFeModelo, NovaNotaTemOsValoresIniciais) {
  TNFe n;
  EXPECT_EQ(n.infNFe.Versao(), 2.0);
  EXPECT_EQ(n.infNFe.VersaoStr(), "versao=\"2.00\"");
  n.infNFe.setVersao(4);
  EXPECT_EQ(n.infNFe.VersaoStr(), "versao=\"4.00\"");
  // The version text has two decimals whatever number is given, so 3.1 becomes "3.10".
  n.infNFe.setVersao(3.1);
  EXPECT_EQ(n.infNFe.VersaoStr(), "versao=\"3.10\"");
  EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(n.Dest.EnderDest.cPais, 1058);
  EXPECT_EQ(n.Emit.EnderEmit.xPais, "BRASIL");
  EXPECT_EQ(n.Dest.EnderDest.xPais, "BRASIL");
  EXPECT_EQ(n.Emit.CRT, crtRegimeNormal);
  EXPECT_TRUE(n.Det.empty() && n.pag.empty() && n.autXML.empty() && n.Ide.NFref.empty());
  EXPECT_EQ(n.Ide.tpAmb, taProducao);
  EXPECT_EQ(n.Ide.tpNF, tnEntrada);
  EXPECT_EQ(n.Ide.tpImp, tiSemGeracao);
  EXPECT_EQ(n.pag.vTroco, rtl::Decimal());

  TDetCollectionItem& d = n.Det.New();
  EXPECT_EQ(n.Det.Count(), 1u);
  // New hands back the stored element itself; a returned copy would lose whatever callers set on
  // it.
  EXPECT_EQ(&d, &n.Det[0]);
  EXPECT_EQ(d.Prod.indEscala, ieNenhum);
  EXPECT_TRUE(d.Prod.comb.origComb.empty() && d.Prod.DI.empty() && d.Prod.med.empty());
  EXPECT_EQ(d.Imposto.ICMS.CST, cst00);
  EXPECT_EQ(d.Imposto.ICMS.CSOSN, csosnVazio);
  EXPECT_EQ(d.Imposto.ISSQN.indIncentivo, iiSim);
  TpagCollectionItem& p = n.pag.Add();
  EXPECT_EQ(p.indPag, ipNenhum);
  EXPECT_EQ(static_cast<int>(p.tBand), 255);
  EXPECT_EQ(p.tpIntegra, tiNaoInformado);
}

TEST(NFeModelo, CopiaEProfundaENaoCompartilhaNada) {
  auto fonte = std::make_unique<TNFe>();
  TDetCollectionItem& d = fonte->Det.New();
  d.Prod.xProd = "ORIGINAL";
  d.Prod.DI.New().adi.New().cFabricante = "FAB";
  d.Imposto.ICMS.qBCMonoRet = rtl::Decimal::fromInt(7);
  d.Imposto.ICMS.motRedAdRem = motOutros;
  fonte->Transp.Vol.New().Lacres.New().nLacre = "L1";
  fonte->pag.vTroco = *rtl::Decimal::parsePlain("2.5");
  fonte->pag.New();
  fonte->pag.New();

  TNFe copia;
  copia.Assign(*fonte);
  EXPECT_TRUE(copia == *fonte);
  EXPECT_EQ(copia.infNFe.Versao(), 2.0);  // an unset version is copied as 2.00
  EXPECT_EQ(copia.infNFe.VersaoStr(), "versao=\"2.00\"");
  copia.Det[0].Prod.xProd = "COPIA";
  copia.Det[0].Prod.DI[0].adi[0].cFabricante = "OUTRO";
  // Removing an entry from the copy must leave two in the source and one here.
  copia.pag.Delete(0);
  EXPECT_EQ(fonte->Det[0].Prod.xProd, "ORIGINAL");
  EXPECT_EQ(fonte->Det[0].Prod.DI[0].adi[0].cFabricante, "FAB");
  EXPECT_EQ(fonte->pag.Count(), 2u);
  // With the source freed, the remaining reads succeed only if the copy owns its nested lists and
  // values.
  fonte.reset();
  EXPECT_EQ(copia.Transp.Vol[0].Lacres[0].nLacre, "L1");
  EXPECT_EQ(copia.Det[0].Imposto.ICMS.qBCMonoRet, rtl::Decimal::fromInt(7));
  EXPECT_EQ(copia.pag.vTroco, *rtl::Decimal::parsePlain("2.5"));
  EXPECT_EQ(copia.pag.Count(), 1u);
}

// A one-digit code is padded before the lookup, so "2" gives "02 - GASOLINA". Codes without a
// description, such as "19" or "X", come back as they are, and an empty code stays empty.
TEST(NFeModelo, DescricaoDoCombustivelDoVeiculo) {
  const std::pair<const char*, const char*> casos[] = {
      {"02", "02 - GASOLINA"}, {"2", "02 - GASOLINA"}, {"18", "18 - GASOLINA/ELETRICO"},
      {"1", "01 - ALCOOL"},    {"19", "19"},           {"X", "X"},
      {"", ""}};
  for (const auto& [codigo, texto] : casos) {
    TveicProd v;
    v.tpComb = codigo;
    EXPECT_EQ(v.CombDescricao(), texto) << codigo;
  }
}

}  // namespace
}  // namespace fiscal
