/*
 * Takes manifests through the INI text and back, and checks that the model read gives the same XML
 * as the model written. One test compares the four modals byte for byte; the others cover number
 * and date spellings, the layout version stated in the text, and dangerous goods held under
 * documents at the same position. The XML is written before the INI, because the writer stores the
 * key it builds in the model that GerarMDFeIni then receives.
 */
#include "fiscal/mdfe/MDFeIni.h"

#include <gtest/gtest.h>

#include "fiscal/mdfe/tests/AmbienteMDFe.h"

namespace fiscal_teste {
namespace {

using namespace fiscal::mdfe;

std::string Escrever(TMDFe& m) {
  TMDFeW w(m);
  w.GerarXml();
  return w.Gerador.ArquivoFormatoXML;
}

TEST(MDFeIni, CadaModalIdaEVoltaPeloIniDaOMesmoXml) {
  for (TModalMDFe modal : {moRodoviario, moAereo, moAquaviario, moFerroviario}) {
    TMDFe m = teste::Manifesto(modal);
    m.emit.CNPJCPF = "11222333000181";
    m.emit.IE = "110042490114";
    m.emit.enderEmit.fone = "1133334444";
    const std::string xml = Escrever(m);
    const std::string ini = GerarMDFeIni(m);
    EXPECT_EQ(ini.find("\n\n"), std::string::npos);
    TMDFe lido;
    lido.Ide.tpAmb = m.Ide.tpAmb;  // not in the INI form: the item's configured environment
    LerMDFeIni(ini, lido);
    // The signature is copied from the source manifest, so the comparison below does not depend on
    // the INI text carrying one.
    lido.signature.Assign(m.signature);
    EXPECT_EQ(Escrever(lido), xml) << ModalMDFeToStr(modal) << "\n" << ini;
  }
}

TEST(MDFeIni, NumerosEDatasSemLocaleEVersaoDoManifesto) {
  AmbienteMDFe a;
  auto& m = a.Novo();
  m.GerarXML();
  const std::string ini = m.GerarMDFeIni();
  EXPECT_NE(ini.find("vCarga=15300.7500"), std::string::npos) << ini;
  EXPECT_NE(ini.find("dVenc=2027-01-15"), std::string::npos);
  // A text from a workstation that wrote commas and day-first dates reads the same.
  std::string br = ini;
  // 17 and 16 are the lengths of the two texts searched for, so a different value in the fixture
  // changes these numbers too.
  br.replace(br.find("vCarga=15300.7500"), 17, "vCarga=15.300,75");
  br.replace(br.find("dVenc=2027-01-15"), 16, "dVenc=15/01/2027");
  TMDFe lido;
  LerMDFeIni(br, lido);
  EXPECT_EQ(lido.tot.vCarga, teste::D("15300.75"));
  EXPECT_EQ(lido.rodo.infANTT.infPag[0].infPrazo[0].dVenc.date, (rtl::Date{2027, 1, 15}));

  std::string v1 = ini;
  v1.replace(v1.find("versao=3.00"), 11, "versao=1.00");
  ASSERT_TRUE(a.mdfe.Manifestos.LoadFromIni(v1));
  // Novo already put one manifest in the component, so the one loaded from the text is at index 1.
  EXPECT_EQ(a.mdfe.Manifestos[1].MDFe().infMDFe.versao, 1.0);
  EXPECT_EQ(a.mdfe.Configuracoes().Geral().VersaoDF, ve300) << "the component's layout stays";
  auto& depois = a.Novo(200);
  EXPECT_EQ(depois.MDFe().infMDFe.versao, 3.0);
  // 31 February is refused as a date, not rolled on into March.
  EXPECT_THROW(LerMDFeIni("[ide]\nnMDF=1\ndhEmi=31/02/2026\n", lido), fiscal::ERUDaException);
  EXPECT_THROW(LerMDFeIni("nao-existe.ini", lido), fiscal::ERUDaException);
}

TEST(MDFeIni, PerigososEUnidadesDeCadaDocumentoNaoSeMisturam) {
  TMDFe m = teste::Manifesto(moRodoviario);
  auto& mun = m.infDoc.infMunDescarga[0];
  auto& cte = mun.infCTe.New();
  cte.chCTe = teste::Chave(57, 1);
  auto& p = cte.peri.New();
  p.nONU = "1005";
  p.xNomeAE = "AMONIA";
  p.xClaRisco = "2.3";
  p.qTotProd = "1";
  // Called for what the writer fills in m; the XML it returns is not needed.
  Escrever(m);
  TMDFe lido;
  LerMDFeIni(GerarMDFeIni(m), lido);
  // The CT-e and the NF-e are both document 1 of municipality 1, so goods filed by position alone
  // would land under the wrong one.
  const auto& l = lido.infDoc.infMunDescarga[0];
  ASSERT_EQ(l.infCTe[0].peri.Count(), 1u);
  EXPECT_EQ(l.infCTe[0].peri[0].nONU, "1005");
  ASSERT_EQ(l.infNFe[0].peri.Count(), 1u);
  EXPECT_EQ(l.infNFe[0].peri[0].nONU, "1203");
  EXPECT_EQ(l.infNFe[0].infUnidTransp[0].idUnidTransp, "ABC1D23");
  EXPECT_TRUE(l.infCTe[0].infUnidTransp.empty());

  // An older text with the shared names and only an NF-e at the position still reads.
  const std::string antigo =
      "[DESC001]\nxMunDescarga=PORTO ALEGRE\ncMunDescarga=4314902\n[infNFe001001]\nchNFe=" + teste::Chave(55, 1) +
      "\n[peri001001001]\nnONU=1203\n[infUnidTransp001001001]\nidUnidTransp=ABC1D23\ntpUnidTransp=1\n";
  // The section suffixes hold three digits per level, counted from 001: peri001001001 is
  // municipality 1, document 1, item 1, found below at indexes 0, 0 and 0.
  TMDFe velho;
  LerMDFeIni(antigo, velho);
  EXPECT_EQ(velho.infDoc.infMunDescarga[0].infNFe[0].peri[0].nONU, "1203");
  EXPECT_EQ(velho.infDoc.infMunDescarga[0].infNFe[0].infUnidTransp[0].idUnidTransp, "ABC1D23");
}

}  // namespace
}  // namespace fiscal_teste
