/*
 * Exercises both directions of the document distribution service without a network. Requests are
 * filled field by field, turned into XML and searched for the query group that was chosen. Answers
 * are assembled from sample documents, each compressed, encoded and wrapped with its sequence
 * number and schema name, then read back into one record per document. The sample values differ
 * between neighbouring groups, so a value taken from the wrong group shows up as a mismatch.
 */
#include <gtest/gtest.h>

#include "fiscal/base/fscUtil.h"
#include "fiscal/nfe/DistDFeInt.h"
#include "fiscal/nfe/Gzip.h"
#include "fiscal/util/Criptografia.h"

namespace {
using namespace fiscal;

// Plain sample data for the documents being read. The request test generates its key instead,
// because the request writer verifies the check digit.
const std::string kChave = "35250311222333000181550010000000041000000047";

// The check digit comes from the same library that verifies it, so the request writer has nothing
// to alert about.
std::string ChaveValida() {
  return GerarChaveAcesso(35, rtl::DateTime{{2025, 3, 11}, {}}, "11222333000181", 1, 4, 1, 12345678, 55);
}

// Compression comes first and Base64 second; the reader has to undo them in the opposite order.
std::string Zip(const std::string& xml) { return Base64Encode(GzipCompactar(xml)); }

// The content goes in exactly as given, which lets a test pass text that is not Base64 and so
// stand in for a damaged document.
std::string DocZip(const std::string& nsu, const std::string& schema, const std::string& conteudo) {
  return "<docZip NSU=\"" + nsu + "\" schema=\"" + schema + "\">" + conteudo + "</docZip>";
}

// The status and both sequence numbers are fixed, whatever documents are passed, so they say
// nothing about how many documents the batch holds.
std::string Resposta(const std::string& docs) {
  return "<retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><tpAmb>2</tpAmb>"
         "<verAplic>AN_1.0</verAplic><cStat>138</cStat><xMotivo>Documento localizado</xMotivo>"
         "<dhResp>2025-03-11T10:00:00-03:00</dhResp><ultNSU>000000000000130</ultNSU>"
         "<maxNSU>000000000000140</maxNSU><loteDistDFeInt>" + docs + "</loteDistDFeInt></retDistDFeInt>";
}

TEST(DistDFeIntPedido, ConsultaNsuEChave) {
  const std::string chave = ChaveValida();
  std::string errada = chave;
  // Changes just the check digit, wrapping 9 to 0, so the key keeps its length and stays numeric:
  // a final 4 becomes 5. One check digit fits the other 43 digits, so the new one must be wrong.
  errada.back() = errada.back() == '9' ? '0' : static_cast<char>(errada.back() + 1);
  struct Caso {
    std::string ultNSU, nsu, chave, cnpjcpf;
    std::string esperado;   // what the request holds
    std::string ausente;    // what it must not hold
    bool alerta;
  };
  // One query group is written per request. The second row fills both the number and the key, and
  // the number wins. Sequence numbers are padded to 15 digits, so 123 becomes 000000000000123; one
  // of 16 digits does not fit and is written as zeros, like text that is no number. The taxpayer's
  // digits choose the element: 11 digits under a mask give CPF, and the ten digits of the last row
  // are padded to an 11-digit CPF.
  const Caso casos[] = {
      {"123", "", "", "11222333000181", "<distNSU><ultNSU>000000000000123</ultNSU></distNSU>", "consNSU", false},
      {"", "77", chave, "11222333000181", "<consNSU><NSU>000000000000077</NSU></consNSU>", "consChNFe", false},
      // A sequence number that is not a number asks from the start.
      {"12a", "", "", "11222333000181", "<ultNSU>000000000000000</ultNSU>", "12a", false},
      {"", "1234567890123456", "", "11222333000181", "<NSU>000000000000000</NSU>", "1234567890123456", false},
      {"", "", chave, "123.456.789-09", "<consChNFe><chNFe>" + chave + "</chNFe></consChNFe>", "CNPJ", false},
      // A key whose check digit fails is still written, with the writer's alert.
      {"", "", errada, "11222333000181", "<chNFe>" + errada + "</chNFe>", "distNSU", true},
      {"", "", "", "1234567890", "<CPF>01234567890</CPF>", "cUFAutor", false},
  };
  for (const Caso& c : casos) {
    // A new request for each row keeps fields and alerts of the previous row from leaking into
    // this one.
    TDistDFeInt p;
    p.ultNSU = c.ultNSU;
    p.NSU = c.nsu;
    p.Chave = c.chave;
    p.CNPJCPF = c.cnpjcpf;
    const std::string xml = p.GerarXML();
    EXPECT_NE(xml.find(c.esperado), std::string::npos) << xml;
    EXPECT_EQ(xml.find(c.ausente), std::string::npos) << xml;
    if (c.alerta) {
      // The size is asserted first because the next line indexes the list.
      ASSERT_EQ(p.Alertas.size(), 1u) << xml;
      EXPECT_EQ(p.Alertas[0], "Chave do DFe inválida");
    } else {
      EXPECT_TRUE(p.Alertas.empty()) << xml;
    }
  }
}

// Each document is read into the record of its kind; one that is damaged is named and the
// documents after it are read all the same.
TEST(DistDFeIntResposta, CadaDocumentoPeloSeuSchema) {
  // The name carries an accent and an escaped ampersand, so the reader must both keep the UTF-8
  // bytes and decode the entity. There is no XML declaration here, which matters for the stored
  // text checked below.
  const std::string resNFe =
      "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>" + kChave +
      "</chNFe><CNPJ>99888777000100</CNPJ><xNome>Pães &amp; Doces Ltda</xNome><IE>123456789</IE>"
      "<dhEmi>2025-03-10T09:30:00-03:00</dhEmi><tpNF>1</tpNF><vNF>1234.56</vNF><digVal>abc=</digVal>"
      "<dhRecbto>2025-03-10T09:31:00-03:00</dhRecbto><nProt>135250000000001</nProt><cSitNFe>3</cSitNFe></resNFe>";
  // The author is given as a CPF rather than a CNPJ; both land in the same CNPJCPF field.
  const std::string resEvento =
      "<resEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><cOrgao>35</cOrgao>"
      "<CPF>12345678909</CPF><chNFe>" + kChave + "</chNFe><dhEvento>2025-03-10T11:00:00-03:00</dhEvento>"
      "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><xEvento>Cancelamento</xEvento>"
      "<dhRecbto>2025-03-10T11:01:00-03:00</dhRecbto><nProt>135250000000002</nProt></resEvento>";
  // Unlike the summaries, this one brings its own XML declaration, dates the note with dEmi (a
  // date without time) and has no chNFe element, so the key can come only from the Id. Issuer and
  // recipient both have CNPJ and xNome, and a reader that ignores the groups would mix them up.
  const std::string nfeProc =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
      "<NFe><infNFe Id=\"NFe" + kChave + "\" versao=\"4.00\"><ide><dEmi>2025-03-09</dEmi><tpNF>0</tpNF></ide>"
      "<emit><CNPJ>99888777000100</CNPJ><xNome>Fornecedor</xNome><IE>987</IE></emit>"
      "<dest><CNPJ>11222333000181</CNPJ><xNome>Nós</xNome></dest>"
      "<total><ICMSTot><vNF>50.10</vNF></ICMSTot></total></infNFe></NFe>"
      "<protNFe versao=\"4.00\"><infProt><digVal>xyz=</digVal><dhRecbto>2025-03-09T08:00:00-03:00</dhRecbto>"
      "<nProt>135250000000003</nProt><cStat>101</cStat></infProt></protNFe></nfeProc>";
  // Two infEvento elements are nested here, one in the request and one in the answer, repeating
  // the key, the type and the sequence. Their Id and time values differ, so each must be read from
  // its own parent.
  const std::string procEvento =
      "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><evento versao=\"1.00\">"
      "<infEvento Id=\"ID110110" + kChave + "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>99888777000100</CNPJ>"
      "<chNFe>" + kChave + "</chNFe><dhEvento>2025-03-10T12:00:00-03:00</dhEvento><tpEvento>110110</tpEvento>"
      "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
      "<descEvento>Carta de Correcao</descEvento><xCorrecao>Peso &lt;bruto&gt; 10 kg</xCorrecao></detEvento>"
      "</infEvento></evento><retEvento versao=\"1.00\"><infEvento Id=\"ID135250000000004\"><tpAmb>2</tpAmb>"
      "<verAplic>SP_1</verAplic><cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado</xMotivo>"
      "<chNFe>" + kChave + "</chNFe><tpEvento>110110</tpEvento><xEvento>Carta de Correção</xEvento>"
      "<nSeqEvento>1</nSeqEvento><CNPJDest>11222333000181</CNPJDest><dhRegEvento>2025-03-10T12:00:05-03:00"
      "</dhRegEvento><nProt>135250000000004</nProt></infEvento></retEvento></procEventoNFe>";
  TRetDistDFeInt r;
  // Two failures of different kinds sit between good documents: NSU 126 has sound content under an
  // unknown schema name, and NSU 127 has a known schema over content that cannot be decoded.
  // LerXml must still return true.
  ASSERT_TRUE(r.LerXml(Resposta(DocZip("000000000000125", "resNFe_v1.01.xsd", Zip(resNFe)) +
                                DocZip("000000000000126", "xyz_v1.00.xsd", Zip(resNFe)) +
                                DocZip("000000000000127", "resEvento_v1.01.xsd", "@@não é base64@@") +
                                DocZip("000000000000128", "resEvento_v1.01.xsd", Zip(resEvento)) +
                                DocZip("000000000000129", "procNFe_v4.00.xsd", Zip(nfeProc)) +
                                DocZip("000000000000130", "procEventoNFe_v1.00.xsd", Zip(procEvento)))));
  EXPECT_EQ(r.cStat, 138);
  EXPECT_EQ(r.maxNSU, "000000000000140");
  // Damaged documents keep their place in the list, so the fixed indexes below match the order of
  // the batch.
  ASSERT_EQ(r.docZip.size(), 6u);

  const TDocZip& a = r.docZip[0];
  EXPECT_EQ(a.schema, schresNFe);
  EXPECT_TRUE(a.Erro.empty()) << a.Erro;
  // rfind with position 0 tests for a prefix. The declaration was added by the reader, since the
  // summary was sent without one.
  EXPECT_EQ(a.XML.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><resNFe", 0), 0u) << a.XML;
  EXPECT_EQ(a.resDFe.chDFe, kChave);
  EXPECT_EQ(a.resDFe.CNPJCPF, "99888777000100");
  EXPECT_EQ(a.resDFe.xNome, "Pães & Doces Ltda");
  EXPECT_EQ(a.resDFe.IE, "123456789");
  // The time is kept as written, 09:30, with the -03:00 offset neither applied nor stored in the
  // value.
  EXPECT_EQ(a.resDFe.dhEmi, (rtl::DateTime{{2025, 3, 10}, {9, 30, 0}}));
  EXPECT_EQ(a.resDFe.tpNF, tnSaida);
  EXPECT_EQ(a.resDFe.vNF, *rtl::Decimal::parsePlain("1234.56"));
  EXPECT_EQ(a.resDFe.digVal, "abc=");
  EXPECT_EQ(a.resDFe.nProt, "135250000000001");
  EXPECT_EQ(a.resDFe.cSitDFe, snCancelado);

  // The name in quotes is the schema file name up to the underscore with "sch" in front:
  // xyz_v1.00.xsd gives schxyz.
  EXPECT_EQ(r.docZip[1].Erro, "Documento NSU 000000000000126 (xyz_v1.00.xsd): \"schxyz\" não é um valor TSchemaDFe válido.");
  // The content itself was sound, yet nothing of it is kept when the schema is unknown.
  EXPECT_TRUE(r.docZip[1].XML.empty());
  // Just the part that names the document is pinned; the reason after it is left free.
  EXPECT_EQ(r.docZip[2].Erro.rfind("Documento NSU 000000000000127 (resEvento_v1.01.xsd): ", 0), 0u) << r.docZip[2].Erro;
  EXPECT_TRUE(r.docZip[2].XML.empty());

  const TDocZip& e = r.docZip[3];
  EXPECT_TRUE(e.Erro.empty()) << e.Erro;
  EXPECT_EQ(e.schema, schresEvento);
  EXPECT_EQ(e.resEvento.cOrgao, 35);
  EXPECT_EQ(e.resEvento.CNPJCPF, "12345678909");
  EXPECT_EQ(e.resEvento.chDFe, kChave);
  EXPECT_EQ(e.resEvento.tpEvento, teCancelamento);
  EXPECT_EQ(e.resEvento.nSeqEvento, 1);
  EXPECT_EQ(e.resEvento.xEvento, "Cancelamento");
  // The receipt time, one minute after dhEvento, shows that the two dates are not swapped.
  EXPECT_EQ(e.resEvento.dhRecbto, (rtl::DateTime{{2025, 3, 10}, {11, 1, 0}}));
  EXPECT_EQ(e.resEvento.nProt, "135250000000002");

  // A processed note keeps the bytes it was sent with, and is read from its own groups.
  const TDocZip& n = r.docZip[4];
  EXPECT_TRUE(n.Erro.empty()) << n.Erro;
  EXPECT_EQ(n.schema, schprocNFe);
  // Compared whole: the text already had a declaration, so a second one must not be added.
  EXPECT_EQ(n.XML, nfeProc);
  // Taken from the Id of infNFe with its "NFe" prefix removed.
  EXPECT_EQ(n.resDFe.chDFe, kChave);
  // The issuer's number, not the recipient's 11222333000181.
  EXPECT_EQ(n.resDFe.CNPJCPF, "99888777000100");
  EXPECT_EQ(n.resDFe.xNome, "Fornecedor");
  EXPECT_EQ(n.resDFe.IE, "987");
  // A date without time is read as midnight.
  EXPECT_EQ(n.resDFe.dhEmi, (rtl::DateTime{{2025, 3, 9}, {}}));
  EXPECT_EQ(n.resDFe.tpNF, tnEntrada);
  EXPECT_EQ(n.resDFe.vNF, *rtl::Decimal::parsePlain("50.10"));
  EXPECT_EQ(n.resDFe.nProt, "135250000000003");
  // No cSitNFe exists in this document; the situation follows from status 101 in the protocol.
  EXPECT_EQ(n.resDFe.cSitDFe, snCancelado);

  const TDocZip& p = r.docZip[5];
  EXPECT_TRUE(p.Erro.empty()) << p.Erro;
  EXPECT_EQ(p.schema, schprocEventoNFe);
  EXPECT_EQ(p.XML.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe", 0), 0u) << p.XML;
  // The event's Id is kept whole, with its "ID" prefix, unlike the key read from a note.
  EXPECT_EQ(p.procEvento.Id, "ID110110" + kChave + "01");
  EXPECT_EQ(p.procEvento.CNPJ, "99888777000100");
  EXPECT_EQ(p.procEvento.chDFe, kChave);
  EXPECT_EQ(p.procEvento.tpEvento, teCCe);
  EXPECT_EQ(p.procEvento.nSeqEvento, 1);
  EXPECT_EQ(p.procEvento.verEvento, "1.00");
  EXPECT_EQ(p.procEvento.detEvento.descEvento, "Carta de Correcao");
  EXPECT_EQ(p.procEvento.detEvento.xCorrecao, "Peso <bruto> 10 kg");
  // The authority's answer, filled from the second infEvento.
  const auto& ret = p.procEvento.RetinfEvento;
  EXPECT_EQ(ret.Id, "ID135250000000004");
  EXPECT_EQ(ret.cStat, 135);
  // The accented text comes from the answer; the request's own description has no accents.
  EXPECT_EQ(ret.xEvento, "Carta de Correção");
  EXPECT_EQ(ret.CNPJDest, "11222333000181");
  // Five seconds later than dhEvento, so reading the wrong element would be noticed.
  EXPECT_EQ(ret.dhRegEvento, (rtl::DateTime{{2025, 3, 10}, {12, 0, 5}}));
  EXPECT_EQ(ret.nProt, "135250000000004");
}

TEST(DistDFeIntResposta, AverbacaoDeCTeComDoisItens) {
  // The key reaches the reader under chCTe rather than chNFe, and ends up in the same chDFe field.
  const std::string chCTe = "35250311222333000181570010000000011000000019";
  const std::string proc =
      "<procEventoCTe xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"3.00\"><eventoCTe><infEvento Id=\"ID110180" +
      chCTe + "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chCTe>" + chCTe +
      "</chCTe><dhEvento>2025-03-10T12:00:00-03:00</dhEvento><tpEvento>610130</tpEvento><nSeqEvento>1</nSeqEvento>"
      "<detEvento versao=\"3.00\"><evCTeAverbado><descEvento>Averbacao</descEvento>"
      "<itensAverbados><dhEmbarque>2025-03-01T10:00:00-03:00</dhEmbarque><dhAverbacao>2025-03-02T10:00:00-03:00"
      "</dhAverbacao><nDue>25BR0000000001</nDue><nItem>1</nItem><nItemDue>1</nItemDue><qItem>5</qItem>"
      "<motAlteracao>1</motAlteracao></itensAverbados><itensAverbados><dhEmbarque>2025-03-03T10:00:00-03:00"
      "</dhEmbarque><dhAverbacao>2025-03-04T10:00:00-03:00</dhAverbacao><nDue>25BR0000000002</nDue><nItem>2</nItem>"
      "<nItemDue>2</nItemDue><qItem>7</qItem><motAlteracao>2</motAlteracao></itensAverbados></evCTeAverbado>"
      "</detEvento></infEvento></eventoCTe></procEventoCTe>";
  // The reader is built for CTe here, while the other tests use the default constructor.
  TRetDistDFeInt r("CTe");
  ASSERT_TRUE(r.LerXml(Resposta(DocZip("000000000000131", "procEventoCTe_v3.00.xsd", Zip(proc)))));
  ASSERT_EQ(r.docZip.size(), 1u);
  const TDocZip& d = r.docZip[0];
  EXPECT_TRUE(d.Erro.empty()) << d.Erro;
  EXPECT_EQ(d.schema, schprocEventoCTe);
  EXPECT_EQ(d.procEvento.chDFe, chCTe);
  const auto& itens = d.procEvento.detEvento.itensAverbados;
  // The repeated itensAverbados group must give one entry per occurrence, in document order.
  ASSERT_EQ(itens.size(), 2u);
  EXPECT_EQ(itens[0].nDue, "25BR0000000001");
  EXPECT_EQ(itens[1].nDue, "25BR0000000002");
  // Quantities differ, 5 and 7, so copying the first item twice would fail.
  EXPECT_EQ(itens[1].qItem, 7);
  EXPECT_EQ(itens[1].dhAverbacao, (rtl::DateTime{{2025, 3, 4}, {10, 0, 0}}));
}

TEST(DistDFeIntResposta, SemDocumentosOuSemResposta) {
  TRetDistDFeInt r;
  // Neither the sequence numbers nor the batch element is present, and the answer still counts as
  // read, with an empty list.
  ASSERT_TRUE(r.LerXml("<retDistDFeInt versao=\"1.01\"><tpAmb>1</tpAmb><cStat>137</cStat>"
                       "<xMotivo>Nenhum documento localizado</xMotivo></retDistDFeInt>"));
  EXPECT_EQ(r.cStat, 137);
  EXPECT_EQ(r.tpAmb, taProducao);
  EXPECT_TRUE(r.docZip.empty());
  // Another root element is no answer at all, so the same reader returns false.
  EXPECT_FALSE(r.LerXml("<outra/>"));
}

}  // namespace
