// The CF-e model, its writer in both forms and its reader.
#include <gtest/gtest.h>

#include "fiscal/sat/fscCFeW.h"
#include "fiscal/sat/tests/CFeTeste.h"
#include "fiscal/util/ValidadorSchema.h"
#include "fiscal/xml/Variant.h"
#include "platform/testing/testing.h"
#include "platform/testing/caminhos.h"

using namespace fiscal::cfe;
using cfe_teste::Dec;

namespace {

// `venda` true gives the sale form, with only what the application supplies; false gives the
// complete receipt with the device's fields.
std::string Escrever(TCFe& c, bool venda) { return c.GerarXML(venda); }

bool Contem(const std::string& s, const std::string& p) { return s.find(p) != std::string::npos; }

// A CF-e inside the reception envelope the schema describes.
std::string Envelope(const std::string& cfe) {
  // Cuts off the XML declaration, which may stand only at the start of a document and would make
  // the envelope malformed. Text without "<CFe" makes substr throw std::out_of_range.
  std::string corpo = cfe.substr(cfe.find("<CFe"));
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><envCFe versao=\"0.07\"><tpAmb>2</tpAmb>"
         "<idLote>1</idLote><cUF>35</cUF><LoteCFe>" + corpo +
         "</LoteCFe><nSeg>1</nSeg><dhEnvio>20240305143510</dhEnvio><nserieSAT>000123456</nserieSAT></envCFe>";
}

}  // namespace

TEST(CFeEscrita, FormaDeVendaTemSoOsCamposDoAplicativo) {
  TCFe c;
  cfe_teste::PreencherVenda(c);
  cfe_teste::CompletarComoDispositivo(c);  // the device fields must stay out of the sale form
  const std::string x = Escrever(c, true);
  // rfind with position 0 can match only at the start, so a result of 0 means that the text begins
  // with this prefix.
  EXPECT_EQ(x.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe versaoDadosEnt=\"0.07\"><ide><CNPJ>", 0), 0u) << x;
  for (const char* ausente : {"<cUF>", "<nCFe>", "<dEmi>", "<hEmi>", "<tpAmb>", "<assinaturaQRCODE>",
                              "<vProd>", "<vItem>", "<vICMS>", "<vPIS>", "<vCOFINS>", "<ICMSTot>",
                              "<vCFe>", "<ISSQNtot>", "<vTroco>", "<xNome>", "<enderEmit>", "<cRegTrib>",
                              "versaoSB", "Id="})
    EXPECT_FALSE(Contem(x, ausente)) << ausente;
  // Of the issuer only the CNPJ, IE and ISSQN indicator go to the device; the name, address and
  // regime are among the tags refused above.
  EXPECT_TRUE(Contem(x, "<emit><CNPJ>11222333000181</CNPJ><IE>111111111111</IE><indRatISSQN>N</indRatISSQN></emit>")) << x;
  EXPECT_TRUE(Contem(x, "<dest></dest>")) << x;
  EXPECT_TRUE(Contem(x, "<MP><cMP>01</cMP><vMP>100.00</vMP></MP></pgto>")) << x;
}

// Checks the order of the root attributes and the fixed widths of numeric fields. A CEP held as
// the number 1310100 has lost its leading zero, and the writer restores it to eight digits; nCFe
// 123 becomes 000123 in the same way.
TEST(CFeEscrita, FormaCompletaAtributosEZeros) {
  TCFe c;
  cfe_teste::PreencherVenda(c);
  cfe_teste::CompletarComoDispositivo(c);
  c.infCFe.versao = Dec("0.08");
  c.infCFe.versaoDadosEnt = Dec("0.08");
  c.Emit.EnderEmit.CEP = 1310100;
  const std::string x = Escrever(c, false);
  EXPECT_TRUE(Contem(x, "<infCFe versao=\"0.08\" versaoDadosEnt=\"0.08\" versaoSB=\"010000\" Id=\"CFe" + c.infCFe.ID + "\">")) << x;
  EXPECT_TRUE(Contem(x, "<numeroCaixa>001</numeroCaixa>"));
  EXPECT_TRUE(Contem(x, "<CEP>01310100</CEP>"));
  EXPECT_TRUE(Contem(x, "<nCFe>000123</nCFe>"));
  EXPECT_TRUE(Contem(x, "<dEmi>20240305</dEmi><hEmi>143510</hEmi>"));
  EXPECT_TRUE(Contem(x, "<nro>012</nro>"));
}

// The fuel flag decides both the rule and the decimals, whatever indRegra held before: each case
// presets the opposite rule. Fuel writes T and three places, 4.599; other goods write A and two
// places, 4.60.
TEST(CFeEscrita, ItemCombustivelEOutros) {
  struct Caso {
    bool combustivel;
    fiscal::TfscindRegra antes;
    const char* regra;
    const char* preco;
  } casos[] = {{true, fiscal::irArredondamento, "<indRegra>T</indRegra>", "<vUnCom>4.599</vUnCom>"},
               {false, fiscal::irTruncamento, "<indRegra>A</indRegra>", "<vUnCom>4.60</vUnCom>"}};
  for (const auto& k : casos) {
    TCFe c;
    cfe_teste::PreencherVenda(c);
    c.Det[0].Prod.EhCombustivel = k.combustivel;
    c.Det[0].Prod.indRegra = k.antes;
    c.Det[0].Prod.vUnCom = Dec("4.599");
    const std::string x = Escrever(c, true);
    EXPECT_TRUE(Contem(x, k.regra)) << x;
    EXPECT_TRUE(Contem(x, k.preco)) << x;
  }
}

// Amounts with more digits than a real number keeps are written exactly, rounded once to
// the places of their field.
TEST(CFeEscrita, ValoresSaoEscritosExatosComAsCasasDoCampo) {
  // Setters without captures convert to plain function pointers, which lets each row choose its
  // own field. The .3449 rows catch double rounding: going through .345 would end in .35 instead
  // of .34. The .3450 row shows that a half rounds up.
  struct Caso {
    const char* valor;
    void (*poe)(TCFe&, const Decimal&);
    bool venda;
    const char* escrito;
  } casos[] = {
      {"123456789012.3456", [](TCFe& c, const Decimal& v) { c.Det[0].Prod.qCom = v; }, true,
       "<qCom>123456789012.3456</qCom>"},
      {"123456789012.3449", [](TCFe& c, const Decimal& v) { c.Det[0].Prod.vUnCom = v; }, true,
       "<vUnCom>123456789012.34</vUnCom>"},
      {"1234567890123.4449",
       [](TCFe& c, const Decimal& v) {
         c.Det[0].Prod.EhCombustivel = true;
         c.Det[0].Prod.vUnCom = v;
       },
       true, "<vUnCom>1234567890123.445</vUnCom>"},
      {"123456789012.3449", [](TCFe& c, const Decimal& v) { c.Det[0].Prod.vDesc = v; }, true,
       "<vDesc>123456789012.34</vDesc>"},
      {"123456789012.3449", [](TCFe& c, const Decimal& v) { c.Pagto[0].vMP = v; }, true,
       "<vMP>123456789012.34</vMP>"},
      {"123456789012.3449", [](TCFe& c, const Decimal& v) { c.Total.vCFe = v; }, false,
       "<vCFe>123456789012.34</vCFe>"},
      {"123456789012.3450", [](TCFe& c, const Decimal& v) { c.Pagto.vTroco = v; }, false,
       "<vTroco>123456789012.35</vTroco>"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.escrito);
    TCFe c;
    cfe_teste::PreencherVenda(c);
    // vCFe and vTroco exist only in the complete form, so those rows need the device's fields. The
    // tested value is set afterwards, so that completing the model cannot replace it.
    if (!k.venda) cfe_teste::CompletarComoDispositivo(c);
    k.poe(c, Dec(k.valor));
    const std::string x = Escrever(c, k.venda);
    EXPECT_TRUE(Contem(x, k.escrito)) << x;
  }
}

// With AjustarTagNro on, a purely numeric house number shorter than three digits gets leading
// zeros, so "5" becomes "005". "1A" is not a number and stays as it is, and so does "5" with the
// option off.
TEST(CFeEscrita, NumeroDaRua) {
  struct Caso {
    const char* nro;
    bool ajustar;
    const char* escrito;
  } casos[] = {{"5", true, "005"}, {"12", true, "012"}, {"123", true, "123"}, {"1A", true, "1A"},
               {"5", false, "5"}};
  for (const auto& k : casos) {
    TCFe c;
    cfe_teste::PreencherVenda(c);
    c.AjustarTagNro = k.ajustar;
    c.Entrega = {"RUA A", k.nro, "", "CENTRO", "SAO PAULO", "SP"};
    const std::string x = Escrever(c, true);
    EXPECT_TRUE(Contem(x, std::string("<entrega><xLgr>RUA A</xLgr><nro>") + k.escrito + "</nro>")) << k.nro << x;
  }
}

TEST(CFeEscrita, GruposDeImposto) {
  TCFe c;
  cfe_teste::PreencherVenda(c, 3);
  // CST 99 with no amounts: the writer must pick the percentage form and fill it with zeros,
  // without raising an alert.
  c.Det[1].Imposto.PIS.CST = fiscal::pis99;
  c.Det[1].Imposto.ISSQN.cNatOp = 1;  // service without ISSQN values: neither ICMS nor ISSQN
  c.Det[2].Imposto.PIS.CST = fiscal::pis99;
  c.Det[2].Imposto.PIS.qBCProd = Dec("1");
  c.Det[2].Imposto.PIS.vAliqProd = Dec("0.5");
  c.Det[2].Imposto.PIS.vBC = Dec("10");  // with the quantity form: an alert, quantity written
  cfe_teste::CompletarComoDispositivo(c);
  TCFeW w(c);
  // False reports that an alert was raised, not that writing stopped: the text checked below is
  // complete.
  EXPECT_FALSE(w.GerarXml(false));
  const std::string x = w.Gerador.ArquivoFormatoXML;
  EXPECT_TRUE(Contem(x, "<det nItem=\"1\">")) << x;
  EXPECT_TRUE(Contem(x, "<ICMS><ICMSSN102><Orig>0</Orig><CSOSN>102</CSOSN></ICMSSN102></ICMS><PIS><PISSN><CST>49</CST></PISSN></PIS>")) << x;
  // <PIS> directly after <imposto> shows that neither an ICMS nor an ISSQN group was written for
  // the second item.
  EXPECT_TRUE(Contem(x, "<imposto><PIS><PISOutr><CST>99</CST><vBC>0.00</vBC><pPIS>0.0000</pPIS><vPIS>0.00</vPIS></PISOutr></PIS>")) << x;
  EXPECT_TRUE(Contem(x, "<PISOutr><CST>99</CST><qBCProd>1.0000</qBCProd><vAliqProd>0.5000</vAliqProd>")) << x;
  // Exactly one alert is expected, the one for the third item, whose base value and quantity are
  // both filled.
  ASSERT_EQ(w.Gerador.ListaDeAlertas.size(), 1u) << w.Gerador.ListaDeAlertas[0];
  EXPECT_TRUE(Contem(w.Gerador.ListaDeAlertas[0], "não podem ser informadas em conjunto"));
}

TEST(CFeEscrita, TextosEObservacoes) {
  TCFe c;
  cfe_teste::PreencherVenda(c);
  // Product names lose accents and repeated spaces and have "&" escaped, while infCpl below keeps
  // its double space.
  c.Det[0].Prod.xProd = "Óleo  &  filtro";
  c.InfAdic.infCpl = "Troca  de oleo";
  c.InfAdic.obsFisco.push_back({"  campo  ", "texto"});
  const std::string venda = Escrever(c, true);
  EXPECT_TRUE(Contem(venda, "<xProd>Oleo &amp; filtro</xProd>")) << venda;
  // </infAdic> follows infCpl at once, so the fiscal remark is left out of the sale form. It
  // appears in the complete form, with the spaces around its field name trimmed.
  EXPECT_TRUE(Contem(venda, "<infAdic><infCpl>Troca  de oleo</infCpl></infAdic>")) << venda;
  cfe_teste::CompletarComoDispositivo(c);
  const std::string completo = Escrever(c, false);
  EXPECT_TRUE(Contem(completo, "<obsFisco xCampo=\"campo\"><xTexto>texto</xTexto></obsFisco></infAdic>")) << completo;
}

TEST(CFeEscrita, Assinatura) {
  TCFe c;
  cfe_teste::PreencherVenda(c);
  // By default an empty signature writes no group at all; taSempre forces the group out with empty
  // values.
  EXPECT_FALSE(Contem(Escrever(c, true), "Signature"));
  TCFeW w(c);
  w.Opcoes.GerarTagAssinatura = fiscal::taSempre;
  w.GerarXml(true);
  EXPECT_TRUE(Contem(w.Gerador.ArquivoFormatoXML, "<DigestValue></DigestValue>")) << w.Gerador.ArquivoFormatoXML;
}

TEST(CFeEscrita, OcorrenciasAcimaDoMaximoSaoEscritasComAlerta) {
  TCFe c;
  cfe_teste::PreencherVenda(c);
  // Ten more payments on top of the one already in the sale make eleven, over the limit. The
  // surplus is reported by the false result and still written, so no payment is lost silently.
  for (int i = 0; i < 10; ++i) c.Pagto.Add().vMP = Dec("1");
  TCFeW w(c);
  EXPECT_FALSE(w.GerarXml(true));
  std::size_t n = 0;
  // The increment steps past the start of the match just found; without it, find would return the
  // same position forever.
  for (std::size_t p = 0; (p = w.Gerador.ArquivoFormatoXML.find("<MP>", p)) != std::string::npos; ++p) ++n;
  EXPECT_EQ(n, 11u);
}

TEST(CFeEscrita, FormaCompletaValidaNoSchema) {
  TCFe c;
  cfe_teste::PreencherVenda(c, 3);
  cfe_teste::CompletarComoDispositivo(c);
  // Schema validation looks at the form of the signature group and does not verify the signature,
  // so arbitrary texts will do.
  c.signature.DigestValue = "ZGlnZXN0";
  c.signature.SignatureValue = "YXNzaW5hdHVyYQ==";
  c.signature.X509Certificate = "Y2VydA==";
  std::string erros;
  EXPECT_TRUE(fiscal::ValidarXMLComSchema(Envelope(Escrever(c, false)),
                                          testing_support::CaminhoFonte("fiscal/schemas/cfe-sat/v0.07/CfeRecepcao_0007.xsd"), erros))
      << erros << Escrever(c, false);
}

TEST(CFeModelo, CacheDoTextoEDataHora) {
  TCFe c;
  cfe_teste::PreencherVenda(c);
  cfe_teste::CompletarComoDispositivo(c);
  // The added line break makes this text differ from what the writer produces, so getting it back
  // proves that the model returned the text it had read and did not write it anew.
  const std::string x = Escrever(c, false) + "\r\n";
  TCFe d;
  d.SetXMLString(x);
  // Setting a field directly does not discard the kept text. Call ClearSessao or GerarXML after
  // changing a model that was read, or AsXMLString still gives the old document.
  d.Det[0].Prod.xProd = "mudado";
  EXPECT_EQ(d.AsXMLString(), x);
  d.ClearSessao();
  EXPECT_NE(d.AsXMLString(), x);
  EXPECT_EQ(d.infCFe.ID, c.infCFe.ID);   // kept by ClearSessao
  EXPECT_EQ(d.Emit.xNome, c.Emit.xNome);
  // Clear goes further than ClearSessao and empties the identification too.
  d.Clear();
  EXPECT_TRUE(d.infCFe.ID.empty());

  TCFe h;
  h.ide.setdEmi({2023, 12, 14});
  h.ide.sethEmi({14, 35, 10});
  // Date and time share one field, and each setter replaces only its own half: the second date
  // leaves 14:35:10 in place.
  h.ide.setdEmi({2023, 12, 15});
  EXPECT_EQ(h.ide.dhEmi, (rtl::DateTime{{2023, 12, 15}, {14, 35, 10}}));
}

TEST(CFeModelo, GravarECarregarArquivo) {
  testing_support::TempDir dir;
  TCFe c;
  cfe_teste::PreencherVenda(c, 2);
  cfe_teste::CompletarComoDispositivo(c);
  const std::string arq = (dir.path() / "AD.xml").string();
  const std::string x = Escrever(c, false);
  // The saved file must hold the complete form byte for byte, since a signature over the document
  // would not survive a change.
  ASSERT_TRUE(c.SaveToFile(arq));
  EXPECT_EQ(testing_support::readFile(arq), x);
  TCFe d;
  ASSERT_TRUE(d.LoadFromFile(arq));
  EXPECT_EQ(d.NomeArquivo, arq);
  ASSERT_EQ(d.Det.size(), 2u);
  EXPECT_EQ(d.Det[1].Prod.vProd, Dec("91.80"));
}

TEST(CFeLeitura, ReciboSubstituiTudoEVendaMescla) {
  TCFe recibo;
  cfe_teste::PreencherVenda(recibo, 2);
  cfe_teste::CompletarComoDispositivo(recibo);
  // The fuel flag has no tag of its own. It travels as indRegra T, from which the reader sets it
  // again.
  recibo.Det[1].Prod.EhCombustivel = true;
  const std::string completo = Escrever(recibo, false);

  TCFe outra;
  cfe_teste::PreencherVenda(outra, 5);
  // A complete receipt replaces the lists: the five items held before give way to the two in the
  // text, and the payments are not added up.
  outra.SetXMLString(completo);
  ASSERT_EQ(outra.Det.size(), 2u);
  EXPECT_EQ(outra.Pagto.Count(), 1u);
  EXPECT_EQ(outra.infCFe.ID, recibo.infCFe.ID);  // "CFe" prefix removed
  EXPECT_EQ(outra.ide.nCFe, 123);
  EXPECT_EQ(outra.ide.dhEmi, recibo.ide.dhEmi);
  EXPECT_TRUE(outra.Det[1].Prod.EhCombustivel);
  EXPECT_EQ(outra.Det[1].Prod.vUnCom, Dec("45.9"));
  EXPECT_EQ(outra.Pagto.vTroco, Dec("8.2"));
  EXPECT_EQ(outra.Det[0].Imposto.ICMS.CSOSN, fiscal::csosn102);
  // A group with only CSOSN leaves CST at its empty value, not at code 00.
  EXPECT_EQ(outra.Det[0].Imposto.ICMS.CST, fiscal::cstVazio);
  EXPECT_EQ(outra.Emit.EnderEmit.xLgr, "RUA DAS FLORES");

  // Sale data merges: the issuer name the text lacks stays, items are appended.
  TCFe venda;
  cfe_teste::PreencherVenda(venda);
  const std::string dados = Escrever(venda, true);
  TCFe preparado;
  preparado.Emit.xNome = "LOJA";
  preparado.ide.modelo = 59;
  // Item 9 is there before the read, so the appended item lands at index 1 and keeps the number 1
  // from the text.
  preparado.AddDet().nItem = 9;
  preparado.SetXMLString(dados);
  EXPECT_EQ(preparado.Emit.xNome, "LOJA");
  EXPECT_EQ(preparado.ide.modelo, 59);
  EXPECT_EQ(preparado.ide.tpAmb, fiscal::taProducao);
  ASSERT_EQ(preparado.Det.size(), 2u);
  EXPECT_EQ(preparado.Det[1].nItem, 1);
  EXPECT_EQ(preparado.Det[1].Prod.CFOP, "5102");
}

TEST(CFeLeitura, AtributosVersoesEItens) {
  // Covers lenient reading: the "cfe" prefix is removed in lower case too, the version accepts a
  // decimal comma, and items keep their order and numbers from the text (7, then 3) without
  // sorting or renumbering.
  const std::string base =
      "<CFe><infCFe Id=\"cfe35240311222333000181590001234560001231234567\" versao=\"0,08\">"
      "<det nItem=\"7\"><prod><cProd>A</cProd><indRegra>T</indRegra></prod></det>"
      "<det nItem=\"3\"><prod><cProd>B</cProd></prod></det>"
      "<total/><obsFisco xCampo=\"c\"><xTexto>t</xTexto></obsFisco></infCFe></CFe>";
  TCFe c;
  c.SetXMLString(base);
  EXPECT_EQ(c.infCFe.ID, "35240311222333000181590001234560001231234567");
  EXPECT_EQ(c.infCFe.versao, Dec("0.08"));
  ASSERT_EQ(c.Det.size(), 2u);
  EXPECT_EQ(c.Det[0].nItem, 7);
  EXPECT_EQ(c.Det[1].nItem, 3);
  EXPECT_TRUE(c.Det[0].Prod.EhCombustivel);
  ASSERT_EQ(c.obsFisco.size(), 1u);
  // A remark placed outside infAdic goes only to the document's own list.
  EXPECT_TRUE(c.InfAdic.obsFisco.empty());

  TCFe semTotal;
  // Without <total> the items are not read, and a version that is no number becomes zero without
  // an exception.
  semTotal.SetXMLString("<CFe><infCFe versao=\"x\"><det nItem=\"1\"><prod/></det></infCFe></CFe>");
  EXPECT_TRUE(semTotal.Det.empty());
  EXPECT_EQ(semTotal.infCFe.versao, Decimal());

  TCFe ruim;
  // Item numbers and amounts are strict, unlike the version: text that is no number throws.
  EXPECT_THROW(ruim.SetXMLString("<CFe><infCFe><det nItem=\"x\"/><total/></infCFe></CFe>"), fiscal::EConvertError);
  EXPECT_ANY_THROW(ruim.SetXMLString("<CFe><infCFe><total><vCFe>abc</vCFe></total></infCFe></CFe>"));
}

TEST(CFeLeitura, ObservacoesDaVersao007NasDuasListas) {
  TCFe c;
  cfe_teste::PreencherVenda(c);
  cfe_teste::CompletarComoDispositivo(c);
  c.InfAdic.obsFisco = {{"a", "1"}, {"b", "2"}};
  const std::string x = Escrever(c, false);
  TCFe d;
  d.SetXMLString(x);
  ASSERT_EQ(d.InfAdic.obsFisco.size(), 2u);
  // Remarks written under infAdic by layout 0.07 are read into both lists in the same order, so
  // callers can use either one.
  ASSERT_EQ(d.obsFisco.size(), 2u);
  EXPECT_EQ(d.obsFisco[1].xCampo, "b");
}
