/*
 * Keeps the two fiscal columns of a sale in tvenda in step with the documents stored in
 * tarquivofiscal. The pair has three shapes: both empty, one kind with its number, or "MIXTO" with
 * the kinds separated by spaces. Two functions without database access work out the next pair from
 * the current one. The two that write it read the sale FOR UPDATE first, so they need the caller's
 * transaction to hold that row until the change is complete.
 */
#include "sales/fiscal/ArquivoFiscal.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/db/db.h"

namespace vendas::fiscal {

std::optional<ArquivoFiscal> ArquivoFiscalVenda(db::Connection& c, const std::string& documento,
                                                const std::string& numero, const std::string& tipo) {
  // Rows of one kind can pile up, because documents are only inserted here and
  // DesmarcaDocumentoVenda leaves the archive alone; the highest Controle wins.
  auto r = c.query(
      "SELECT NumFiscal, ArquivoFiscal FROM tarquivofiscal WHERE DocOrigem = :pD AND NumOrigem = :pN AND "
      "DocFiscal = :pT ORDER BY Controle DESC LIMIT 1",
      {{"pD", documento}, {"pN", numero}, {"pT", tipo}});
  if (r.empty()) return std::nullopt;
  return ArquivoFiscal{r[0]["NumFiscal"].asString(), r[0]["ArquivoFiscal"].asString()};
}

void GravaXmlArquivado(const std::filesystem::path& destino, const std::string& xml) {
  std::ofstream f(destino, std::ios::binary | std::ios::trunc);
  f.write(xml.data(), static_cast<std::streamsize>(xml.size()));
  // Closing before the test flushes the buffer, so a full disk is noticed here. A failed open also
  // ends in this test, since the stream stays in its failed state.
  f.close();
  if (!f) throw std::runtime_error("não foi possivel gravar " + destino.string());
}

std::string ChaveDoXml(const std::string& xml) {
  for (const char* marca : {"Id=\"NFe", "Id=\"CFe"}) {
    const auto p = xml.find(marca);
    if (p == std::string::npos) continue;
    // Both markers are 7 characters long, so p + 7 is the first digit. Near the end of the text
    // substr returns fewer than 44 characters and the size test rejects them.
    const std::string chave = xml.substr(p + 7, 44);
    bool digitos = chave.size() == 44;
    for (char ch : chave) digitos = digitos && std::isdigit(static_cast<unsigned char>(ch));
    if (digitos) return chave;
  }
  return {};
}

// Words of NumFiscal, so "NFC-E" is not taken for "NF-E" inside it.
static bool contemPalavra(const std::string& texto, const std::string& palavra) {
  std::istringstream in(texto);
  for (std::string w; in >> w;)
    if (w == palavra) return true;
  return false;
}

// NumFiscal is searched only for "MIXTO"; with a single kind it holds a document number, not
// kinds.
bool TemDocumento(const std::string& docFiscal, const std::string& numFiscal, const std::string& tipo) {
  return docFiscal == tipo || (docFiscal == "MIXTO" && contemPalavra(numFiscal, tipo));
}

// Starting empty, NF-E number 000123 gives {NF-E, 000123}; a following CF-E gives {MIXTO, "NF-E
// CF-E"}. From then on the numbers are found only in the archive. Call it for a kind the sale does
// not have yet.
ColunasFiscais ColunasAposDocumento(const std::string& docFiscal, const std::string& numFiscalAtual,
                                    const std::string& tipo, const std::string& numFiscal) {
  if (docFiscal.empty()) return {tipo, numFiscal};
  if (docFiscal == "MIXTO") return {"MIXTO", numFiscalAtual + " " + tipo};
  return {"MIXTO", docFiscal + " " + tipo};
}

ColunasFiscais ColunasSemDocumento(const std::string& docFiscal, const std::string& numFiscal, const std::string& tipo,
                                   const std::function<std::string(const std::string&)>& numeroRestante) {
  if (docFiscal == tipo) return {};
  if (docFiscal != "MIXTO" || !contemPalavra(numFiscal, tipo)) return {docFiscal, numFiscal};
  std::vector<std::string> resto;
  std::istringstream in(numFiscal);
  for (std::string w; in >> w;)
    if (w != tipo) resto.push_back(w);
  if (resto.empty()) return {};
  // {MIXTO, "NF-E CF-E"} without CF-E becomes NF-E again, and its number has to be looked up
  // because the mixed list dropped it.
  if (resto.size() == 1) return {resto[0], numeroRestante ? numeroRestante(resto[0]) : std::string()};
  std::string lista;
  for (const auto& w : resto) lista += (lista.empty() ? "" : " ") + w;
  return {"MIXTO", lista};
}

void DesmarcaDocumentoVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                            const std::string& tipo) {
  auto v = c.query("SELECT DocFiscal, NumFiscal FROM tvenda WHERE Documento = :pD AND Numero = :pN FOR UPDATE",
                   {{"pD", documento}, {"pN", numero}});
  if (v.empty()) throw std::runtime_error("Venda não localizada.");
  const auto col = ColunasSemDocumento(v[0]["DocFiscal"].asString(), v[0]["NumFiscal"].asString(), tipo,
                                       [&](const std::string& kind) {
                                         const auto a = ArquivoFiscalVenda(c, documento, numero, kind);
                                         return a ? a->numFiscal : std::string();
                                       });
  // Empty texts go in as NULL, so a sale left without documents looks like one that never had any.
  const auto valor = [](const std::string& t) { return t.empty() ? db::Param(nullptr) : db::Param(t); };
  db::Params p;
  p.set("pD", documento).set("pN", numero).set("pDF", valor(col.docFiscal)).set("pNF", valor(col.numFiscal));
  c.execute("UPDATE tvenda SET DocFiscal = :pDF, NumFiscal = :pNF WHERE Documento = :pD AND Numero = :pN", p);
}

void MarcaEArquivaDocumento(db::Connection& c, const std::string& documento, const std::string& numero,
                            const std::string& tipo, const std::string& numFiscal, const std::string& xml,
                            const std::string& data, const std::string& total, const std::string& natureza) {
  auto v = c.query("SELECT DocFiscal, NumFiscal FROM tvenda WHERE Documento = :pD AND Numero = :pN FOR UPDATE",
                   {{"pD", documento}, {"pN", numero}});
  if (v.empty()) throw std::runtime_error("Venda não localizada.");
  const auto col = ColunasAposDocumento(v[0]["DocFiscal"].asString(), v[0]["NumFiscal"].asString(), tipo, numFiscal);
  db::Params pv;
  pv.set("pD", documento).set("pN", numero).set("pDF", col.docFiscal).set("pNF", col.numFiscal);
  // Without a nature of operation the column stays out of the UPDATE, and the sale keeps its
  // present one.
  std::string natSql;
  if (!natureza.empty()) {
    pv.set("pNat", natureza);
    natSql = "NaturezaOperacao = :pNat, ";
  }
  c.execute("UPDATE tvenda SET " + natSql + "DocFiscal = :pDF, NumFiscal = :pNF WHERE Documento = :pD AND Numero = :pN",
            pv);
  // The row carries the document's own kind and number even when the sale turns "MIXTO";
  // ColunasSemDocumento depends on that to restore a number.
  c.execute("INSERT INTO tarquivofiscal (DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data, Total) "
            "VALUES (:pD, :pN, :pT, :pNF, :pX, :pData, :pV)",
            {{"pD", documento}, {"pN", numero}, {"pT", tipo}, {"pNF", numFiscal}, {"pX", xml}, {"pData", data},
             {"pV", total}});
}

}  // namespace vendas::fiscal
