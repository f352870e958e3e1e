/*
 * Tests the reading of NF-e and NFC-e XML into the TNFe model, largely by round trips: a model is
 * written, validated where a schema is at hand, read, written again and compared both as text and
 * as model. Literal notes of layouts 2.00 and 3.10 check the reader on input that the writer did
 * not produce. The last tests alter a written note and expect a conversion error with the
 * element's path, a warning from the reader or an alert from the writer. Writing can change the
 * model it is given, such as the key in infNFe.ID, so the order of writing and comparing matters.
 */
#include "fiscal/nfe/fscNFeR.h"

#include <gtest/gtest.h>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/nfe/tests/NotaTeste.h"

namespace fiscal {
namespace {

using namespace teste;

// Writes the note with the given CSRT pair. Alerts fail the test through EXPECT, which does not
// stop it, so the text is returned even then and the later comparisons still run.
std::string EscreverCom(TNFe& n, int idCSRT, const std::string& csrt) {
  TNFeW w(n);
  w.IdCSRT = idCSRT;
  w.CSRT = csrt;
  w.GerarXml();
  EXPECT_TRUE(w.Gerador.ListaDeAlertas.empty()) << Juntar(w.Gerador.ListaDeAlertas);
  return w.Gerador.ArquivoFormatoXML;
}

// Written, read back and written again: the two texts are byte-equal and the two models
// read from them are equal. A note of layout 4.00 or 3.10 is valid against the official
// schema of its version (of the note, or of the authorised note when it carries its
// protocol); the pack has none of the older layouts.
TNFe IdaEVolta(TNFe& n, const std::string& caso, int idCSRT = 0, const std::string& csrt = "") {
  // Both writings get the same CSRT pair, so what the writer derives from it can be equal in the
  // two texts.
  const std::string x1 = EscreverCom(n, idCSRT, csrt);
  if (n.infNFe.Versao() == 4.00 || n.infNFe.Versao() == 3.10) {
    std::string erros;
    // The wrapper in the written text, not the model, tells whether the note went out with its
    // protocol. Together with the version it picks one of four schemas: a 3.10 note inside nfeProc
    // goes to kSchemaProc310.
    const bool processada = x1.find("<nfeProc") != std::string::npos;
    const bool v4 = n.infNFe.Versao() == 4.00;
    const std::string& schema = processada ? (v4 ? kSchemaProc : kSchemaProc310) : (v4 ? kSchemaNFe : kSchemaNFe310);
    EXPECT_TRUE(ValidarXMLComSchema(x1, schema, erros)) << caso << "\n" << erros;
  }
  TNFe b = Ler(x1);
  // An element that the reader drops is missing from this second text. One that the writer drops
  // is missing from both, so callers compare the returned model with their own values where that
  // matters.
  const std::string x2 = EscreverCom(b, idCSRT, csrt);
  EXPECT_EQ(x1, x2) << caso;
  TNFe c = Ler(x2);
  EXPECT_TRUE(b == c) << caso;
  return b;
}

TEST(NFeR, NotaCompletaVoltaIgualDoXML) {
  // The note goes through the writer itself and not as a copy, so what the writer stores in it,
  // such as the key, is on both sides of the comparisons below.
  TNFe a = NotaCompleta();
  TNFe b = IdaEVolta(a, "completa", 1, "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO");
  // The groups the writer does not normalise come back as they were.
  EXPECT_EQ(b.infNFe, a.infNFe);
  // These groups are compared whole, so one lost or misplaced field is enough to fail. Of Retirada
  // and Entrega just the name is checked.
  EXPECT_EQ(b.Emit, a.Emit);
  EXPECT_EQ(b.Dest, a.Dest);
  EXPECT_EQ(b.Retirada.xNome, a.Retirada.xNome);
  EXPECT_EQ(b.Entrega.xNome, "LOJA 2");
  EXPECT_EQ(b.autXML, a.autXML);
  // The reader copies the fuel's consumption state into ICMSCons too.
  a.Det[3].Prod.comb.ICMSCons.UFcons = a.Det[3].Prod.comb.UFcons;
  // Layout 4.00 carries no batch fields in med (they moved to rastro).
  TmedCollectionItem& med = a.Det[1].Prod.med[0];
  med.nLote.clear();
  med.qLote = rtl::Decimal::fromInt(0);
  med.dFab = med.dVal = TDateTime{};
  // ASSERT and not EXPECT: with different counts, the loop would index past the end of the shorter
  // list.
  ASSERT_EQ(b.Det.Count(), a.Det.Count());
  for (std::size_t i = 0; i < a.Det.Count(); ++i) {
    EXPECT_EQ(b.Det[i].Prod, a.Det[i].Prod) << "item " << i;
    EXPECT_EQ(b.Det[i].Imposto.PIS, a.Det[i].Imposto.PIS) << "item " << i;
    EXPECT_EQ(b.Det[i].Imposto.COFINS, a.Det[i].Imposto.COFINS) << "item " << i;
  }
  // The name holds markup characters, which must be escaped in writing and decoded in reading to
  // come back like this.
  EXPECT_EQ(b.Det[4].Prod.xProd, "PORCA & ARRUELA <M8>");
  EXPECT_EQ(b.Total, a.Total);
  EXPECT_EQ(b.Transp, a.Transp);
  EXPECT_EQ(b.Cobr, a.Cobr);
  EXPECT_EQ(b.pag, a.pag);
  EXPECT_EQ(b.infIntermed, a.infIntermed);
  EXPECT_EQ(b.InfAdic, a.InfAdic);
  EXPECT_EQ(b.exporta, a.exporta);
  EXPECT_EQ(b.compra, a.compra);
  EXPECT_EQ(b.cana, a.cana);
  EXPECT_EQ(b.signature, a.signature);
  // 28 characters is the Base64 length of a 20-byte SHA-1 digest: seven groups of four.
  EXPECT_EQ(b.infRespTec.hashCSRT.size(), 28u);
  EXPECT_EQ(b.infRespTec.idCSRT, 1);
}

// Values the layouts before 4.00 did not know: "SEM GTIN" for a product without a
// barcode (the element was empty) and the Mercosul plate.
void ValoresAntigos(TNFe& n) {
  // Exact matches are replaced and other values stay: a real barcode is kept, and a plate
  // different from ABC1D23 is left as it is.
  for (auto& d : n.Det) {
    if (d.Prod.cEAN == "SEM GTIN") d.Prod.cEAN.clear();
    if (d.Prod.cEANTrib == "SEM GTIN") d.Prod.cEANTrib.clear();
  }
  if (n.Transp.veicTransp.placa == "ABC1D23") n.Transp.veicTransp.placa = "ABC1234";
}

TEST(NFeR, NotasDosLeiautesAntigosVoltamIguais) {
  // For 2.00 and 3.00 IdaEVolta checks just the round trip; at 3.10 the schema check comes in as
  // well.
  for (double versao : {2.00, 3.00, 3.10}) {
    TNFe a = NotaCompleta();
    a.infNFe.setVersao(versao);
    ValoresAntigos(a);
    if (versao < 3.00) a.Dest.IM.clear();  // the reader takes the buyer's IM from 3.00 on
    IdaEVolta(a, "completa " + std::to_string(versao));
    TNFe b = NotaBase(65);
    b.infNFe.setVersao(versao);
    ValoresAntigos(b);
    // The base NFC-e names no buyer; the CPF gives it a dest group, so that this group makes the
    // round trip too.
    b.Dest.CNPJCPF = "11144477735";
    IdaEVolta(b, "nfce " + std::to_string(versao));
  }
}

// Optional fields that came with layout 4.00, all filled: the item's own barcodes and
// observations, a reference to a signed note, and the retained FCP and effective ICMS of
// a repassed ICMS-ST item.
void CamposDe400(TNFe& n) {
  // The new reference adds one NFref to those of the note, which the count in the test below
  // relies on.
  TNFrefCollectionItem& r = n.Ide.NFref.New();
  r.refNFeSig = ChaveReferenciada();
  TDetCollectionItem& d = n.Det[0];
  d.Prod.cBarra = "BARRA-PROPRIA-1";
  d.Prod.cBarraTrib = "BARRA-TRIB-1";
  d.obsCont.xCampo = "Lote";
  d.obsCont.xTexto = "L-1";
  d.obsFisco.xCampo = "Conferencia";
  d.obsFisco.xTexto = "ESPECIAL";
  // Item number 6 is Det[5], where the test looks for vICMSEfet after reading.
  TICMS& c = ItemSimples(n, 6).Imposto.ICMS;
  // cstRep41 is the CST 41 of the ICMSST group, distinct from cst41 of the ordinary one; the
  // fields below are those of a repassed item.
  c.CST = cstRep41;
  c.vBCSTRet = rtl::Decimal::fromInt(5);
  c.vICMSSTRet = rtl::Decimal::fromInt(1);
  c.vBCSTDest = rtl::Decimal::fromInt(5);
  c.vICMSSTDest = rtl::Decimal::fromInt(1);
  c.vBCFCPSTRet = rtl::Decimal::fromInt(5);
  c.pFCPSTRet = rtl::Decimal::fromInt(2);
  // 2% of the retained FCP base of 5.
  c.vFCPSTRet = C("0.1");
  c.pRedBCEfet = rtl::Decimal::fromInt(10);
  c.vBCEfet = rtl::Decimal::fromInt(18);
  c.pICMSEfet = rtl::Decimal::fromInt(18);
  // 18% of the effective base of 18 is 3.24.
  c.vICMSEfet = C("3.24");
}

// A note of 4.00 keeps these fields, and the payment's description; one of 3.10 leaves
// them out and stays valid against its own schema (IdaEVolta checks it and the round
// trip). The payment is checked on an NFC-e: an NF-e of 3.10 has no payment group.
TEST(NFeR, CamposDe400SoNaNotaDe400) {
  // The attribute values are part of the searched text, so the item's observations are not
  // mistaken for the note's own obsCont and obsFisco.
  const char* tags[] = {"<cBarra>", "<cBarraTrib>", "<obsItem>", "<obsCont xCampo=\"Lote\">",
                        "<obsFisco xCampo=\"Conferencia\">", "<refNFeSig>",
                        "<vBCFCPSTRet>", "<pFCPSTRet>", "<vFCPSTRet>", "<pRedBCEfet>",
                        "<vBCEfet>", "<pICMSEfet>", "<vICMSEfet>"};
  for (double versao : {4.00, 3.10}) {
    const bool v4 = versao == 4.00;
    TNFe n = NotaCompleta();
    n.infNFe.setVersao(versao);
    CamposDe400(n);
    if (!v4) ValoresAntigos(n);
    // A copy is written here because writing may change the model; IdaEVolta below then starts
    // from the note as it was filled.
    TNFe copia = n;
    const std::string xml = EscreverCom(copia, 0, "");
    for (const char* tag : tags)
      EXPECT_EQ(xml.find(tag) != std::string::npos, v4) << versao << " " << tag;
    // The signed note's reference is left out whole before 4.00: one NFref fewer.
    std::size_t refs = 0;
    // Each search starts one character past the last hit, so the loop counts the occurrences: four
    // from the complete note, and a fifth from CamposDe400 when the layout carries it.
    for (auto p = xml.find("<NFref>"); p != std::string::npos; p = xml.find("<NFref>", p + 1)) ++refs;
    EXPECT_EQ(refs, v4 ? 5u : 4u) << versao;
    TNFe b = IdaEVolta(n, "campos de 4.00 em " + std::to_string(versao));
    // In 3.10 the fields were not written, so the reader leaves them at their defaults: empty
    // texts and a zero amount.
    EXPECT_EQ(b.Det[0].Prod.cBarra, v4 ? "BARRA-PROPRIA-1" : "") << versao;
    EXPECT_EQ(b.Det[0].obsFisco.xTexto, v4 ? "ESPECIAL" : "") << versao;
    EXPECT_EQ(b.Det[5].Imposto.ICMS.vICMSEfet, v4 ? C("3.24") : rtl::Decimal()) << versao;

    TNFe c = NotaBase(65);
    c.infNFe.setVersao(versao);
    // As in the test of the old layouts, the CPF gives the NFC-e a buyer.
    c.Dest.CNPJCPF = "11144477735";
    c.pag[0].xPag = "CARTAO DA LOJA";
    if (!v4) ValoresAntigos(c);
    TNFe copiaC = c;
    const std::string nfce = EscreverCom(copiaC, 0, "");
    // tPag is expected in both layouts. It shows that the payment group was written, so a missing
    // xPag means that this one field was left out.
    EXPECT_NE(nfce.find("<tPag>"), std::string::npos) << versao;
    EXPECT_EQ(nfce.find("<xPag>") != std::string::npos, v4) << versao;
    EXPECT_EQ(IdaEVolta(c, "pagamento em " + std::to_string(versao)).pag[0].xPag,
              v4 ? "CARTAO DA LOJA" : "")
        << versao;
  }
}

// Runs one note per ICMS situation through the round trip. The same set of values is filled in
// whatever the situation, so the writer has to choose the fields that belong to each group.
TEST(NFeR, CadaSituacaoDeICMSVoltaIgual) {
  const TfscCSTIcms csts[] = {cst00, cst10, cst20, cst30, cst40, cst41, cst50, cst51,
                              cst60, cst70, cst90, cstPart10, cstPart90, cstRep41, cstRep60,
                              cst02, cst15, cst53, cst61};
  for (TfscCSTIcms cst : csts) {
    TNFe n = NotaBase();
    TICMS& c = n.Det[0].Imposto.ICMS;
    c.CST = cst;
    c.vBCST = rtl::Decimal::fromInt(10);
    c.pICMSST = rtl::Decimal::fromInt(18);
    // 18% of the base of 10.
    c.vICMSST = C("1.8");
    c.vBCSTRet = rtl::Decimal::fromInt(5);
    c.vICMSSTRet = rtl::Decimal::fromInt(1);
    c.vICMSDeson = rtl::Decimal::fromInt(2);
    c.motDesICMS = mdiOutros;  // a reason every situation with relief takes
    c.UFST = "RJ";
    c.pBCOp = rtl::Decimal::fromInt(100);
    c.qBCMono = rtl::Decimal::fromInt(10);
    c.adRemICMS = C("1.2345");
    // 10 units at 1.2345 make 12.345, held here with two decimals.
    c.vICMSMono = C("12.34");
    c.pRedAdRem = rtl::Decimal::fromInt(10);
    TNFe b = IdaEVolta(n, CSTIcmsToStr(cst));
    // Needed beside the round trip: a situation written wrongly but stably would give equal texts
    // and equal models.
    EXPECT_EQ(b.Det[0].Imposto.ICMS.CST, cst) << CSTIcmsToStr(cst);
  }
  const TfscCSOSNIcms csosns[] = {csosn101, csosn102, csosn103, csosn201, csosn202, csosn203,
                                  csosn300, csosn400, csosn500, csosn900};
  for (TfscCSOSNIcms csosn : csosns) {
    TNFe n = NotaBase();
    // The issuer's regime goes with the code: a Simples Nacional issuer states the situation as a
    // CSOSN and not as a CST.
    n.Emit.CRT = crtSimplesNacional;
    TICMS& c = n.Det[0].Imposto.ICMS;
    c.CSOSN = csosn;
    c.pCredSN = rtl::Decimal::fromInt(2);
    // 2% credit on the base of 21 set below is 0.42.
    c.vCredICMSSN = C("0.42");
    c.vBC = rtl::Decimal::fromInt(21);
    TNFe b = IdaEVolta(n, CSOSNIcmsToStr(csosn));
    EXPECT_EQ(b.Det[0].Imposto.ICMS.CSOSN, csosn);
    // An item carries either a CSOSN or a CST, so reading a CSOSN group leaves the CST empty.
    EXPECT_EQ(b.Det[0].Imposto.ICMS.CST, cstVazio);
  }
}

TEST(NFeR, NFCeEProcessadaVoltamIguais) {
  TNFe n = NotaBase(65);
  // The note is written once before its QR code is made, in the same order as in the signing test;
  // IdaEVolta then writes it with the supplement.
  Escrever(n);
  QrCodeNFCe(n);
  TNFe b = IdaEVolta(n, "nfce");
  EXPECT_EQ(b.infNFeSupl, n.infNFeSupl);
  EXPECT_EQ(b.Dest.indIEDest, inNaoContribuinte);  // no dest group

  TNFe p = NotaBase();
  // Filling procNFe makes the writer put the note inside nfeProc, and IdaEVolta then validates it
  // against the schema of the processed note.
  p.procNFe.verAplic = "SP_NFE_PL009_V4";
  p.procNFe.chNFe = "35250311222333000181550010000010011123456781";
  p.procNFe.dhRecbto = Momento(2025, 3, 10, 10, 21, 0);
  p.procNFe.nProt = "135250000000001";
  p.procNFe.digVal = "oAXHsyAWA4fmg2eGq8wBq7SPAgA=";
  p.procNFe.cStat = 100;
  // The ampersand checks that the protocol's texts are escaped and decoded like those of the note.
  p.procNFe.xMotivo = "Autorizado o uso da NF-e & mais";
  p.procNFe.cMsg = 200;
  p.procNFe.xMsg = "Mensagem";
  TNFe q = IdaEVolta(p, "nfeProc");
  EXPECT_EQ(q.procNFe.nProt, "135250000000001");
  EXPECT_EQ(q.procNFe.dhRecbto, Momento(2025, 3, 10, 10, 21, 0));
  EXPECT_EQ(q.procNFe.xMotivo, "Autorizado o uso da NF-e & mais");
  EXPECT_EQ(q.procNFe.cMsg, 200);
}

// Reads a full note and then a sparse one into the same model. What the second text does not
// mention must be back at its default and not left over from the first.
TEST(NFeR, LeituraLimpaOModeloAntes) {
  TNFe n = NotaCompleta();
  n.procNFe.nProt = "135250000000001";
  n.procNFe.dhRecbto = Momento(2025, 3, 10, 10, 21, 0);
  const std::string completa = Escrever(n);
  TNFe base = NotaBase(65);
  // The base note comes with a signature; it is emptied so that the second reading has none and a
  // leftover from the first would show.
  base.signature = TSignature();
  const std::string simples = Escrever(base);

  TNFe m;
  m.SetXMLString(completa);
  // The first reading must have filled these fields, or the checks for emptiness below would prove
  // nothing.
  ASSERT_FALSE(m.Cobr.Dup.empty());
  ASSERT_FALSE(m.Transp.Transporta.xNome.empty());
  m.SetXMLString(simples);
  EXPECT_TRUE(m.Cobr.Dup.empty());
  EXPECT_TRUE(m.Cobr.Fat.nFat.empty());
  EXPECT_TRUE(m.Transp.Transporta.xNome.empty());
  EXPECT_TRUE(m.Dest.CNPJCPF.empty());
  // Without a dest group the buyer counts as a non-contributor, the default that the reader sets.
  EXPECT_EQ(m.Dest.indIEDest, inNaoContribuinte);
  EXPECT_TRUE(m.procNFe.nProt.empty());
  EXPECT_TRUE(m.exporta.UFSaidaPais.empty());
  EXPECT_TRUE(m.cana.fordia.empty());
  EXPECT_TRUE(m.signature.DigestValue.empty());
  // One item and not the complete note's items plus one: the list is replaced, not extended.
  EXPECT_EQ(m.Det.Count(), 1u);
}

TEST(NFeR, EntidadesSaoDecodificadasUmaVez) {
  TNFe n = NotaBase();
  // In the model this is the literal text with "&lt;" in it, so the writer must escape its
  // ampersand to "&amp;lt;". One decoding gives the text back; a second would turn it into "A <
  // B".
  n.Det[0].Prod.xProd = "A &lt; B";  // a text that itself holds an entity
  n.InfAdic.obsCont.New() = {"Nota", "x&amp;y"};
  const std::string xml = Escrever(n);
  EXPECT_NE(xml.find("<xProd>A &amp;lt; B</xProd>"), std::string::npos);
  TNFe b = Ler(xml);
  EXPECT_EQ(b.Det[0].Prod.xProd, "A &lt; B");
  EXPECT_EQ(b.InfAdic.obsCont[0].xTexto, "x&amp;y");
}

TEST(NFeR, FaltaDeIdOuVersaoLevantaErro) {
  TNFe m;
  // The Id has its "NFe" prefix but no digits after it, which is refused just as a missing version
  // is in the next case.
  EXPECT_THROW(m.SetXMLString("<NFe><infNFe versao=\"4.00\" Id=\"NFe\"></infNFe></NFe>"),
               ERUDaException);
  EXPECT_THROW(m.SetXMLString("<NFe><infNFe Id=\"NFe3525\"></infNFe></NFe>"), ERUDaException);
  // The model that two failed readings went through can be read into again. The version alone may
  // have a comma as its decimal mark here; the decimal fields refuse one, as a later test shows.
  m.SetXMLString("<NFe><infNFe versao=\"4,00\" Id=\"NFe3525\"><ide><cNF>0</cNF></ide></infNFe></NFe>");
  EXPECT_EQ(m.infNFe.Versao(), 4.0);
  // A cNF of 0 in the XML is stored as -2, so code that uses the field must not expect to find the
  // zero.
  EXPECT_EQ(m.Ide.cNF, -2);
  // An absent indPag gives ipNenhum and not one of the payment conditions.
  EXPECT_EQ(m.Ide.indPag, ipNenhum);
}

TEST(NFeR, ItensPeloAtributoEGruposPeloNomeExato) {
  const std::string inicio =
      "<NFe><infNFe versao=\"4.00\" Id=\"NFe3525\"><ide><cUF>35</cUF></ide>"
      "<EMIT><xNome>NAO LIDO</xNome></EMIT><dest><XNOME>LIDO</XNOME></dest>";
  const std::string itens =
      "<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"
      "<det nItem=\"2\"><prod><cProd>B</cProd></prod></det>"
      "<det nItem=\"5\"><prod><cProd>C</cProd></prod></det>";
  // The item numbers are 1, 2 and 5: the gap is accepted, and the third item keeps the number of
  // its attribute and not its position.
  TNFe m = Ler(inicio + itens + "<total></total></infNFe></NFe>");
  ASSERT_EQ(m.Det.Count(), 3u);
  EXPECT_EQ(m.Det[2].Prod.nItem, 5);
  EXPECT_EQ(m.Det[2].Prod.cProd, "C");
  EXPECT_EQ(m.Dest.xNome, "LIDO");  // field tags in any case
  EXPECT_TRUE(m.Emit.xNome.empty());  // group tags only as written
  EXPECT_EQ(Ler(inicio + itens + "</infNFe></NFe>").Det.Count(), 3u);  // items are elements, total or not
  // An item number that is not a number stops the reading; it is not replaced by the item's
  // position.
  EXPECT_THROW(Ler(inicio + "<det nItem=\"x\"><prod></prod></det><total/></infNFe></NFe>"),
               EConvertError);
}

// ---- older layouts, written by hand ------------------------------------------------

const char* const kNota200 =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe35100211222333000181550010000000151000000158\" versao=\"2.00\">"
    "<ide><cUF>35</cUF><cNF>00000015</cNF><natOp>VENDA</natOp><indPag>1</indPag><mod>55</mod><serie>1</serie>"
    "<nNF>15</nNF><dEmi>2010-02-03</dEmi><dSaiEnt>2010-02-04</dSaiEnt><hSaiEnt>08:30:00</hSaiEnt><tpNF>1</tpNF>"
    "<cMunFG>3550308</cMunFG><NFref><refNF><cUF>35</cUF><AAMM>1001</AAMM><CNPJ>11222333000181</CNPJ><mod>01</mod>"
    "<serie>1</serie><nNF>9</nNF></refNF></NFref><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>8</cDV><tpAmb>2</tpAmb>"
    "<finNFe>1</finNFe><procEmi>0</procEmi><verProc>2.0</verProc></ide>"
    "<emit><CNPJ>11222333000181</CNPJ><xNome>EMPRESA ANTIGA</xNome><enderEmit><xLgr>RUA</xLgr><nro>1</nro>"
    "<xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP></enderEmit>"
    "<IE>ISENTO</IE><CRT>1</CRT></emit>"
    "<dest><CNPJ>11444777000161</CNPJ><xNome>CLIENTE &amp;amp; FILHOS</xNome><enderDest><xLgr>AV</xLgr><nro>2</nro>"
    "<xBairro>B</xBairro><cMun>3304557</cMun><xMun>RIO DE JANEIRO</xMun><UF>RJ</UF></enderDest><IE></IE></dest>"
    "<det nItem=\"1\"><prod><cProd>A1</cProd><cEAN></cEAN><xProd>PNEU 175/70</xProd><NCM>40111000</NCM><CFOP>6102</CFOP>"
    "<uCom>UN</uCom><qCom>4.0000</qCom><vUnCom>250.5000</vUnCom><vProd>1002.00</vProd><cEANTrib></cEANTrib>"
    "<uTrib>UN</uTrib><qTrib>4.0000</qTrib><vUnTrib>250.5000</vUnTrib><indTot>1</indTot></prod>"
    "<imposto><ICMS><ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>1.25</pCredSN><vCredICMSSN>12.53</vCredICMSSN>"
    "</ICMSSN101></ICMS><PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"
    "</imposto></det>"
    "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vBCST>0.00</vBCST><vST>0.00</vST><vProd>1002.00</vProd>"
    "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI><vPIS>0.00</vPIS>"
    "<vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>1002.00</vNF></ICMSTot></total>"
    "<transp><modFrete>1</modFrete><vol><qVol>4</qVol><esp>PNEU</esp></vol></transp>"
    "<cobr><dup><nDup>1</nDup><dVenc>2010-03-03</dVenc><vDup>501.00</vDup></dup><dup><nDup>2</nDup>"
    "<dVenc>2010-04-03</dVenc><vDup>501.00</vDup></dup></cobr>"
    "<infAdic><infCpl>DOCUMENTO EMITIDO POR ME OU EPP</infCpl></infAdic>"
    "<exporta><UFEmbarq>SP</UFEmbarq><xLocEmbarq>SANTOS</xLocEmbarq></exporta>"
    "</infNFe></NFe>";

TEST(NFeR, LeNotaDoLeiaute200) {
  TNFe m;
  m.pag.New().vPag = rtl::Decimal::fromInt(7);  // nothing read below 3.00 touches the payments
  // Here the reader is used directly: it is bound to m, takes its text from Leitor.Arquivo and
  // fills m when LerXml is called.
  TNFeR r(m);
  r.Leitor.Arquivo = kNota200;
  ASSERT_TRUE(r.LerXml());
  // The model was cleared first, so the earlier payment is gone with it.
  EXPECT_TRUE(m.pag.empty());
  EXPECT_EQ(m.infNFe.Versao(), 2.0);
  EXPECT_EQ(m.Ide.indPag, ipPrazo);
  EXPECT_EQ(m.Ide.dEmi, Momento(2010, 2, 3));
  EXPECT_EQ(m.Ide.dSaiEnt, Momento(2010, 2, 4));
  // Layout 2.00 has the departure time in an element of its own, so just the time part is
  // compared.
  EXPECT_EQ(m.Ide.hSaiEnt.time, (rtl::Time{8, 30, 0, 0}));
  EXPECT_EQ(m.Ide.tpAmb, taHomologacao);
  ASSERT_EQ(m.Ide.NFref.Count(), 1u);
  EXPECT_EQ(m.Ide.NFref[0].RefNF.nNF, 9);
  // The model is the text "01" in the XML and the number 1 in the note.
  EXPECT_EQ(m.Ide.NFref[0].RefNF.modelo, 1);
  // A reference to a paper note leaves the fiscal printer's part of the same entry at its empty
  // value.
  EXPECT_EQ(m.Ide.NFref[0].RefECF.modelo, ECFModRefVazio);
  EXPECT_EQ(m.Emit.CRT, crtSimplesNacional);
  // The issuer's address in the text has neither cPais nor xPais; the reader supplies 1058 and
  // BRASIL.
  EXPECT_EQ(m.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(m.Emit.EnderEmit.xPais, "BRASIL");
  // The text has "&amp;amp;", which one decoding turns into "&amp;".
  EXPECT_EQ(m.Dest.xNome, "CLIENTE &amp; FILHOS");
  EXPECT_EQ(m.Dest.EnderDest.UF, "RJ");
  ASSERT_EQ(m.Det.Count(), 1u);
  const TDetCollectionItem& d = m.Det[0];
  EXPECT_EQ(d.Prod.qCom, rtl::Decimal::fromInt(4));
  // 250.5000 and 250.5 are the same value; the trailing zeros are not kept in the model.
  EXPECT_EQ(d.Prod.vUnCom, *rtl::Decimal::parsePlain("250.5"));
  EXPECT_EQ(d.Prod.vProd, rtl::Decimal::fromInt(1002));
  EXPECT_EQ(d.Prod.IndTot, itSomaTotalNFe);
  EXPECT_EQ(d.Imposto.ICMS.CSOSN, csosn101);
  EXPECT_EQ(d.Imposto.ICMS.pCredSN, C("1.25"));
  EXPECT_EQ(d.Imposto.PIS.CST, pis07);
  EXPECT_EQ(m.Total.ICMSTot.vNF, rtl::Decimal::fromInt(1002));
  EXPECT_EQ(m.Transp.modFrete, mfContaDestinatario);
  ASSERT_EQ(m.Transp.Vol.Count(), 1u);
  EXPECT_EQ(m.Transp.Vol[0].qVol, 4);
  ASSERT_EQ(m.Cobr.Dup.Count(), 2u);
  // Checks the second instalment, which shows that each dup became an entry of its own and did not
  // overwrite the first.
  EXPECT_EQ(m.Cobr.Dup[1].dVenc, Momento(2010, 4, 3));
  EXPECT_EQ(m.InfAdic.infCpl, "DOCUMENTO EMITIDO POR ME OU EPP");
  EXPECT_EQ(m.exporta.UFembarq, "SP");
  EXPECT_EQ(m.exporta.xLocEmbarq, "SANTOS");

  // Written again in its own layout, it keeps the fields of 2.00.
  const std::string xml = Escrever(m);
  // The date of issue, the date of departure and the time stay three elements, where the 3.10 note
  // below has a single dhEmi with date, time and offset.
  EXPECT_NE(xml.find("<dEmi>2010-02-03</dEmi><dSaiEnt>2010-02-04</dSaiEnt><hSaiEnt>08:30:00</hSaiEnt>"),
            std::string::npos);
  // In 2.00 the references stand right after cMunFG, in the middle of ide, and the writer has to
  // keep that place.
  EXPECT_NE(xml.find("<cMunFG>3550308</cMunFG><NFref><refNF>"), std::string::npos);
}

const char* const kNota310 =
    "<nfeProc versao=\"3.10\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
    "<infNFe versao=\"3.10\" Id=\"NFe35170711222333000181650010000001231000001236\">"
    "<ide><cUF>35</cUF><cNF>00000123</cNF><natOp>VENDA</natOp><indPag>0</indPag><mod>65</mod><serie>1</serie>"
    "<nNF>123</nNF><dhEmi>2017-07-14T10:20:30-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
    "<tpImp>4</tpImp><tpEmis>1</tpEmis><cDV>6</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal>"
    "<indPres>1</indPres><procEmi>0</procEmi><verProc>3.1</verProc></ide>"
    "<emit><CNPJ>11222333000181</CNPJ><xNome>LOJA</xNome><enderEmit><xLgr>RUA</xLgr><nro>1</nro><xBairro>C</xBairro>"
    "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>"
    "</enderEmit><IE>110042490114</IE><CRT>3</CRT></emit>"
    "<dest><CPF>11144477735</CPF><indIEDest>9</indIEDest></dest>"
    "<det nItem=\"1\"><prod><cProd>1</cProd><cEAN/><xProd>OLEO 5W30</xProd><NCM>27101932</NCM><CFOP>5405</CFOP>"
    "<uCom>LT</uCom><qCom>1.0000</qCom><vUnCom>39.9000000000</vUnCom><vProd>39.90</vProd><cEANTrib/><uTrib>LT</uTrib>"
    "<qTrib>1.0000</qTrib><vUnTrib>39.9000000000</vUnTrib><indTot>1</indTot></prod>"
    "<imposto><vTotTrib>12.50</vTotTrib><ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>0.00</vBCSTRet>"
    "<vICMSSTRet>0.00</vICMSSTRet></ICMS60></ICMS><PIS><PISNT><CST>04</CST></PISNT></PIS><COFINS><COFINSNT><CST>04</CST>"
    "</COFINSNT></COFINS></imposto></det>"
    "<det nItem=\"2\"><prod><cProd>2</cProd><cEAN/><xProd>FILTRO\r\nDE OLEO</xProd><NCM>84212300</NCM><CFOP>5102</CFOP>"
    "<uCom>UN</uCom><qCom>1.0000</qCom><vUnCom>20.1000000000</vUnCom><vProd>20.10</vProd><cEANTrib/><uTrib>UN</uTrib>"
    "<qTrib>1.0000</qTrib><vUnTrib>20.1000000000</vUnTrib><indTot>1</indTot></prod>"
    "<imposto><ICMS><ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>1.00</vBCSTRet><vICMSSTRet>0.18</vICMSSTRet>"
    "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMSST></ICMS></imposto></det>"
    "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vBCST>0.00</vBCST><vST>0.00</vST>"
    "<vProd>60.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
    "<vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>60.00</vNF><vTotTrib>12.50</vTotTrib></ICMSTot>"
    "</total><transp><modFrete>9</modFrete></transp>"
    "<pag><tPag>01</tPag><vPag>50.00</vPag></pag><pag><tPag>03</tPag><vPag>10.00</vPag><card><CNPJ>11222333000181</CNPJ>"
    "<tBand>01</tBand><cAut>123</cAut></card></pag></infNFe>"
    "<infNFeSupl><qrCode><![CDATA[https://nfce.exemplo/qrcode?chNFe=35170711222333000181650010000001231000001236&nVersao=100]]></qrCode></infNFeSupl>"
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo><Reference URI=\"#NFe35170711222333000181650010000001231000001236\">"
    "<DigestValue>ZGlnZXN0</DigestValue></Reference></SignedInfo><SignatureValue>c2ln</SignatureValue><KeyInfo><X509Data>"
    "<X509Certificate>Y2VydA==</X509Certificate></X509Data></KeyInfo></Signature></NFe>"
    "<protNFe versao=\"3.10\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFCE_PL_008i2</verAplic>"
    "<chNFe>35170711222333000181650010000001231000001236</chNFe><dhRecbto>2017-07-14T10:20:35-03:00</dhRecbto>"
    "<nProt>135170000000123</nProt><digVal>ZGlnZXN0</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
    "</infProt></protNFe></nfeProc>";

TEST(NFeR, LeNFCeProcessadaDoLeiaute310) {
  // The text is an authorised note, so the reader has to find the NFe inside nfeProc and the
  // protocol beside it.
  TNFe m = Ler(kNota310);
  EXPECT_EQ(m.infNFe.Versao(), 3.10);
  EXPECT_EQ(m.Ide.modelo, 65);
  // The clock time is taken as written beside its -03:00 offset: 10:20:30 is not moved to UTC.
  EXPECT_EQ(m.Ide.dEmi, Momento(2017, 7, 14, 10, 20, 30));
  EXPECT_EQ(m.Ide.indFinal, cfConsumidorFinal);
  EXPECT_EQ(m.Dest.CNPJCPF, "11144477735");
  EXPECT_EQ(m.Dest.indIEDest, inNaoContribuinte);
  ASSERT_EQ(m.Det.Count(), 2u);
  EXPECT_EQ(m.Det[0].Imposto.ICMS.CST, cst60);
  EXPECT_EQ(m.Det[0].Imposto.vTotTrib, C("12.5"));
  EXPECT_EQ(m.Det[1].Prod.xProd, "FILTRO\nDE OLEO");  // an XML line end is one line feed
  // The CST in the text is 41, but it stands in the ICMSST group. The group's name, and not the
  // number alone, separates cstRep41 from cst41.
  EXPECT_EQ(m.Det[1].Imposto.ICMS.CST, cstRep41);
  EXPECT_EQ(m.Det[1].Imposto.ICMS.vICMSSTRet, C("0.18"));
  // In 3.10 each pag element is one payment, so two of them make two entries; in 4.00 the payments
  // are detPag elements inside one pag.
  ASSERT_EQ(m.pag.Count(), 2u);
  EXPECT_EQ(m.pag[1].tPag, fpCartaoCredito);
  EXPECT_EQ(m.pag[1].tBand, bcVisa);
  EXPECT_EQ(m.pag[1].cAut, "123");
  // The first payment has no card group, so its integration type stays at "not informed".
  EXPECT_EQ(m.pag[0].tpIntegra, tiNaoInformado);
  // The address stands in a CDATA section, where the ampersand is plain text; it must come back
  // without being taken for an entity.
  EXPECT_EQ(m.infNFeSupl.qrCode,
            "https://nfce.exemplo/qrcode?chNFe=35170711222333000181650010000001231000001236&nVersao=100");
  EXPECT_EQ(m.signature.URI, "#NFe35170711222333000181650010000001231000001236");
  EXPECT_EQ(m.signature.X509Certificate, "Y2VydA==");
  EXPECT_EQ(m.procNFe.nProt, "135170000000123");
  EXPECT_EQ(m.procNFe.cStat, 100);
  // The protocol's time is five seconds after the issue time, so a mix-up of the two would show.
  EXPECT_EQ(m.procNFe.dhRecbto, Momento(2017, 7, 14, 10, 20, 35));
}

}  // namespace
}  // namespace fiscal

namespace fiscal {
namespace {

using namespace teste;

// Replaces the first occurrence. A text that is not found fails the test, because the case would
// otherwise run on unchanged XML; the input is then returned as it came.
std::string Trocado(std::string x, const std::string& de, const std::string& para) {
  const auto p = x.find(de);
  EXPECT_NE(p, std::string::npos) << de;
  if (p != std::string::npos) x.replace(p, de.size(), para);
  return x;
}

// A value that is there and cannot be converted stops the reading with its path; the
// model never gets a zero or stray digits in its place.
TEST(NFeR, ValorInconversivelEErroComOCaminho) {
  TNFe n = NotaBase();
  // The valid text is written once and each case changes one value in it, so an error can come
  // from that value alone.
  const std::string xml = Escrever(n);
  // Each row holds a text of the valid note, its replacement and the path that the error must
  // name. Several rows have one decimal too many: 21.005 has three where vNF takes two, 2.00001
  // five where qCom takes four, and 10.50000000001 eleven where vUnCom takes ten.
  const struct {
    std::string de, para, caminho;
  } casos[] = {
      {"<nNF>1001</nNF>", "<nNF>10x0-1</nNF>", "/NFe/infNFe/ide/nNF"},
      {"<qCom>2.0000</qCom>", "<qCom>1e400</qCom>", "/NFe/infNFe/det/prod/qCom"},
      {"<qCom>2.0000</qCom>", "<qCom>2e0</qCom>", "/NFe/infNFe/det/prod/qCom"},  // no exponent in a field
      {"<vNF>21.00</vNF>", "<vNF>123456789012345678901234567890.00</vNF>", "/NFe/infNFe/total/ICMSTot/vNF"},
      {"<vUnCom>10.5000000000</vUnCom>", "<vUnCom>1e400</vUnCom>", "/NFe/infNFe/det/prod/vUnCom"},
      // A decimal field is the schema's form: digits, a point and the places it allows.
      {"<vNF>21.00</vNF>", "<vNF></vNF>", "/NFe/infNFe/total/ICMSTot/vNF"},
      {"<vNF>21.00</vNF>", "<vNF>1,500</vNF>", "/NFe/infNFe/total/ICMSTot/vNF"},
      {"<vNF>21.00</vNF>", "<vNF>1.500,00</vNF>", "/NFe/infNFe/total/ICMSTot/vNF"},
      {"<vNF>21.00</vNF>", "<vNF>21.005</vNF>", "/NFe/infNFe/total/ICMSTot/vNF"},
      {"<vNF>21.00</vNF>", "<vNF>-21.00</vNF>", "/NFe/infNFe/total/ICMSTot/vNF"},
      {"<vNF>21.00</vNF>", "<vNF>21.</vNF>", "/NFe/infNFe/total/ICMSTot/vNF"},
      {"<qCom>2.0000</qCom>", "<qCom>2.00001</qCom>", "/NFe/infNFe/det/prod/qCom"},
      {"<vUnCom>10.5000000000</vUnCom>", "<vUnCom>10.50000000001</vUnCom>", "/NFe/infNFe/det/prod/vUnCom"},
      {"<dhEmi>2025-03-10T10:20:30-03:00</dhEmi>", "<dhEmi>2025-03-10T10:20:30-3</dhEmi>", "/NFe/infNFe/ide/dhEmi"},
      {"<det nItem=\"1\">", "<det nItem=\"1a\">", "/NFe/infNFe/det/@nItem"},
  };
  for (const auto& c : casos) {
    try {
      // If the value is accepted, the next line records a failure and the loop goes on to the
      // remaining cases. An exception of another type is not caught here and fails the test.
      Ler(Trocado(xml, c.de, c.para));
      ADD_FAILURE() << c.para << " was read";
    } catch (const EConvertError& e) {
      EXPECT_NE(std::string(e.what()).find(c.caminho), std::string::npos) << e.what();
    }
  }
}

// A prefixed signature is the note's signature; one of the protocol is not.
TEST(NFeR, AssinaturaComPrefixoEDaNotaSo) {
  TNFe n = NotaBase();
  std::string xml = Escrever(n);
  std::string prefixada = xml;
  // Gives the names of the signature block the prefix ns1 by editing the text, so the input
  // differs from the writer's form while its content stays the same.
  for (const char* t : {"Signature", "SignedInfo", "CanonicalizationMethod", "SignatureMethod", "Reference",
                        "Transforms", "Transform", "DigestMethod", "DigestValue", "SignatureValue", "KeyInfo",
                        "X509Data", "X509Certificate"}) {
    // The three forms are an opening tag without attributes, one with attributes and a closing
    // tag. The character after the name is part of the match, so "Signature" does not also hit
    // "SignatureValue", nor "Transform" hit "Transforms".
    for (const std::string de : {std::string("<") + t + ">", std::string("<") + t + " ", std::string("</") + t + ">"}) {
      std::string para = de;
      // The prefix goes after "<" or after "</": "<Reference " becomes "<ns1:Reference " and
      // "</Reference>" becomes "</ns1:Reference>".
      para.insert(de[1] == '/' ? 2 : 1, "ns1:");
      // The search goes on behind the text just inserted, so a replaced tag is not looked at
      // again.
      for (auto p = prefixada.find(de); p != std::string::npos; p = prefixada.find(de, p + para.size()))
        prefixada.replace(p, de.size(), para);
    }
  }
  // The default namespace declaration has to become one for ns1, or the new prefix would be bound
  // to nothing.
  prefixada = Trocado(prefixada, "<ns1:Signature xmlns=", "<ns1:Signature xmlns:ns1=");
  const TNFe b = Ler(prefixada);
  EXPECT_EQ(b.signature, n.signature);
  EXPECT_EQ(b.signature.URI, "#" + b.infNFe.ID);
  EXPECT_TRUE(b.AvisosLeitura.empty()) << Juntar(b.AvisosLeitura);
  // b is const and the writer needs a note it may change, so a copy is written.
  TNFe c = b;
  // The prefix is not kept: the writer uses its own form, which makes the result equal to the
  // first text.
  EXPECT_EQ(Escrever(c), xml);  // written again with its signature

  // Without one of its own, the note has no signature, whatever the protocol carries.
  const std::string semAssinatura = xml.substr(0, xml.find("<Signature")) + "</NFe>";
  // The text cut at "<Signature" has lost its closing tag, hence the "</NFe>" added by hand. The
  // signature left in the document is inside protNFe and signs the protocol.
  const TNFe d = Ler("<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">" + semAssinatura +
                     "<protNFe versao=\"4.00\"><infProt Id=\"ID135250000000001\"><nProt>135250000000001</nProt>"
                     "</infProt><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignatureValue>QQ==</SignatureValue>"
                     "</Signature></protNFe></nfeProc>");
  EXPECT_TRUE(d.signature.SignatureValue.empty());
  // The protocol itself was read, so the empty signature above does not come from a protocol that
  // was skipped.
  EXPECT_EQ(d.procNFe.Id, "ID135250000000001");
}

// The protocol's Id comes back as read; an Id that disagrees with the note's fields is
// reported, with the fields it disagrees with.
TEST(NFeR, IdDoProtocoloMantidoEIdDivergenteAvisado) {
  TNFe p = NotaBase();
  p.procNFe.chNFe = "35250311222333000181550010000010011123456781";
  p.procNFe.dhRecbto = Momento(2025, 3, 10, 10, 21, 0);
  p.procNFe.nProt = "135250000000001";
  p.procNFe.Id = "ID135250000000001";
  p.procNFe.cStat = 100;
  const std::string xml = Escrever(p);
  EXPECT_NE(xml.find("<infProt Id=\"ID135250000000001\">"), std::string::npos);
  TNFe b = Ler(xml);
  EXPECT_EQ(b.procNFe.Id, "ID135250000000001");
  // The Id agrees with the fields it is made from, so the reader has nothing to report; this is
  // the counterpart of the altered note below.
  EXPECT_TRUE(b.AvisosLeitura.empty()) << Juntar(b.AvisosLeitura);
  EXPECT_EQ(Escrever(b), xml);

  // Just nNF is changed and the Id stays, so they disagree in one field. The reading still
  // succeeds, with one warning that names this field.
  TNFe c = Ler(Trocado(xml, "<nNF>1001</nNF>", "<nNF>1002</nNF>"));
  ASSERT_EQ(c.AvisosLeitura.size(), 1u);
  EXPECT_NE(c.AvisosLeitura[0].find("não confere com os campos: nNF"), std::string::npos) << c.AvisosLeitura[0];

  // Written again, the agreeing note raises nothing; the other is keyed from its fields
  // and the writer says so, naming the Id it had.
  std::vector<std::string> alertas;
  Escrever(b, &alertas);
  EXPECT_TRUE(alertas.empty()) << Juntar(alertas);
  // Kept before writing, because the writer replaces the Id with the key made from the fields.
  const std::string idLido = c.infNFe.ID;
  TNFeW w(c);
  // GerarXml returns false because of the alert, yet the text is produced and is checked below.
  EXPECT_FALSE(w.GerarXml());
  ASSERT_EQ(w.Gerador.ListaDeAlertas.size(), 1u) << Juntar(w.Gerador.ListaDeAlertas);
  EXPECT_NE(w.Gerador.ListaDeAlertas[0].find("ID:A03/Id"), std::string::npos) << w.Gerador.ListaDeAlertas[0];
  EXPECT_NE(w.Gerador.ListaDeAlertas[0].find("(" + idLido + ") não confere"), std::string::npos)
      << w.Gerador.ListaDeAlertas[0];
  // The alert names both keys: the one read, in parentheses above, and the new one that the model
  // now holds.
  EXPECT_NE(w.Gerador.ListaDeAlertas[0].find("chave " + c.infNFe.ID), std::string::npos);
  EXPECT_NE(c.infNFe.ID, idLido);
  // After "NFe", the key has 25 digits of state, year and month, CNPJ, model and series, so the
  // number starts at index 3 + 25 = 28 and takes nine digits: 1002 becomes 000001002.
  EXPECT_EQ(c.infNFe.ID.substr(28, 9), "000001002");
  // Making a new key for the note does not touch the Id of its protocol, which is written as it
  // was read.
  EXPECT_NE(w.Gerador.ArquivoFormatoXML.find("<infProt Id=\"ID135250000000001\">"), std::string::npos);
  // Cleared on purpose, the Id is made anew without a word.
  c.infNFe.ID.clear();
  Escrever(c, &alertas);
  EXPECT_TRUE(alertas.empty()) << Juntar(alertas);
}

}  // namespace
}  // namespace fiscal
