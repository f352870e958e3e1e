/*
 * Checks the text that the XML writer produces from the fixture manifest: schema validity, element
 * order, the numeric code and key, the differences between layouts, the alerts, and the groups
 * left out when their data is missing. Tests change fields of the model, write it, and search the
 * result for fragments. Writing also changes the model, as the chosen code and the Id are stored
 * in it, and several checks read them back afterwards. Alerts are gathered in the generator's list
 * and do not stop the writing.
 */
#include "fiscal/mdfe/MDFeW.h"

#include <gtest/gtest.h>

#include <set>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/mdfe/tests/ManifestoTeste.h"
#include "fiscal/util/ValidadorSchema.h"

namespace fiscal::mdfe {
namespace {

using namespace teste;

bool Contem(const std::string& s, const std::string& o) { return s.find(o) != std::string::npos; }

// A list passed in alertas is replaced by the alerts of this run, not added to.
std::string Escrever(TMDFe& m, std::vector<std::string>* alertas = nullptr, bool identar = false) {
  TMDFeW w(m);
  w.Gerador.Opcoes.IdentarXML = identar;
  w.GerarXml();
  if (alertas) *alertas = w.Gerador.ListaDeAlertas;
  return w.Gerador.ArquivoFormatoXML;
}

// This and GrupoModal have to cover the same modals, as the first test uses one to cut the group
// out and the other to pick its schema; the empty return is for a value outside the four.
const char* SchemaModal(TModalMDFe modal) {
  switch (modal) {
    case moRodoviario: return "mdfeModalRodoviario_v3.00.xsd";
    case moAereo: return "mdfeModalAereo_v3.00.xsd";
    case moAquaviario: return "mdfeModalAquaviario_v3.00.xsd";
    case moFerroviario: return "mdfeModalFerroviario_v3.00.xsd";
  }
  return "";
}
const char* GrupoModal(TModalMDFe modal) {
  switch (modal) {
    case moRodoviario: return "rodo";
    case moAereo: return "aereo";
    case moAquaviario: return "aquav";
    case moFerroviario: return "ferrov";
  }
  return "";
}

TEST(MDFeW, CadaModalEscreveSemAlertasEValidaNoSchemaDoDocumentoEDoModal) {
  for (TModalMDFe modal : {moRodoviario, moAereo, moAquaviario, moFerroviario}) {
    TMDFe m = Manifesto(modal);
    std::vector<std::string> alertas;
    const std::string xml = Escrever(m, &alertas);
    EXPECT_TRUE(alertas.empty()) << GrupoModal(modal) << "\n" << Juntar(alertas);
    std::string erros;
    EXPECT_TRUE(ValidarXMLComSchema(xml, kSchemas + "mdfe_v3.00.xsd", erros))
        << GrupoModal(modal) << "\n" << erros << "\n" << xml;
    // The modal group has a schema of its own, so it is also checked apart from the document. It
    // keeps the namespace when cut out, because without it the schema would not recognise the
    // element.
    const std::string grupo = ExtrairGrupoComNamespace(xml, GrupoModal(modal), kNamespaceMDFe);
    EXPECT_TRUE(ValidarXMLComSchema(grupo, kSchemas + SchemaModal(modal), erros))
        << GrupoModal(modal) << "\n" << erros << "\n" << grupo;
  }
}

TEST(MDFeW, GruposDoRodoviarioSaemNaOrdemDoLeiaute) {
  TMDFe m = Manifesto(moRodoviario);
  const std::string xml = Escrever(m);
  // The fragments run across neighbouring elements, so a match proves the order and that nothing
  // stands between them, which separate searches would not.
  EXPECT_TRUE(Contem(xml, "<infANTT><RNTRC>12345678</RNTRC><infCIOT>"));
  EXPECT_TRUE(Contem(xml, "<CPFPg>12345678909</CPFPg><nCompra>77</nCompra><vValePed>45.90</vValePed>"
                          "<tpValePed>01</tpValePed></disp><categCombVeic>07</categCombVeic>"));
  EXPECT_TRUE(Contem(xml, "<Comp><tpComp>04</tpComp><vComp>1000.00</vComp></Comp>"));
  EXPECT_TRUE(Contem(xml, "<indAltoDesemp>1</indAltoDesemp><indPag>1</indPag><vAdiant>100.00</vAdiant>"
                          "<indAntecipaAdiant>1</indAntecipaAdiant><infPrazo><nParcela>001</nParcela>"));
  EXPECT_TRUE(Contem(xml, "<infBanc><PIX>fiscal@vorlen.com.br</PIX></infBanc>"));
  EXPECT_TRUE(Contem(xml, "<IE>ISENTO</IE><UF>PR</UF><tpProp>1</tpProp></prop>"));
  EXPECT_TRUE(Contem(xml, "<tpRod>03</tpRod><tpCar>02</tpCar><UF>SP</UF></veicTracao>"));
  EXPECT_TRUE(Contem(xml, "<codAgPorto>AG-1</codAgPorto><lacRodo><nLacre>LR-1</nLacre></lacRodo></rodo>"));
  EXPECT_TRUE(Contem(xml, "<qCarga>1234.5000</qCarga>"));
  // The ampersand of the text has to come out escaped.
  EXPECT_TRUE(Contem(xml, "<infCpl>Entrega em horario comercial &amp; com aviso</infCpl>"));
}

TEST(MDFeW, CodigoNumericoDaChave) {
  // Codes with one repeated digit or a running sequence, which the writer must not choose.
  const std::set<std::string> proibidos = {
      "00000000", "11111111", "22222222", "33333333", "44444444", "55555555", "66666666",
      "77777777", "88888888", "99999999", "12345678", "23456789", "34567890", "45678901",
      "56789012", "67890123", "78901234", "89012345", "90123456", "01234567"};
  // The code is chosen anew for each manifest, so one run proves little; twenty make a bad choice
  // more likely to show.
  for (int tentativa = 0; tentativa < 20; ++tentativa) {
    TMDFe m = Manifesto(moRodoviario);
    m.Ide.cMDF = 0;
    m.Ide.nMDF = 123;
    const std::string xml = Escrever(m);
    const std::string id = m.infMDFe.Id;
    // The Id is the prefix MDFe, 4 characters, and the 44 digits of the key. In the key,
    // 2+4+14+2+3+9+1 = 35 digits for state, year and month, CNPJ, model, series, number and
    // emission type come before the 8 of the code; the check digit is last.
    const std::string codigo = id.substr(4 + 35, 8);
    // The code must also differ from the manifest's own number, 123 padded to eight digits.
    EXPECT_NE(codigo, "00000123");
    EXPECT_EQ(proibidos.count(codigo), 0u) << codigo;
    // The code chosen is stored in the model, and so the second write below no longer finds zero
    // and keeps the key.
    EXPECT_EQ(IntToStrZeros(m.Ide.cMDF, 8), codigo);
    EXPECT_TRUE(Contem(xml, "<cMDF>" + codigo + "</cMDF>"));
    Escrever(m);
    EXPECT_EQ(m.infMDFe.Id, id) << "a second write keeps the key";
    EXPECT_TRUE(ValidarChaveAcesso(id.substr(4)));
  }
  struct Caso { int cMDF; const char* esperado; };
  // Zero asks for a chosen code, but other values are kept: 5 is padded to eight digits, and -3 is
  // written as zeros instead of being replaced by a chosen one.
  for (const Caso c : {Caso{5, "00000005"}, Caso{-3, "00000000"}}) {
    TMDFe m = Manifesto(moRodoviario);
    m.Ide.cMDF = c.cMDF;
    EXPECT_TRUE(Contem(Escrever(m), std::string("<cMDF>") + c.esperado + "</cMDF>")) << c.cMDF;
  }
}

TEST(MDFeW, VersoesDoLeiaute) {
  {
    TMDFe m = Manifesto(moRodoviario);
    // A version of 0 is written as layout 1.00. The fixture's 3.00 data stays in the model, so the
    // absences below are the writer's decision.
    m.infMDFe.versao = 0;
    m.Ide.indCanalVerde = tiSim;
    const std::string xml = Escrever(m);
    EXPECT_TRUE(Contem(xml, "<infMDFe versao=\"1.00\" Id=\"MDFe"));
    EXPECT_TRUE(Contem(xml, "<dhEmi>2026-12-16T09:15:00</dhEmi>"));
    EXPECT_FALSE(Contem(xml, "indCanalVerde"));
    EXPECT_FALSE(Contem(xml, "<seg>"));
    EXPECT_FALSE(Contem(xml, "infANTT"));
    EXPECT_FALSE(Contem(xml, "<peri>"));
    EXPECT_TRUE(Contem(xml, "<rodo><veicTracao>")) << "no RNTRC in rodo, none given for 1.00";
  }
  {
    TMDFe m = Manifesto(moRodoviario);
    // Layout 3.10 takes indCanalVerde yet leaves out infANTT, which 3.00 writes, so that group
    // does not simply follow from a version of 3.00 or higher.
    m.infMDFe.versao = 3.1;
    m.Ide.indCanalVerde = tiSim;
    const std::string xml = Escrever(m);
    EXPECT_TRUE(Contem(xml, "<infMDFe versao=\"3.10\""));
    EXPECT_TRUE(Contem(xml, "<indCanalVerde>1</indCanalVerde>"));
    EXPECT_FALSE(Contem(xml, "infANTT"));
  }
  {
    // The offset of the issuer's state, not the machine's.
    TTimeZoneConf antes(TimeZoneConfGlobal());
    // The time zone settings are global and shared with other tests, so they are saved before this
    // change and put back as soon as the XML is written.
    TimeZoneConfGlobal().setModoDeteccao(tzPCN);
    TMDFe m = Manifesto(moRodoviario);
    const std::string xml = Escrever(m);
    TimeZoneConfGlobal().Assign(antes);
    EXPECT_TRUE(Contem(xml, "<dhEmi>2026-12-16T09:15:00-03:00</dhEmi>"));
    EXPECT_TRUE(Contem(xml, "<infModal versaoModal=\"3.00\">"));
  }
}

TEST(MDFeW, AlertasDeOcorrenciasETamanhos) {
  TMDFe m = Manifesto(moRodoviario);
  // The fixture has one loading municipality, so 50 more make 51, one above the limit.
  for (int i = 0; i < 50; ++i) {
    auto& mc = m.Ide.infMunCarrega.New();
    mc.cMunCarrega = 3550308;
    mc.xMunCarrega = "SAO PAULO";
  }
  for (int i = 0; i < 3; ++i) {
    auto& r = m.rodo.veicReboque.New();
    // Three copies of the fixture's single trailer make 4, where 3 are allowed.
    r = m.rodo.veicReboque[0];
  }
  auto& mun = m.infDoc.infMunDescarga[0];
  auto& nfe = mun.infNFe[0];
  for (int i = 0; i < 1000; ++i) {
    auto& u = nfe.infUnidTransp.New();
    u.idUnidTransp = "U" + std::to_string(i);
  }
  m.infMDFeSupl.qrCodMDFe = std::string(30, 'q');
  std::vector<std::string> alertas;
  const std::string xml = Escrever(m, &alertas);
  // Counts the alerts that contain a fragment, which shows that an excess gives one alert for the
  // group and not one per extra item.
  auto conta = [&](const std::string& pedaco) {
    int n = 0;
    for (const auto& a : alertas) n += Contem(a, pedaco) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(conta("infMunCarrega") , 1) << Juntar(alertas);
  EXPECT_EQ(conta("- Máximo 50"), 1);
  EXPECT_EQ(conta("ID:#15/veicReboque"), 1) << Juntar(alertas);
  EXPECT_EQ(conta("- Máximo 3"), 1);
  EXPECT_EQ(conta("Tamanho menor que o mínimo permitido [<![CDATA[" + std::string(30, 'q')), 1)
      << Juntar(alertas);
  EXPECT_EQ(alertas.size(), 3u) << "1000 transport units have no limit\n" << Juntar(alertas);
  int municipios = 0;
  for (std::size_t p = xml.find("<infMunCarrega>"); p != std::string::npos;
       p = xml.find("<infMunCarrega>", p + 1))
    ++municipios;
  // The item above the limit is written all the same: an alert reports it but does not cut it.
  EXPECT_EQ(municipios, 51);
  EXPECT_TRUE(Contem(xml, "<infMDFeSupl><qrCodMDFe><![CDATA[" + std::string(30, 'q') + "]]></qrCodMDFe>"));
}

TEST(MDFeW, CasosDoTextoDeCadaGrupo) {
  {  // the issuer kind chooses the documents; aereo: partial delivery, no MDF-e carried
    TMDFe m = Manifesto(moAereo);
    m.infDoc.infMunDescarga[0].infMDFeTransp.New().chMDFe = Chave(58, 3);
    // Both kinds of document are in the model, so their absence from the text comes from the
    // writer's choice and not from missing data.
    m.infDoc.infMunDescarga[0].infNFe.New().chNFe = Chave(55, 4);
    const std::string xml = Escrever(m);
    EXPECT_FALSE(Contem(xml, "<infNFe>"));
    EXPECT_FALSE(Contem(xml, "infMDFeTransp"));
    EXPECT_TRUE(Contem(xml, "<infEntregaParcial><qtdTotal>10.0000</qtdTotal><qtdParcial>0.0000</qtdParcial>"));
  }
  {  // CPF issuer, empty CNPJ, signature half filled, protocol wrapping
    TMDFe m = Manifesto(moFerroviario);
    // Eleven digits remain once the mask is removed, so the number is written as CPF and not as
    // CNPJ.
    m.emit.CNPJCPF = "123.456.789-09";
    // One missing part leaves the whole Signature group out, not just the empty element.
    m.signature.SignatureValue.clear();
    m.procMDFe.nProt = "935260000000001";
    m.procMDFe.chMDFe = m.infMDFe.Id;
    m.procMDFe.cStat = 100;
    m.procMDFe.xMotivo = "Autorizado o uso do MDF-e";
    m.ferrov.dhTrem = {};
    const std::string xml = Escrever(m);
    EXPECT_TRUE(Contem(xml, "<CPF>12345678909</CPF>"));
    EXPECT_FALSE(Contem(xml, "<Signature"));
    EXPECT_FALSE(Contem(xml, "dhTrem"));
    EXPECT_EQ(xml.rfind("<mdfeProc versao=\"3.00\" xmlns=\"http://www.portalfiscal.inf.br/mdfe\">", 0), 0u);
    EXPECT_TRUE(Contem(xml, "</MDFe><protMDFe versao=\"3.00\"><infProt>"));
    // The protocol carries no cMsg or xMsg here, so the group that would hold them is left out.
    EXPECT_FALSE(Contem(xml, "infFisco"));
  }
  {  // insurance of the issuer without insurer: no infSeg; empty respTec and counts
    TMDFe m = Manifesto(moRodoviario);
    auto& s = m.seg[0];
    // The issuer is responsible and no insurer is named, so nApol follows infResp directly, with
    // no infSeg between them.
    s.respSeg = rsEmitente;
    s.xSeg.clear();
    // An empty CNPJ drops the whole infRespTec group.
    m.infRespTec.CNPJ.clear();
    m.tot.qNFe = 0;
    m.tot.vCarga = {};
    const std::string xml = Escrever(m);
    EXPECT_TRUE(Contem(xml, "<seg><infResp><respSeg>1</respSeg></infResp><nApol>"));
    EXPECT_FALSE(Contem(xml, "infRespTec"));
    // vCarga directly after tot shows that a count of zero is left out, while an empty cargo value
    // is still written as 0.00.
    EXPECT_TRUE(Contem(xml, "<tot><vCarga>0.00</vCarga>"));
  }
  {  // CSRT hash: Base64 of SHA-1 of the code and the key
    TMDFe m = Manifesto(moRodoviario);
    TMDFeW w(m);
    // Both have to be set before GerarXml; the identifier 1 is padded to three digits.
    w.IdCSRT = 1;
    w.CSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
    w.GerarXml();
    const std::string& xml = w.Gerador.ArquivoFormatoXML;
    // The expected hash is worked out after writing, because it needs the final key, taken without
    // the MDFe prefix.
    EXPECT_TRUE(Contem(xml, "<idCSRT>001</idCSRT><hashCSRT>" +
                                CalcularHashCSRT(w.CSRT, m.infMDFe.Id.substr(4)) + "</hashCSRT>"));
  }
}

}  // namespace
}  // namespace fiscal::mdfe
