/*
 * Feeds hand-built consultation answers to TRetConsSitNFe::LerXml and checks the fields it leaves
 * behind. Small builders make the protocol, event and old cancellation fragments, and Resposta
 * wraps them in the root element; no server or file is involved. Several tests seed the reader or
 * read twice with the same one, because what a reading clears or keeps matters as much as what it
 * extracts. The protocol survives an answer that yields none, while the cancellation record, the
 * receipt number and the events start afresh.
 */
#include <gtest/gtest.h>

#include "fiscal/nfe/ConsSitNFe.h"

namespace {
using namespace fiscal;

// All builders write this one key, so the expectations on chDFe, chNFE and the event Id can
// compare against it directly.
const std::string kChave = "35250112345678000195550010000090011000090010";
const std::string kNs = "http://www.portalfiscal.inf.br/nfe";

// The status here is the protocol's own and is independent of the answer's: the 217 case wraps a
// protocol that says 100. The fragment declares no namespace and takes the default one from the
// root that Resposta writes.
std::string Protocolo(const std::string& nProt, int cStat) {
  return "<protNFe versao=\"4.00\"><infProt Id=\"ID" + nProt + "\"><tpAmb>2</tpAmb><verAplic>SP-PROT</verAplic><chNFe>" +
         kChave + "</chNFe><dhRecbto>2025-01-10T10:00:00-03:00</dhRecbto><nProt>" + nProt +
         "</nProt><digVal>Zm9vYmFy</digVal><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>Motivo " +
         std::to_string(cStat) + "</xMotivo></infProt></protNFe>";
}

// A cancellation event as the authority keeps it: the signed request and its result.
std::string ProcEventoCancelamento(const std::string& justificativa, const std::string& nProtEvento) {
  // The Id joins the event type 110111, the key and the sequence as two digits, 01; it must agree
  // with the tpEvento and nSeqEvento written below.
  const std::string id = "ID110111" + kChave + "01";
  // Request and result both hold an infEvento with an nProt. The request's is fixed at
  // 135250000000001, the protocol being cancelled, and the result's is the parameter, so a reader
  // that mixed the two would fail the checks.
  return "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"" + id +
         "\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>12345678000195</CNPJ><chNFe>" + kChave +
         "</chNFe><dhEvento>2025-01-11T09:00:00-03:00</dhEvento><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
         "<verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>"
         "135250000000001</nProt><xJust>" +
         justificativa +
         "</xJust></detEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento Id=\"ID" + nProtEvento +
         "\"><tpAmb>2</tpAmb><verAplic>SP-EVE</verAplic><cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento "
         "registrado e vinculado a NF-e</xMotivo><chNFe>" +
         kChave +
         "</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento registrado</xEvento><nSeqEvento>1</nSeqEvento>"
         "<CNPJDest>98765432000110</CNPJDest><emailDest>cliente@exemplo.com.br</emailDest><dhRegEvento>"
         "2025-01-11T09:00:05-03:00</dhRegEvento><nProt>" +
         nProtEvento + "</nProt></infEvento></retEvento></procEventoNFe>";
}

// The cancellation record of the older layouts.
std::string RetCancNFe(int cStat, const std::string& nProt) {
  // tpAmb 1 and SP-CANC differ on purpose from the 2 and SP-SIT of the enclosing answer, which
  // shows whether a value came from this record or from the root. The date carries no UTC offset,
  // unlike the other builders' dates.
  return "<retCancNFe versao=\"2.00\"><infCanc Id=\"ID" + nProt + "\"><tpAmb>1</tpAmb><verAplic>SP-CANC</verAplic><cStat>" +
         std::to_string(cStat) + "</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF><chNFe>" +
         kChave + "</chNFe><dhRecbto>2011-05-02T14:30:00</dhRecbto><nProt>" + nProt +
         "</nProt></infCanc></retCancNFe>";
}

// `antes` goes in ahead of cStat and `corpo` after chNFe, so a test can place an element on either
// side of the status.
std::string Resposta(int cStat, const std::string& corpo, const std::string& versao = "4.00",
                     const std::string& antes = "") {
  return "<retConsSitNFe xmlns=\"" + kNs + "\" versao=\"" + versao + "\"><tpAmb>2</tpAmb><verAplic>SP-SIT</verAplic>" +
         antes + "<cStat>" + std::to_string(cStat) + "</cStat><xMotivo>Situacao " + std::to_string(cStat) +
         "</xMotivo><cUF>35</cUF><chNFe>" + kChave + "</chNFe>" + corpo + "</retConsSitNFe>";
}

// The protocol is taken only under the statuses that carry one, and the older layouts'
// cancellation only under a cancelled status; any other status leaves the protocol the
// reader held.
TEST(RetConsSitNFe, ProtocoloECancelamentoPorStatus) {
  struct Caso {
    const char* nome;
    std::string xml;
    bool temProtocolo;
    std::string nProt;  // the protocol object after reading
    int cStatCanc;
    std::string nProtCanc;
  };
  // No builder is given this number, so finding it after a reading proves that the protocol was
  // left untouched.
  const std::string anterior = "999999999999999";
  // For example, status 217 arrives with protocol 135250000000005, yet nProt must still be
  // 999999999999999. In the last case status 100 comes with a cancellation record of 101, which
  // must be ignored: cStat 0 and an empty nProt.
  const Caso casos[] = {
      {"autorizada", Resposta(100, Protocolo("135250000000001", 100)), true, "135250000000001", 0, ""},
      {"cancelada por evento", Resposta(101, Protocolo("135250000000001", 100) + ProcEventoCancelamento("X", "135250000000002")),
       true, "135250000000001", 0, ""},
      {"denegada", Resposta(110, Protocolo("135250000000003", 110)), true, "135250000000003", 0, ""},
      {"irregular", Resposta(302, Protocolo("135250000000004", 302)), true, "135250000000004", 0, ""},
      {"inexistente com protocolo", Resposta(217, Protocolo("135250000000005", 100)), false, anterior, 0, ""},
      {"rejeitada com protocolo", Resposta(613, Protocolo("135250000000006", 100)), false, anterior, 0, ""},
      {"leiaute antigo cancelado", Resposta(101, Protocolo("135110000000007", 100) + RetCancNFe(101, "135110000000008"), "2.00"),
       true, "135110000000007", 101, "135110000000008"},
      {"cancelada fora do prazo", Resposta(151, Protocolo("135110000000009", 100) + RetCancNFe(151, "135110000000010"), "2.00"),
       true, "135110000000009", 151, "135110000000010"},
      {"autorizada com cancelamento alheio", Resposta(100, Protocolo("135250000000011", 100) + RetCancNFe(101, "1"), "2.00"),
       true, "135250000000011", 0, ""},
  };
  for (const Caso& c : casos) {
    TRetConsSitNFe r;
    r.protNFe.nProt = anterior;
    // Unlike the protocol, this seed must never survive: each case expects either the record's
    // status or 0.
    r.retCancNFe.cStat = 999;
    ASSERT_TRUE(r.LerXml(c.xml)) << c.nome;
    EXPECT_EQ(r.TemProtocolo, c.temProtocolo) << c.nome;
    EXPECT_EQ(r.protNFe.nProt, c.nProt) << c.nome;
    // Without an accepted protocol the key and the XML were never filled, so they are checked only
    // here.
    if (c.temProtocolo) {
      EXPECT_EQ(r.protNFe.chDFe, kChave) << c.nome;
      // rfind with position 0 can match only at the start, so this is a prefix test.
      EXPECT_EQ(r.protNFe.XMLprotDFe.rfind("<protNFe", 0), 0u) << c.nome;
    }
    EXPECT_EQ(r.retCancNFe.cStat, c.cStatCanc) << c.nome;
    EXPECT_EQ(r.retCancNFe.nProt, c.nProtCanc) << c.nome;
  }
}

TEST(RetConsSitNFe, CancelamentoDoLeiauteAntigoLidoInteiro) {
  TRetConsSitNFe r;
  ASSERT_TRUE(r.LerXml(Resposta(101, Protocolo("135110000000007", 100) + RetCancNFe(101, "135110000000008"), "2.00")));
  const TRetCancNFe& c = r.retCancNFe;
  EXPECT_EQ(c.versao, "2.00");
  EXPECT_EQ(c.tpAmb, taProducao);
  EXPECT_EQ(c.verAplic, "SP-CANC");
  EXPECT_EQ(c.xMotivo, "Cancelamento de NF-e homologado");
  EXPECT_EQ(c.cUF, 35);
  EXPECT_EQ(c.chNFE, kChave);
  // Only the 19 characters of date and time are compared; anything the text form adds after the
  // seconds is left out.
  EXPECT_EQ(rtl::toIsoText(c.dhRecbto).substr(0, 19), "2011-05-02 14:30:00");
  EXPECT_TRUE(r.procEventoNFe.empty());
}

// The synchronous batch answer carries the receipt number before its status.
TEST(RetConsSitNFe, LeONumeroDoRecibo) {
  TRetConsSitNFe r;
  ASSERT_TRUE(r.LerXml(Resposta(100, Protocolo("135250000000001", 100), "4.00", "<nRec>351000000000123</nRec>")));
  EXPECT_EQ(r.nRec, "351000000000123");
  EXPECT_EQ(r.cStat, 100);
  // The same reader gets an answer without nRec, and the earlier number must not linger.
  ASSERT_TRUE(r.LerXml(Resposta(100, Protocolo("135250000000001", 100))));
  EXPECT_EQ(r.nRec, "");
}

// Each event of the answer is read whole, request and result, and a second answer read
// by the same reader replaces the first one's events.
TEST(RetConsSitNFe, EventosLidosInteirosESubstituidos) {
  TRetConsSitNFe r;
  // Both events share one Id, since key, type and sequence are equal, and both must still be kept,
  // in document order.
  ASSERT_TRUE(r.LerXml(Resposta(101, Protocolo("135250000000001", 100) +
                                         ProcEventoCancelamento("CLIENTE DESISTIU", "135250000000002") +
                                         ProcEventoCancelamento("SEGUNDO", "135250000000003"))));
  // The indexing below needs both elements, so a wrong count ends the test here.
  ASSERT_EQ(r.procEventoNFe.size(), 2u);
  // This reference points into the reader's list and must not be used after the next LerXml, which
  // replaces the contents.
  const TItemEvento& e = r.procEventoNFe[0];
  EXPECT_EQ(e.XML.rfind("<procEventoNFe", 0), 0u);
  EXPECT_EQ(e.InfEvento.id, "ID110111" + kChave + "01");
  EXPECT_EQ(e.InfEvento.tpEvento, teCancelamento);
  EXPECT_EQ(e.InfEvento.CNPJ, "12345678000195");
  EXPECT_EQ(e.InfEvento.detEvento.xJust, "CLIENTE DESISTIU");
  EXPECT_EQ(e.InfEvento.detEvento.nProt, "135250000000001");
  EXPECT_TRUE(e.Respondido);
  EXPECT_EQ(e.RetInfEvento.Id, "ID135250000000002");
  EXPECT_EQ(e.RetInfEvento.verAplic, "SP-EVE");
  EXPECT_EQ(e.RetInfEvento.cOrgao, 35);
  EXPECT_EQ(e.RetInfEvento.cStat, 135);
  EXPECT_EQ(e.RetInfEvento.tpEvento, teCancelamento);
  EXPECT_EQ(e.RetInfEvento.xEvento, "Cancelamento registrado");
  EXPECT_EQ(e.RetInfEvento.CNPJDest, "98765432000110");
  EXPECT_EQ(e.RetInfEvento.emailDest, "cliente@exemplo.com.br");
  EXPECT_EQ(e.RetInfEvento.nProt, "135250000000002");
  EXPECT_EQ(e.RetInfEvento.XML.rfind("<retEvento", 0), 0u);
  EXPECT_EQ(r.procEventoNFe[1].InfEvento.detEvento.xJust, "SEGUNDO");
  EXPECT_EQ(r.procEventoNFe[1].RetInfEvento.nProt, "135250000000003");

  // An answer with no body empties what the previous one filled.
  ASSERT_TRUE(r.LerXml(Resposta(217, "")));
  EXPECT_TRUE(r.procEventoNFe.empty());
  EXPECT_FALSE(r.TemProtocolo);
  EXPECT_EQ(r.retCancNFe.cStat, 0);
}

// Well-formed XML with a cStat is still refused when its root is another element, and LerXml
// reports that by returning false.
TEST(RetConsSitNFe, SemORaizNaoLe) {
  TRetConsSitNFe r;
  EXPECT_FALSE(r.LerXml("<retConsReciNFe><cStat>104</cStat></retConsReciNFe>"));
}

}  // namespace
