/*
 * Records in the database what follows once a sale's service invoice is issued, replaced,
 * cancelled, or refused because its RPS number was already used. Each public function opens one
 * transaction and commits as its last step, so an exception on the way leaves without the commit.
 * Issue and substitution share registraEmitida, which locks the tnfse settings row before it
 * touches the archive, the counters, the RPS pool in tnumero, the pending batch and the
 * reservation. Cancellation can put a number into that pool, and a later issue that used it takes
 * it out.
 */
#include "sales/fiscal/NFSeRegistro.h"

#include <stdexcept>

#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "sales/fiscal/ArquivoFiscal.h"

namespace vendas::fiscal {

namespace {

// Counters and drawn numbers are compared as integers, so "000000123" and "123" are equal. Empty
// or non-numeric text counts as 0 and cannot push a counter forward.
std::int64_t inteiro(const std::string& t) { return rtl::StrToInt64Def(lib::RemoveZerosEsquerda(t), 0); }

db::Param textoOuNulo(const std::string& t) { return t.empty() ? db::Param(nullptr) : db::Param(t); }

}  // namespace

namespace {

// Inside the caller's transaction.
void registraEmitida(db::Connection& c, const NFSeEmitida& n) {
  // FOR UPDATE holds the settings row until the caller's transaction ends, so two workstations
  // recording at the same time compare and advance the counters one after the other.
  auto s = c.query("SELECT Controle, NumLote, NumRPS FROM tnfse ORDER BY Controle LIMIT 1 FOR UPDATE");
  if (s.empty()) throw std::runtime_error("As configurações de NFS-e não foram localizadas.");
  // The archive keeps the number with nine digits: "123" is stored as "000000123".
  // RegistraCancelamentoNFSe builds the same form to find the row again.
  const std::string numFiscal = lib::CompletaZeros9(lib::RemoveZerosEsquerda(n.numeroNFSe));
  MarcaEArquivaDocumento(c, n.documento, n.numero, "NFS-E", numFiscal, n.xml, rtl::toIsoText(n.data), n.total);
  // MAX(Controle) picks the sale's newest NFS-E archive row, so this must follow the archiving
  // call above. The extra derived table is needed because MySQL refuses an UPDATE whose subquery
  // reads the updated table directly.
  if (n.protocolo)
    c.execute("UPDATE tarquivofiscal SET Protocolo = :pP WHERE Controle = (SELECT Controle FROM (SELECT MAX(Controle) "
              "AS Controle FROM tarquivofiscal WHERE DocOrigem = :pD AND NumOrigem = :pN AND DocFiscal = 'NFS-E') m)",
              {{"pP", *n.protocolo}, {"pD", n.documento}, {"pN", n.numero}});
  // The counters only move forward: a batch or RPS drawn after this one may be recorded first.
  const auto controle = s[0]["Controle"].asInt();
  const std::string numLote = s[0]["NumLote"].asString(), numRps = s[0]["NumRPS"].asString();
  // With "41" stored, batch 43 sets the counter to 43 and batch 42 recorded afterwards leaves it
  // there. An empty stored counter stays empty.
  if (!numLote.empty() && inteiro(n.lote) > inteiro(numLote))
    c.execute("UPDATE tnfse SET NumLote = :pNumLote WHERE Controle = :pC",
              {{"pNumLote", std::to_string(inteiro(n.lote))}, {"pC", controle}});
  // A pooled number is an earlier one being reused: it leaves the pool and the NumRPS counter is
  // not touched. Only a number from outside the pool may advance the counter.
  if (n.rpsDoPool)
    c.execute("DELETE FROM tnumero WHERE Documento = :pDoc AND Numero = :pNum", {{"pDoc", "RPS"}, {"pNum", n.numeroRps}});
  else if (!numRps.empty() && inteiro(n.numeroRps) > inteiro(numRps))
    c.execute("UPDATE tnfse SET NumRPS = :pNumRPS WHERE Controle = :pC",
              {{"pNumRPS", std::to_string(inteiro(n.numeroRps))}, {"pC", controle}});
  // The key is the sale of the pending batch. If its row stayed, the same batch would be resolved
  // again before the next asynchronous issue.
  if (n.pendente)
    c.execute("DELETE FROM tnfseprotocolo WHERE DocOrigem = :pDocOrigem AND NumOrigem = :pNumOrigem",
              {{"pDocOrigem", n.pendente->first}, {"pNumOrigem", n.pendente->second}});
  c.execute("DELETE FROM tnfsereservada WHERE DocOrigem = :pD AND NumOrigem = :pN",
            {{"pD", n.documento}, {"pN", n.numero}});
}

}  // namespace

void RegistraNFSeVenda(db::Connection& c, const NFSeEmitida& n) {
  db::Transaction t(c);
  registraEmitida(c, n);
  t.commit();
}

void DescartaRPSUtilizado(db::Connection& c, const std::string& documento, const std::string& numero,
                          const std::string& numeroRps) {
  db::Transaction t(c);
  // Only the sale's own pooled reservation of that number.
  auto r = c.query("SELECT Controle FROM tnfsereservada WHERE DocOrigem = :pD AND NumOrigem = :pN AND NumRPS = :pR AND "
                   "Pool = 'S' FOR UPDATE",
                   {{"pD", documento}, {"pN", numero}, {"pR", numeroRps}});
  // Without a matching reservation nothing has been written, so leaving without a commit loses
  // nothing.
  if (r.empty()) return;
  c.execute("DELETE FROM tnumero WHERE Documento = :pDoc AND Numero = :pNum", {{"pDoc", "RPS"}, {"pNum", numeroRps}});
  c.execute("DELETE FROM tnfsereservada WHERE Controle = :pC", {{"pC", r[0]["Controle"].asInt()}});
  t.commit();
}

void RegistraSubstituicaoNFSe(db::Connection& c, const NFSeEmitida& nova, const std::string& substituida) {
  db::Transaction t(c);
  // The new note goes first and in the same transaction: if recording it throws, the replaced note
  // keeps its archive row.
  registraEmitida(c, nova);
  if (substituida.empty()) {
    t.commit();
    return;
  }
  // The replaced note is looked for among the service invoices only.
  auto velha = c.query("SELECT Controle, DocOrigem, NumOrigem, ArquivoFiscal FROM tarquivofiscal WHERE DocFiscal = "
                       "'NFS-E' AND NumFiscal = :pNF ORDER BY Controle DESC LIMIT 1",
                       {{"pNF", substituida}});
  // When no archived note has that number, the step is skipped and the new note is still
  // committed.
  if (!velha.empty()) {
    const std::string doc = velha[0]["DocOrigem"].asString(), num = velha[0]["NumOrigem"].asString();
    // The XML must be copied to the cancelled archive before the DELETE below removes its row. The
    // sale written here is the replaced note's own, read from that row.
    c.execute("INSERT INTO tarquivofiscalcanc (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, "
              "Justificativa, Data) VALUES (:pDO, :pNO, 'NFS-E', :pNF, :pX, :pJ, :pData)",
              {{"pDO", doc}, {"pNO", num}, {"pNF", substituida}, {"pX", velha[0]["ArquivoFiscal"].asString()},
               {"pJ", "Oper. subst. nova NFS-e " + lib::CompletaZeros9(lib::RemoveZerosEsquerda(nova.numeroNFSe)) +
                          " ref. a " + nova.documento + " " + nova.numero},
               {"pData", rtl::toIsoText(nova.data)}});
    c.execute("DELETE FROM tarquivofiscal WHERE Controle = :pC", {{"pC", velha[0]["Controle"].asInt()}});
    DesmarcaDocumentoVenda(c, doc, num, "NFS-E");
  }
  t.commit();
}

void RegistraCancelamentoNFSe(db::Connection& c, const NFSeCancelada& n) {
  db::Transaction t(c);
  const std::string numFiscal = lib::CompletaZeros9(lib::RemoveZerosEsquerda(n.numeroNFSe));
  // The justification is cut to its first 50 bytes, and an empty one is stored as NULL.
  c.execute("INSERT INTO tarquivofiscalcanc (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Justificativa, "
            "Data) VALUES (:pDocOrigem, :pNumOrigem, 'NFS-E', :pNumFiscal, :pArquivoFiscal, :pJustificativa, :pData)",
            {{"pDocOrigem", n.documento}, {"pNumOrigem", n.numero}, {"pNumFiscal", numFiscal},
             {"pArquivoFiscal", n.xml}, {"pJustificativa", textoOuNulo(n.justificativa.substr(0, 50))},
             {"pData", rtl::toIsoText(n.data)}});
  // The note's number is part of the condition, so another archived NFS-E of the same sale would
  // stay.
  c.execute("DELETE FROM tarquivofiscal WHERE DocOrigem = :pDO AND NumOrigem = :pNO AND DocFiscal = 'NFS-E' AND "
            "NumFiscal = :pNF",
            {{"pDO", n.documento}, {"pNO", n.numero}, {"pNF", numFiscal}});
  DesmarcaDocumentoVenda(c, n.documento, n.numero, "NFS-E");
  if (n.guardaRps && !n.numeroRps.empty())
    c.execute("INSERT INTO tnumero (Documento, Numero) VALUES (:pDocumento, :pNumero)",
              {{"pDocumento", "RPS"}, {"pNumero", n.numeroRps}});
  t.commit();
}

}  // namespace vendas::fiscal
