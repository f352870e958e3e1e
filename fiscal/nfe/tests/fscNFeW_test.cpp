/*
 * Checks the XML that TNFeW writes for a TNFe, mostly by changing a few fields of a sample note,
 * writing it and searching the text for an exact fragment. The fragments pin tag order and decimal
 * places, while the schema check covers the document as a whole. Most tests go through Escrever;
 * those that need writer options, stored keys or repeated passes build a TNFeW and read
 * Gerador.ArquivoFormatoXML after GerarXml. Writing also changes the note, because the access key
 * and numeric code are stored back in it. The tests share no notes, and the locale test restores
 * the process-wide locale before it asserts.
 */
#include "fiscal/nfe/fscNFeW.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>

#include "fiscal/base/fscUtil.h"
#include "fiscal/nfe/tests/NotaTeste.h"

namespace fiscal {
namespace {

using namespace teste;

// A plain, case-sensitive substring search. An empty fragment matches every text, so an expected
// fragment left blank would make its check pass without testing anything.
bool Contem(const std::string& s, const std::string& o) { return s.find(o) != std::string::npos; }

// Holds a note to two separate standards: the writer raises no alert, and the schema accepts the
// text. Both are EXPECT checks, so a note that fails the first still reports its schema errors.
// The label in caso only serves the failure message, which tells table rows apart.
void EsperarValida(TNFe& n, const std::string& caso = "") {
  std::vector<std::string> alertas;
  const std::string xml = Escrever(n, &alertas);
  EXPECT_TRUE(alertas.empty()) << caso << "\n" << Juntar(alertas);
  std::string erros;
  EXPECT_TRUE(ValidarXMLComSchema(xml, kSchemaNFe, erros)) << caso << "\n" << erros << "\n" << xml;
}

// Cuts out the first item's ICMS group, both tags included; the 7 is the length of "</ICMS>". With
// the opening tag at 10 and the closing one at 50, substr(10, 47) ends on the last ">" at 56. The
// search includes the ">" and so passes over tags such as "<ICMS00>" or "<ICMSTot>". If either tag
// is absent the result is empty, and a search for a non-empty fragment then fails.
std::string GrupoICMS(const std::string& xml) {
  const auto a = xml.find("<ICMS>");
  const auto b = xml.find("</ICMS>");
  return a == std::string::npos || b == std::string::npos ? "" : xml.substr(a, b + 7 - a);
}

// ---- the ICMS situations ---------------------------------------------------------

struct CasoICMS {
  const char* nome;
  // The regime decides which code is written. Under crtSimplesNacional the CSOSN wins even when a
  // CST is set, as the row "SN 102 com CST ignorado" shows; the row for CST 61 leaves CSOSN at its
  // initial value and gets its ICMS61 group under the same regime.
  TfscCRT crt;
  // Runs on a freshly reset TICMS, so a row names just the fields it needs and the others keep
  // their initial values.
  std::function<void(TICMS&)> preencher;
  const char* esperado;  // a fragment the ICMS group must hold
};

// Each row must pass the schema as part of a complete note and also show its own fragment. The
// schema alone would not notice a valid group written for the wrong situation, and the fragment
// alone would not notice a misplaced tag elsewhere.
TEST(NFeW, CadaSituacaoDeICMSEscreveSeuGrupoEValidaNoSchema) {
  // Several codes share a tag: 40, 41 and 50 go into ICMS40, Part10 and Part90 into ICMSPart with
  // CST 10 and 90, and both repasse codes into ICMSST. Decimal places depend on the group as well:
  // pMVAST has four in ICMS10 but two in ICMS90, where 12.3456 becomes 12.35. The amounts follow
  // from each other, as in row 51, where 50% of 18.00 is deferred and 9.00 remains, or row 70,
  // where 18% of 120 less the 16.20 already due gives 5.40.
  const CasoICMS casos[] = {
      {"00 com FCP", crtRegimeNormal,
       [](TICMS& c) { c.CST = cst00; c.vBC = rtl::Decimal::fromInt(100); c.pICMS = rtl::Decimal::fromInt(18); c.vICMS = rtl::Decimal::fromInt(18); c.pFCP = rtl::Decimal::fromInt(2); c.vFCP = rtl::Decimal::fromInt(2); },
       "<ICMS00><orig>0</orig><CST>00</CST><modBC>0</modBC><vBC>100.00</vBC><pICMS>18.0000</pICMS>"
       "<vICMS>18.00</vICMS><pFCP>2.0000</pFCP><vFCP>2.00</vFCP></ICMS00>"},
      {"10 com ST, FCP e desoneração ST", crtRegimeNormal,
       [](TICMS& c) {
         c.CST = cst10; c.vBC = rtl::Decimal::fromInt(100); c.pICMS = rtl::Decimal::fromInt(18); c.vICMS = rtl::Decimal::fromInt(18); c.vBCFCP = rtl::Decimal::fromInt(100); c.pFCP = rtl::Decimal::fromInt(2);
         c.vFCP = rtl::Decimal::fromInt(2); c.modBCST = dbisMargemValorAgregado; c.pMVAST = C("40.5"); c.vBCST = rtl::Decimal::fromInt(140);
         // The ST amounts are what is left after the item's own tax: 18% of 140 is 25.20, less
         // 18.00 gives 7.20, and 2% of 140 is 2.80, less 2.00 gives 0.80.
         c.pICMSST = rtl::Decimal::fromInt(18); c.vICMSST = C("7.2"); c.vBCFCPST = rtl::Decimal::fromInt(140); c.pFCPST = rtl::Decimal::fromInt(2); c.vFCPST = C("0.8");
         c.vICMSSTDeson = rtl::Decimal::fromInt(1); c.motDesICMSST = mdiOutros;
       },
       "<pMVAST>40.5000</pMVAST><vBCST>140.00</vBCST>"},
      {"20 com desoneração", crtRegimeNormal,
       [](TICMS& c) { c.CST = cst20; c.pRedBC = rtl::Decimal::fromInt(10); c.vBC = rtl::Decimal::fromInt(90); c.pICMS = rtl::Decimal::fromInt(12); c.vICMS = C("10.8"); c.vICMSDeson = C("1.2"); c.motDesICMS = mdiOutros; },
       "<vICMSDeson>1.20</vICMSDeson><motDesICMS>9</motDesICMS></ICMS20>"},
      {"30", crtRegimeNormal, [](TICMS& c) { c.CST = cst30; c.vBCST = rtl::Decimal::fromInt(50); c.pICMSST = rtl::Decimal::fromInt(18); c.vICMSST = rtl::Decimal::fromInt(9); }, "<ICMS30>"},
      {"40 desonerado", crtRegimeNormal, [](TICMS& c) { c.CST = cst40; c.vICMSDeson = rtl::Decimal::fromInt(5); c.motDesICMS = mdiSuframa; }, "<ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>5.00</vICMSDeson><motDesICMS>7</motDesICMS></ICMS40>"},
      {"41", crtRegimeNormal, [](TICMS& c) { c.CST = cst41; }, "<ICMS40><orig>0</orig><CST>41</CST></ICMS40>"},
      {"50", crtRegimeNormal, [](TICMS& c) { c.CST = cst50; }, "<CST>50</CST></ICMS40>"},
      {"51 diferido", crtRegimeNormal,
       [](TICMS& c) { c.CST = cst51; c.vBC = rtl::Decimal::fromInt(100); c.pICMS = rtl::Decimal::fromInt(18); c.vICMSOp = rtl::Decimal::fromInt(18); c.pDif = rtl::Decimal::fromInt(50); c.vICMSDif = rtl::Decimal::fromInt(9); c.vICMS = rtl::Decimal::fromInt(9); c.pFCPDif = rtl::Decimal::fromInt(1); c.vFCPDif = rtl::Decimal::fromInt(1); },
       "<vICMSOp>18.00</vICMSOp><pDif>50.0000</pDif><vICMSDif>9.00</vICMSDif><vICMS>9.00</vICMS>"},
      {"60 retido antes", crtRegimeNormal,
       [](TICMS& c) { c.CST = cst60; c.vBCSTRet = rtl::Decimal::fromInt(100); c.pST = rtl::Decimal::fromInt(18); c.vICMSSubstituto = rtl::Decimal::fromInt(10); c.vICMSSTRet = rtl::Decimal::fromInt(8); },
       "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>100.00</vBCSTRet><pST>18.0000</pST>"},
      {"70", crtRegimeNormal,
       [](TICMS& c) { c.CST = cst70; c.pRedBC = rtl::Decimal::fromInt(10); c.vBC = rtl::Decimal::fromInt(90); c.pICMS = rtl::Decimal::fromInt(18); c.vICMS = C("16.2"); c.vBCST = rtl::Decimal::fromInt(120); c.pICMSST = rtl::Decimal::fromInt(18); c.vICMSST = C("5.4"); },
       "<ICMS70>"},
      {"90 com partes própria e ST", crtRegimeNormal,
       [](TICMS& c) { c.CST = cst90; c.vBC = rtl::Decimal::fromInt(10); c.pICMS = rtl::Decimal::fromInt(18); c.vICMS = C("1.8"); c.vBCST = rtl::Decimal::fromInt(20); c.pICMSST = rtl::Decimal::fromInt(18); c.pMVAST = C("12.3456"); c.vICMSST = C("1.8"); },
       "<pMVAST>12.35</pMVAST>"},
      {"90 sem valores", crtRegimeNormal, [](TICMS& c) { c.CST = cst90; }, "<ICMS90><orig>0</orig><CST>90</CST></ICMS90>"},
      {"Part10", crtRegimeNormal,
       [](TICMS& c) { c.CST = cstPart10; c.vBC = rtl::Decimal::fromInt(10); c.pRedBC = C("12.3456"); c.pICMS = rtl::Decimal::fromInt(18); c.vICMS = C("1.8"); c.pBCOp = rtl::Decimal::fromInt(100); c.UFST = "RJ"; },
       "<ICMSPart><orig>0</orig><CST>10</CST>"},
      {"Part90", crtRegimeNormal,
       [](TICMS& c) { c.CST = cstPart90; c.vBC = rtl::Decimal::fromInt(10); c.pICMS = rtl::Decimal::fromInt(10); c.vICMS = rtl::Decimal::fromInt(1); c.vBCST = rtl::Decimal::fromInt(10); c.pICMSST = rtl::Decimal::fromInt(10); c.vICMSST = rtl::Decimal::fromInt(1); c.pBCOp = rtl::Decimal::fromInt(100); c.UFST = "MG"; },
       "<vICMSST>1.00</vICMSST><pBCOp>100.0000</pBCOp><UFST>MG</UFST></ICMSPart>"},
      {"ST repasse 41", crtRegimeNormal,
       [](TICMS& c) { c.CST = cstRep41; c.vBCSTRet = rtl::Decimal::fromInt(10); c.vICMSSTRet = rtl::Decimal::fromInt(1); c.vBCSTDest = rtl::Decimal::fromInt(10); c.vICMSSTDest = rtl::Decimal::fromInt(1); },
       "<ICMSST><orig>0</orig><CST>41</CST>"},
      {"ST repasse 60", crtRegimeNormal, [](TICMS& c) { c.CST = cstRep60; }, "<ICMSST><orig>0</orig><CST>60</CST>"},
      {"02 monofásico", crtRegimeNormal,
       [](TICMS& c) { c.CST = cst02; c.qBCMono = rtl::Decimal::fromInt(100); c.adRemICMS = C("1.2571"); c.vICMSMono = C("125.71"); },
       "<ICMS02><orig>0</orig><CST>02</CST><qBCMono>100.0000</qBCMono><adRemICMS>1.2571</adRemICMS>"},
      {"15 monofásico com redução", crtRegimeNormal,
       [](TICMS& c) { c.CST = cst15; c.adRemICMS = rtl::Decimal::fromInt(1); c.vICMSMono = rtl::Decimal::fromInt(1); c.adRemICMSReten = rtl::Decimal::fromInt(1); c.vICMSMonoReten = rtl::Decimal::fromInt(1); c.pRedAdRem = rtl::Decimal::fromInt(10); c.motRedAdRem = motOutros; },
       "<pRedAdRem>10.00</pRedAdRem><motRedAdRem>9</motRedAdRem>"},
      {"53 monofásico diferido", crtRegimeNormal, [](TICMS& c) { c.CST = cst53; c.qBCMono = rtl::Decimal::fromInt(10); c.pDif = rtl::Decimal::fromInt(50); }, "<ICMS53>"},
      {"61 monofásico retido", crtSimplesNacional,
       [](TICMS& c) { c.CST = cst61; c.adRemICMSRet = rtl::Decimal::fromInt(1); c.vICMSMonoRet = rtl::Decimal::fromInt(1); },
       "<ICMS61><orig>0</orig><CST>61</CST>"},
      {"SN 101", crtSimplesNacional, [](TICMS& c) { c.CSOSN = csosn101; c.pCredSN = C("2.56"); c.vCredICMSSN = C("0.54"); }, "<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>2.5600</pCredSN>"},
      {"SN 102 com CST ignorado", crtSimplesNacional, [](TICMS& c) { c.CST = cst00; c.CSOSN = csosn102; }, "<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"},
      {"SN 103", crtSimplesNacional, [](TICMS& c) { c.CSOSN = csosn103; }, "<ICMSSN102><orig>0</orig><CSOSN>103</CSOSN></ICMSSN102>"},
      {"SN 300", crtSimplesNacional, [](TICMS& c) { c.CSOSN = csosn300; }, "<CSOSN>300</CSOSN>"},
      {"SN 400", crtSimplesNacional, [](TICMS& c) { c.CSOSN = csosn400; }, "<CSOSN>400</CSOSN>"},
      {"SN 201", crtSimplesNacional, [](TICMS& c) { c.CSOSN = csosn201; c.vBCST = rtl::Decimal::fromInt(10); c.pICMSST = rtl::Decimal::fromInt(18); c.vICMSST = C("1.8"); c.pCredSN = rtl::Decimal::fromInt(1); c.vCredICMSSN = C("0.1"); }, "<ICMSSN201>"},
      {"SN 202", crtSimplesNacional, [](TICMS& c) { c.CSOSN = csosn202; }, "<ICMSSN202><orig>0</orig><CSOSN>202</CSOSN><modBCST>0</modBCST>"},
      {"SN 203", crtSimplesNacional, [](TICMS& c) { c.CSOSN = csosn203; }, "<CSOSN>203</CSOSN>"},
      {"SN 500", crtSimplesNacional, [](TICMS& c) { c.CSOSN = csosn500; c.vBCSTRet = rtl::Decimal::fromInt(10); c.pST = rtl::Decimal::fromInt(18); c.vICMSSTRet = C("1.8"); c.vBCEfet = rtl::Decimal::fromInt(10); c.pICMSEfet = rtl::Decimal::fromInt(18); c.vICMSEfet = C("1.8"); }, "<ICMSSN500>"},
      {"SN 900", crtSimplesNacional, [](TICMS& c) { c.CSOSN = csosn900; c.vBC = rtl::Decimal::fromInt(10); c.pICMS = rtl::Decimal::fromInt(18); c.vICMS = C("1.8"); c.pCredSN = rtl::Decimal::fromInt(1); c.vCredICMSSN = C("0.1"); }, "<ICMSSN900>"},
  };
  for (const auto& caso : casos) {
    // A new note for each row keeps the fields, key and numeric code of one row out of the next.
    TNFe n = NotaBase();
    n.Emit.CRT = caso.crt;
    TICMS& icms = n.Det[0].Imposto.ICMS;
    // The sample item already carries ICMS values, which would otherwise be mixed with the row's.
    // Row 41, for one, expects a group with nothing but orig and CST.
    icms = TICMS();
    caso.preencher(icms);
    EsperarValida(n, caso.nome);
    // The search is limited to the ICMS group, so an equal fragment in the totals or in another
    // tax cannot satisfy it.
    EXPECT_TRUE(Contem(GrupoICMS(Escrever(n)), caso.esperado))
        << caso.nome << "\n" << GrupoICMS(Escrever(n));
  }
}

// These groups are compared as text only. The schema check is left out here, unlike in the table
// of regular situations.
TEST(NFeW, SituacoesQueOLeiauteNaoTemGanhamGrupoSemCampos) {
  // 45 has no inner group of its own; 80 and 81 are groups older layouts had.
  const std::pair<TfscCSTIcms, const char*> casos[] = {
      {cst45, "<ICMS><ICMS><orig>0</orig><CST>45</CST></ICMS></ICMS>"},
      {cst80, "<ICMS><ICMS80><orig>0</orig><CST>80</CST></ICMS80></ICMS>"},
      {cst81, "<ICMS><ICMS81><orig>0</orig><CST>81</CST></ICMS81></ICMS>"},
  };
  for (const auto& [cst, esperado] : casos) {
    TNFe n = NotaBase();
    // Only the code changes, and the sample's ICMS values stay in place. The bare orig and CST in
    // the result therefore show that the writer skips the values, not that there were none to
    // write.
    n.Det[0].Imposto.ICMS.CST = cst;
    // The neighbouring tags anchor the fragment on both sides, so the test also fails if something
    // is written between the imposto tag and the ICMS group or between that group and PIS.
    EXPECT_TRUE(Contem(Escrever(n), std::string("<imposto>") + esperado + "<PIS>")) << Escrever(n);
  }
}

// The CST stays cstRep60 throughout and the layout version alone picks the tag, so one note
// written twice shows both results.
TEST(NFeW, RepasseDoICMS60TemOutraTagAntesDoLeiaute400) {
  TNFe n = NotaBase();
  n.Det[0].Imposto.ICMS.CST = cstRep60;
  n.infNFe.setVersao(3.10);
  EXPECT_TRUE(Contem(GrupoICMS(Escrever(n)), "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>"));
  // The version can be changed between two writes of one note. The second text follows the new
  // version and keeps nothing of the ICMS60 tag from the first.
  n.infNFe.setVersao(4.00);
  EXPECT_TRUE(Contem(GrupoICMS(Escrever(n)), "<ICMSST><orig>0</orig><CST>60</CST>"));
}

TEST(NFeW, AliquotasTemQuatroCasasDesdeO310EDuasAntes) {
  TNFe n = NotaBase();
  // The value has four significant decimals so that the cases can be told apart: four places keep
  // 12.3456, while two places give 12.35 by rounding and would give 12.34 by cutting off.
  n.Det[0].Imposto.ICMS.pICMS = C("12.3456");
  n.infNFe.setVersao(4.00);
  EXPECT_TRUE(Contem(Escrever(n), "<pICMS>12.3456</pICMS>"));
  n.infNFe.setVersao(3.10);
  EXPECT_TRUE(Contem(Escrever(n), "<pICMS>12.3456</pICMS>"));
  n.infNFe.setVersao(2.00);
  EXPECT_TRUE(Contem(Escrever(n), "<pICMS>12.35</pICMS>"));
}

TEST(NFeW, OpcoesDeRejeicao938E906ForcamOsCamposDoICMS60) {
  struct Caso {
    // The two options work independently: f938 governs the group of retained ST values and f906
    // the group of effective values. Each can be off, on, or tied to one environment.
    TForcarGeracaoTag f938, f906;
    TfscTipoAmbiente amb;
    // Matters for f906 only when its environment already fits. The fourth and fifth rows differ in
    // this field alone, and the effective group disappears for cfNao.
    TfscConsumidorFinal indFinal;
    // Whether the retained group and the effective group must appear. A false is checked as
    // strictly as a true.
    bool ret, efet;
  };
  // The first row is the baseline with both groups absent. The third asks for homologation while
  // the note is in production, so nothing is forced; the last asks for production and matches.
  const Caso casos[] = {
      {fgtNunca, fgtNunca, taProducao, cfConsumidorFinal, false, false},
      {fgtSempre, fgtNunca, taProducao, cfConsumidorFinal, true, false},
      {fgtSomenteHomologacao, fgtNunca, taProducao, cfConsumidorFinal, false, false},
      {fgtNunca, fgtSomenteHomologacao, taHomologacao, cfConsumidorFinal, false, true},
      {fgtNunca, fgtSomenteHomologacao, taHomologacao, cfNao, false, false},
      {fgtNunca, fgtSomenteProducao, taProducao, cfConsumidorFinal, false, true},
  };
  for (const auto& c : casos) {
    TNFe n = NotaBase();
    n.Ide.tpAmb = c.amb;
    n.Ide.indFinal = c.indFinal;
    // With all values back at zero neither group has anything of its own to show, so whatever
    // appears was put there by the option.
    n.Det[0].Imposto.ICMS = TICMS();
    n.Det[0].Imposto.ICMS.CST = cst60;
    // The options belong to the writer object, so the test builds one and sets them before
    // GerarXml.
    TNFeW w(n);
    w.Opcoes.ForcarGerarTagRejeicao938 = c.f938;
    w.Opcoes.ForcarGerarTagRejeicao906 = c.f906;
    w.GerarXml();
    const std::string g = GrupoICMS(w.Gerador.ArquivoFormatoXML);
    // Comparing the search result with the expected flag tests both directions. The forced fields
    // come out as zeros with their usual places, two for amounts and four for the rate.
    EXPECT_EQ(Contem(g, "<vBCSTRet>0.00</vBCSTRet><pST>0.0000</pST><vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.00</vICMSSTRet>"), c.ret) << g;
    EXPECT_EQ(Contem(g, "<pRedBCEfet>0.0000</pRedBCEfet><vBCEfet>0.00</vBCEfet>"), c.efet) << g;
    std::string erros;
    // The schema has to accept the note with the forced groups and without them, so this runs for
    // all the rows.
    EXPECT_TRUE(ValidarXMLComSchema(w.Gerador.ArquivoFormatoXML, kSchemaNFe, erros)) << erros;
  }
}

// ---- the other tax groups of an item -----------------------------------------------

TEST(NFeW, GruposDeIPIIIPISCOFINSESubstituicaoValidamNoSchema) {
  struct Caso {
    const char* nome;
    // Receives the whole item rather than one tax, because some rows set product or item-level
    // fields such as CFOP, pDevol and obsCont.
    std::function<void(TDetCollectionItem&)> preencher;
    const char* esperado;
  };
  // Some results come from defaults instead of the row: cEnq is written as 999 when the row sets
  // none, and a CFOP of 3102 is enough to bring out an II group full of zeros. The CST picks the
  // inner tag, as with IPI 50 and 99 in IPITrib but 52 in IPINT. Rows for the regular PIS and
  // COFINS replace the structure first, so that values from the sample do not join a by-quantity
  // or untaxed case.
  const Caso casos[] = {
      {"IPI por alíquota", [](TDetCollectionItem& d) { d.Imposto.IPI.CST = ipi50; d.Imposto.IPI.vBC = rtl::Decimal::fromInt(21); d.Imposto.IPI.pIPI = rtl::Decimal::fromInt(5); d.Imposto.IPI.vIPI = C("1.05"); },
       "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>21.00</vBC><pIPI>5.0000</pIPI><vIPI>1.05</vIPI></IPITrib></IPI>"},
      {"IPI por unidade", [](TDetCollectionItem& d) { d.Imposto.IPI.cEnq = "301"; d.Imposto.IPI.CST = ipi99; d.Imposto.IPI.qUnid = rtl::Decimal::fromInt(2); d.Imposto.IPI.vUnid = C("0.5"); d.Imposto.IPI.vIPI = rtl::Decimal::fromInt(1); },
       "<cEnq>301</cEnq><IPITrib><CST>99</CST><qUnid>2.0000</qUnid><vUnid>0.5000</vUnid><vIPI>1.00</vIPI>"},
      {"IPI não tributado", [](TDetCollectionItem& d) { d.Imposto.IPI.CST = ipi52; }, "<IPI><cEnq>999</cEnq><IPINT><CST>52</CST></IPINT></IPI>"},
      {"II de importação", [](TDetCollectionItem& d) { d.Prod.CFOP = "3102"; }, "<II><vBC>0.00</vBC><vDespAdu>0.00</vDespAdu><vII>0.00</vII><vIOF>0.00</vIOF></II>"},
      {"PIS por quantidade", [](TDetCollectionItem& d) { d.Imposto.PIS = TPIS(); d.Imposto.PIS.CST = pis03; d.Imposto.PIS.qBCProd = rtl::Decimal::fromInt(2); d.Imposto.PIS.vAliqProd = C("0.1"); d.Imposto.PIS.vPIS = C("0.2"); },
       "<PIS><PISQtde><CST>03</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.1000</vAliqProd><vPIS>0.20</vPIS></PISQtde></PIS>"},
      {"PIS não tributado", [](TDetCollectionItem& d) { d.Imposto.PIS = TPIS(); d.Imposto.PIS.CST = pis07; }, "<PIS><PISNT><CST>07</CST></PISNT></PIS>"},
      {"PIS outras", [](TDetCollectionItem& d) { d.Imposto.PIS = TPIS(); d.Imposto.PIS.CST = pis99; d.Imposto.PIS.vBC = rtl::Decimal::fromInt(10); d.Imposto.PIS.pPIS = rtl::Decimal::fromInt(1); d.Imposto.PIS.vPIS = C("0.1"); },
       "<PISOutr><CST>99</CST><vBC>10.00</vBC><pPIS>1.0000</pPIS><vPIS>0.10</vPIS></PISOutr>"},
      {"PIS ST", [](TDetCollectionItem& d) { d.Imposto.PISST.vBc = rtl::Decimal::fromInt(10); d.Imposto.PISST.pPis = rtl::Decimal::fromInt(1); d.Imposto.PISST.vPIS = C("0.1"); d.Imposto.PISST.indSomaPISST = ispPISSTCompoe; },
       "<PISST><vBC>10.00</vBC><pPIS>1.0000</pPIS><vPIS>0.10</vPIS><indSomaPISST>1</indSomaPISST></PISST>"},
      {"COFINS por quantidade", [](TDetCollectionItem& d) { d.Imposto.COFINS = TCOFINS(); d.Imposto.COFINS.CST = cof03; d.Imposto.COFINS.qBCProd = rtl::Decimal::fromInt(2); d.Imposto.COFINS.vAliqProd = C("0.3"); d.Imposto.COFINS.vCOFINS = C("0.6"); },
       "<COFINSQtde><CST>03</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.3000</vAliqProd><vCOFINS>0.60</vCOFINS></COFINSQtde>"},
      {"COFINS não tributado", [](TDetCollectionItem& d) { d.Imposto.COFINS = TCOFINS(); d.Imposto.COFINS.CST = cof06; }, "<COFINS><COFINSNT><CST>06</CST></COFINSNT></COFINS>"},
      {"COFINS outras por quantidade", [](TDetCollectionItem& d) { d.Imposto.COFINS = TCOFINS(); d.Imposto.COFINS.CST = cof49; d.Imposto.COFINS.qBCProd = rtl::Decimal::fromInt(1); d.Imposto.COFINS.vAliqProd = rtl::Decimal::fromInt(1); d.Imposto.COFINS.vCOFINS = rtl::Decimal::fromInt(1); },
       "<COFINSOutr><CST>49</CST><qBCProd>1.0000</qBCProd>"},
      {"COFINS ST por quantidade", [](TDetCollectionItem& d) { d.Imposto.COFINSST.qBCProd = rtl::Decimal::fromInt(3); d.Imposto.COFINSST.vAliqProd = rtl::Decimal::fromInt(1); d.Imposto.COFINSST.vCOFINS = rtl::Decimal::fromInt(3); },
       "<COFINSST><qBCProd>3.0000</qBCProd><vAliqProd>1.0000</vAliqProd><vCOFINS>3.00</vCOFINS></COFINSST>"},
      {"ICMS do destino", [](TDetCollectionItem& d) {
         // The amounts follow from the base of 21.00: 2% gives 0.42, and the 6 points between 18%
         // and 12% give 1.26, all of it for the destination at a share of 100%. The expected text
         // has pICMSInter with two decimals and its neighbours with four.
         TICMSUFDest& u = d.Imposto.ICMSUFDest; u.vBCUFDest = rtl::Decimal::fromInt(21); u.vBCFCPUFDest = rtl::Decimal::fromInt(21); u.pFCPUFDest = rtl::Decimal::fromInt(2); u.pICMSUFDest = rtl::Decimal::fromInt(18); u.pICMSInter = rtl::Decimal::fromInt(12); u.pICMSInterPart = rtl::Decimal::fromInt(100); u.vFCPUFDest = C("0.42"); u.vICMSUFDest = C("1.26"); },
       "<ICMSUFDest><vBCUFDest>21.00</vBCUFDest><vBCFCPUFDest>21.00</vBCFCPUFDest><pFCPUFDest>2.0000</pFCPUFDest><pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"},
      {"devolução e observações do item", [](TDetCollectionItem& d) { d.pDevol = rtl::Decimal::fromInt(100); d.vIPIDevol = rtl::Decimal::fromInt(2); d.infAdProd = "LOTE 7"; d.obsCont.xCampo = "Garantia"; d.obsCont.xTexto = "12 meses"; d.obsFisco.xCampo = "Regime"; d.obsFisco.xTexto = "Especial"; },
       "<impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>2.00</vIPIDevol></IPI></impostoDevol><infAdProd>LOTE 7</infAdProd><obsItem><obsCont xCampo=\"Garantia\"><xTexto>12 meses</xTexto></obsCont><obsFisco xCampo=\"Regime\"><xTexto>Especial</xTexto></obsFisco></obsItem>"},
  };
  for (const auto& caso : casos) {
    TNFe n = NotaBase();
    caso.preencher(n.Det[0]);
    EsperarValida(n, caso.nome);
    // The fragment is searched in the whole document, not in an ICMS cut, since these groups lie
    // outside the ICMS tags.
    EXPECT_TRUE(Contem(Escrever(n), caso.esperado)) << caso.nome << "\n" << Escrever(n);
  }
}

// An item carries either ICMS or ISSQN. The test empties the first, fills the second, and adds the
// service totals that belong to it.
TEST(NFeW, ItemDeServicoLevaISSQNNoLugarDoICMS) {
  TNFe n = NotaBase();
  TDetCollectionItem& d = n.Det[0];
  d.Imposto.ICMS = TICMS();
  TISSQN& s = d.Imposto.ISSQN;
  s.vBC = rtl::Decimal::fromInt(21);
  s.vAliq = rtl::Decimal::fromInt(5);
  // 5% of the 21.00 base. The same 1.05 is repeated in the totals below.
  s.vISSQN = C("1.05");
  s.cMunFG = 3550308;
  s.cListServ = "14.01";
  s.indISS = iiExigivel;
  s.indIncentivo = iiNao;
  n.Total.ISSQNtot.vServ = rtl::Decimal::fromInt(21);
  n.Total.ISSQNtot.vBC = rtl::Decimal::fromInt(21);
  n.Total.ISSQNtot.vISS = C("1.05");
  n.Total.ISSQNtot.dCompet = Momento(2025, 3, 10);
  // This value writes no tag: the expected ISSQNtot closes right after dCompet.
  n.Total.ISSQNtot.cRegTrib = RTISSNenhum;
  EsperarValida(n);
  const std::string xml = Escrever(n);
  // Only the item group is ruled out. The totals tag "<ICMSTot>" is a different string and does
  // not trip this check.
  EXPECT_FALSE(Contem(xml, "<ICMS>"));
  EXPECT_TRUE(Contem(xml, "<ISSQN><vBC>21.00</vBC><vAliq>5.0000</vAliq><vISSQN>1.05</vISSQN><cMunFG>3550308</cMunFG><cListServ>14.01</cListServ><indISS>1</indISS><indIncentivo>2</indIncentivo></ISSQN>"));
  EXPECT_TRUE(Contem(xml, "<ISSQNtot><vServ>21.00</vServ><vBC>21.00</vBC><vISS>1.05</vISS><dCompet>2025-03-10</dCompet></ISSQNtot>"));
}

// ---- a note that carries every optional group ------------------------------------

TEST(NFeW, NotaComTodosOsGruposOpcionaisValidaNoSchema) {
  TNFe n = NotaCompleta();
  TNFeW w(n);
  // Both CSRT fields have to be set before GerarXml, which turns them into the idCSRT and hashCSRT
  // tags. The number is padded to two digits, so 1 becomes 01.
  w.IdCSRT = 1;
  w.CSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
  EXPECT_TRUE(w.GerarXml()) << Juntar(w.Gerador.ListaDeAlertas);
  const std::string& xml = w.Gerador.ArquivoFormatoXML;
  std::string erros;
  EXPECT_TRUE(ValidarXMLComSchema(xml, kSchemaNFe, erros)) << erros << "\n" << xml;
  // Texts are escaped exactly once and line breaks inside texts are kept out.
  EXPECT_TRUE(Contem(xml, "<xProd>PORCA &amp; ARRUELA &lt;M8&gt;</xProd>"));
  EXPECT_TRUE(Contem(xml, "<infCpl>Obrigado &quot;pela&quot; preferencia; volte sempre</infCpl>"));
  // The hash covers the token together with the access key. The key is known only once GerarXml
  // has filled FChaveNFe, so the expected hash is calculated after the write.
  EXPECT_TRUE(Contem(xml, "<idCSRT>01</idCSRT><hashCSRT>" +
                              CalcularHashCSRT(w.CSRT, w.FChaveNFe) + "</hashCSRT>"));
  // The token must stay out of the document, which carries just its number and hash.
  EXPECT_FALSE(Contem(xml, w.CSRT));
  // Zero shares are written next to the filled one instead of being dropped.
  EXPECT_TRUE(Contem(xml, "<pGLP>100.00</pGLP><pGNn>0.0000</pGNn><pGNi>0.0000</pGNi><vPart>4.50</vPart>"));
  EXPECT_TRUE(Contem(xml, "<pag><detPag><indPag>1</indPag><tPag>03</tPag><vPag>50.00</vPag><card><tpIntegra>2</tpIntegra><CNPJ>11222333000181</CNPJ><tBand>02</tBand><cAut>AUT123</cAut></card></detPag><vTroco>8.00</vTroco></pag>"));
  EXPECT_TRUE(Contem(xml, "<procRef><nProc>PROC-1</nProc><indProc>0</indProc><tpAto>08</tpAto></procRef>"));
  // The group closes right after vIRRF, so here, unlike in the fuel group, retentions without a
  // value leave no zero tags.
  EXPECT_TRUE(Contem(xml, "<retTrib><vBCIRRF>100.00</vBCIRRF><vIRRF>1.50</vIRRF></retTrib>"));
}

TEST(NFeW, NFCeSemDestinatarioComQrCodeValidaNoSchema) {
  TNFe n = NotaBase(65);
  TNFeW w(n);
  // The first pass stores the access key in the note, ready for the QR code step that follows. Its
  // return value is not looked at; the second pass, with the QR code in place, is the one that
  // must succeed.
  w.GerarXml();
  QrCodeNFCe(n);
  EXPECT_TRUE(w.GerarXml()) << Juntar(w.Gerador.ListaDeAlertas);
  const std::string& xml = w.Gerador.ArquivoFormatoXML;
  EXPECT_FALSE(Contem(xml, "<dest>"));
  // Together with the next check this fixes the place of infNFeSupl, directly between the end of
  // infNFe and the signature.
  EXPECT_TRUE(Contem(xml, "</infNFe><infNFeSupl><qrCode>https://"));
  EXPECT_TRUE(Contem(xml, "</qrCode><urlChave>https://www.nfce.fazenda.sp.gov.br/consulta</urlChave></infNFeSupl><Signature"));
  std::string erros;
  EXPECT_TRUE(ValidarXMLComSchema(xml, kSchemaNFe, erros)) << erros << "\n" << xml;

  // The same note as model 55 has a dest group, and a QR code without "?p=" goes into CDATA.
  n.infNFeSupl.qrCode = std::string(100, 'x');
  // The writer works on the caller's note and not on a copy, so changes made to n after w was
  // built show up in the next GerarXml.
  w.GerarXml();
  EXPECT_TRUE(Contem(w.Gerador.ArquivoFormatoXML, "<qrCode><![CDATA[" + std::string(100, 'x') + "]]></qrCode>"));
  n.Ide.modelo = 55;
  // The supplementary group is emptied along with the change of model, so that no QR data from the
  // model 65 note remains.
  n.infNFeSupl = TinfNFeSupl();
  w.GerarXml();
  EXPECT_TRUE(Contem(w.Gerador.ArquivoFormatoXML, "<dest>"));
}

// ---- frame -------------------------------------------------------------------------

TEST(NFeW, ChaveIdENumeroSaoGuardadosNoModelo) {
  TNFe n = NotaBase();
  // A zero code makes the writer choose one. The checks below expect a non-zero value stored back
  // in the note and equal to the one inside the key.
  n.Ide.cNF = 0;
  TNFeW w(n);
  w.GerarXml();
  // The ID is "NFe" plus 44 key digits, 47 characters in all. This is an ASSERT because the substr
  // and back calls below need a string of that length; substr(3) throws on a shorter one such as
  // an empty ID.
  ASSERT_EQ(n.infNFe.ID.size(), 47u);
  EXPECT_EQ(n.infNFe.ID.substr(0, 3), "NFe");
  EXPECT_TRUE(ValidarChaveAcesso(n.infNFe.ID.substr(3)));
  EXPECT_EQ(n.Ide.cNF, CodigoNumericoDaChave(n.infNFe.ID));
  EXPECT_NE(n.Ide.cNF, 0);
  // The check digit is the last character of the key; subtracting '0' turns the character into its
  // number.
  EXPECT_EQ(n.Ide.cDV, n.infNFe.ID.back() - '0');
  EXPECT_EQ(w.ObterNomeArquivo(), n.infNFe.ID.substr(3) + "-nfe.xml");
  EXPECT_EQ(w.FVersao, "4.00");
  EXPECT_TRUE(w.FUsar_tcDe4);

  // A note issued by a tax office takes the office's CNPJ into its key.
  n.Avulsa.CNPJ = "11444777000161";
  n.Avulsa.xOrgao = "SEFAZ";
  n.Avulsa.matr = "1";
  n.Avulsa.xAgente = "AGENTE";
  n.Avulsa.UF = "SP";
  n.Avulsa.repEmi = "1";
  w.GerarXml();
  // Position 9 skips "NFe", two digits of state code and four of year and month. The issuer's CNPJ
  // takes the next 14 digits, so the ID must have been rebuilt in the second pass.
  EXPECT_EQ(n.infNFe.ID.substr(9, 14), "11444777000161");
}

TEST(NFeW, AssinaturaEProtocoloSaoEscritosOndeOLeiautePoe) {
  TNFe n = NotaBase();
  // The sample note comes with a signature, which has to be removed to see the unsigned form.
  n.signature = TSignature();
  std::string xml = Escrever(n);
  // With a start position of 0, rfind can only match at the very beginning, so this is a "starts
  // with" test: no nfeProc wrapper and nothing else before NFe.
  EXPECT_EQ(xml.rfind("<NFe xmlns=", 0), 0u);
  EXPECT_FALSE(Contem(xml, "<Signature"));

  AssinaturaDeForma(n);
  n.procNFe.tpAmb = taProducao;
  n.procNFe.verAplic = "SP_NFE_PL009_V4";
  n.procNFe.chNFe = "35250311222333000181550010000010011123456781";
  n.procNFe.dhRecbto = Momento(2025, 3, 10, 10, 21, 0);
  n.procNFe.nProt = "135250000000001";
  n.procNFe.digVal = "oAXHsyAWA4fmg2eGq8wBq7SPAgA=";
  n.procNFe.cStat = 100;
  n.procNFe.xMotivo = "Autorizado o uso da NF-e";
  xml = Escrever(n);
  // Once the protocol is filled in, NFe is no longer the root: nfeProc encloses it and carries the
  // version, and protNFe follows after the signed note.
  EXPECT_EQ(xml.rfind("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=", 0), 0u);
  EXPECT_TRUE(Contem(xml, "</SignedInfo><SignatureValue>"));
  EXPECT_TRUE(Contem(xml, "</Signature></NFe><protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb>"
                          "<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>35250311222333000181550010000010011123456781</chNFe>"
                          "<dhRecbto>2025-03-10T10:21:00-03:00</dhRecbto><nProt>135250000000001</nProt>"
                          "<digVal>oAXHsyAWA4fmg2eGq8wBq7SPAgA=</digVal><cStat>100</cStat>"
                          "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>"));
  std::string erros;
  // The root element is now nfeProc, so the text goes against kSchemaProc instead of the schema
  // for a bare note.
  EXPECT_TRUE(ValidarXMLComSchema(xml, kSchemaProc, erros)) << erros;
}

// ---- alerts ------------------------------------------------------------------------

TEST(NFeW, DadosInvalidosDaoOsAlertasDoGeradorDeCampos) {
  // Plants six separate mistakes in an otherwise good note. Each must yield its own alert, and the
  // written text itself is ignored.
  TNFe n = NotaBase();
  n.Ide.cUF = 99;
  n.Emit.xNome.clear();
  // The last digit is wrong for an EAN-13. The weights 1 and 3 over the first twelve digits sum to
  // 135, so the check digit would be 5, not 0.
  n.Det[0].Prod.cEAN = "7891234567890";
  n.Det[0].Prod.NCM = "1234567";
  // This CST takes either a base with a rate or a quantity with a unit value. Filling both pairs
  // is the conflict that the O07 alert reports.
  n.Det[0].Imposto.IPI.CST = ipi00;
  n.Det[0].Imposto.IPI.vBC = rtl::Decimal::fromInt(1);
  n.Det[0].Imposto.IPI.pIPI = rtl::Decimal::fromInt(1);
  n.Det[0].Imposto.IPI.qUnid = rtl::Decimal::fromInt(1);
  n.Det[0].Imposto.IPI.vUnid = rtl::Decimal::fromInt(1);
  // One trailer more than the five allowed. The excess gives a single alert for the list, not one
  // per trailer.
  for (int i = 0; i < 6; ++i) n.Transp.Reboque.New().placa = "ABC1234";
  std::vector<std::string> alertas;
  Escrever(n, &alertas);
  const std::string todos = Juntar(alertas);
  EXPECT_TRUE(Contem(todos, "ID:B02/cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido."));
  EXPECT_TRUE(Contem(todos, "ID:C03/xNome(Razão Social ou Nome) - Nenhum valor informado."));
  EXPECT_TRUE(Contem(todos, "ID:I03/cEAN(Código de Barra do Item) - "));
  EXPECT_TRUE(Contem(todos, "ID:I05/NCM(Código NCM) - Conteúdo inválido."));
  EXPECT_TRUE(Contem(todos, "ID:O07/IPITrib(IPI Tributável) - As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e <vUnid>."));
  EXPECT_TRUE(Contem(todos, "ID:X22/reboque(Reboque) - Número de ocorrências maior que o máximo permitido - Máximo 5."));
  // The exact count catches side effects: a mistake that set off a second alert, or a false alarm
  // from a good field, would raise it above six.
  EXPECT_EQ(alertas.size(), 6u) << todos;
}

TEST(NFeW, VersoesAntigasEscrevemSeusCampos) {
  TNFe n = NotaBase();
  n.infNFe.setVersao(3.10);
  // Before 4.00 the payment indicator is a field of the note's identification, which is why it is
  // set on Ide and not on a payment entry.
  n.Ide.indPag = ipVista;
  std::string xml = Escrever(n);
  EXPECT_TRUE(Contem(xml, "<indPag>0</indPag>"));
  EXPECT_FALSE(Contem(xml, "<pag>"));  // model 55 before 4.00 has no payment group
  EXPECT_FALSE(Contem(xml, "<vFCP>"));
  EXPECT_TRUE(Contem(xml, "<cEAN>SEM GTIN</cEAN>"));

  n.infNFe.setVersao(2.00);
  // In 2.00 an empty barcode gives an empty tag, in contrast to the "SEM GTIN" seen in the 3.10
  // text above.
  n.Det[0].Prod.cEAN.clear();
  n.Det[0].Prod.vUnCom = *rtl::Decimal::parsePlain("1.5");
  xml = Escrever(n);
  EXPECT_TRUE(Contem(xml, "<dEmi>2025-03-10</dEmi>"));
  EXPECT_TRUE(Contem(xml, "<cEAN/>"));
  // Unit prices are padded to ten decimals, so 1.5 gains nine zeros.
  EXPECT_TRUE(Contem(xml, "<vUnCom>1.5000000000</vUnCom>"));
  EXPECT_FALSE(Contem(xml, "<indIEDest>"));
  // Dropping the tag is a matter of output only: after the write the field in the note reads
  // inContribuinte.
  EXPECT_EQ(n.Dest.indIEDest, inContribuinte);
}

}  // namespace
}  // namespace fiscal

namespace fiscal {
namespace {

TEST(NFeW, UmSchemaCarregadoValidaVariasNotasERecusaAsInvalidas) {
  // Loading happens once, and the same const object then judges three notes, so a rejected note
  // must not spoil it for the next.
  const TSchemaXML schema(teste::kSchemaNFe);
  // Without a loaded schema the checks below would say nothing about the notes, so the test stops
  // here.
  ASSERT_TRUE(schema.Carregado());
  TNFe n = teste::NotaBase();
  std::string erros;
  EXPECT_TRUE(schema.Validar(teste::Escrever(n), erros)) << erros;
  n.signature = TSignature();  // the 4.00 layout requires the signature block
  EXPECT_FALSE(schema.Validar(teste::Escrever(n), erros));
  EXPECT_NE(erros.find("Signature"), std::string::npos) << erros;
  // Going back to a complete note restores the signature, which leaves NCM as the only mistake in
  // the third check.
  n = teste::NotaBase();
  n.Det[0].Prod.NCM = "7318";  // four digits: the schema takes two or eight
  EXPECT_FALSE(schema.Validar(teste::Escrever(n), erros));
  // The message has to name the offending element; a rejection for some other reason would not
  // pass.
  EXPECT_NE(erros.find("NCM"), std::string::npos) << erros;
}

}  // namespace
}  // namespace fiscal

namespace fiscal {
namespace {

// The program runs under the Brazilian locale (the toolkit sets it from the environment);
// numbers in the XML are written and read with "." all the same.
TEST(NFeW, LocaleBrasileiroNaoMudaOsNumeros) {
  // Copied into a string because the pointer returned by setlocale may be invalidated by the next
  // call, and the old name is needed to switch back.
  const std::string anterior = std::setlocale(LC_ALL, nullptr);
  // A failed setlocale returns null and leaves the locale as it was, so a machine without pt_BR
  // can skip the test with nothing to undo.
  if (!std::setlocale(LC_ALL, "pt_BR.UTF-8")) GTEST_SKIP() << "locale pt_BR.UTF-8 ausente";
  TNFe n = teste::NotaBase();
  const std::string xml = teste::Escrever(n);
  // Reading happens under the Brazilian locale too. A locale-aware parser would expect a comma
  // there and could stop at the point, turning 10.5000000000 into 10.
  TNFe lida = teste::Ler(xml);
  // The locale belongs to the whole process, so it is restored before the checks and later tests
  // run under the earlier one even if these fail.
  std::setlocale(LC_ALL, anterior.c_str());
  EXPECT_NE(xml.find("<qCom>2.0000</qCom><vUnCom>10.5000000000</vUnCom><vProd>21.00</vProd>"),
            std::string::npos);
  EXPECT_NE(xml.find("<vICMS>3.78</vICMS>"), std::string::npos);
  EXPECT_EQ(lida.Det[0].Prod.vUnCom, *rtl::Decimal::parsePlain("10.5"));
  EXPECT_EQ(lida.Det[0].Prod.vProd, rtl::Decimal::fromInt(21));
}

}  // namespace
}  // namespace fiscal
