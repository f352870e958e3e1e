/*
 * Answers questions about archived fiscal XML by fetching at most one row per lookup, the newest
 * for the given document, and reducing it to a text or a yes or no. The table name goes into the
 * SQL as text, so it passes through a fixed list first, while the other values travel as bound
 * parameters. The access key lookup goes further and parses the stored XML. Only
 * ExcluiArquivosFiscais changes data. It and RetornaChaveDocFiscal catch their own errors and show
 * them; in the other lookups an exception reaches the caller.
 */
#include "lib/ArquivosFiscais.h"

#include <libxml/tree.h>

#include <stdexcept>

#include "fiscal/xml/DocumentoXml.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"

namespace lib {

namespace {

// A new archive table has to be added here before any function below accepts it.
const char* kTabelas[] = {"tarquivofiscal", "tarquivofiscalcanc", "tarquivofiscalcom", "tarquivofiscalmdfe",
                          "tarquivofiscalcce"};

// The table named by the caller, checked to be an archive table.
std::string tabelaArquivo(const std::string& tabela) {
  // The comparison is exact, so a listed name written in another letter case is refused too.
  for (const char* t : kTabelas)
    if (tabela == t) return db::quoteIdentifier(tabela);
  throw std::invalid_argument("'" + tabela + "' não é uma tabela de arquivos fiscais.");
}

// The newest row of the document and kind (and number, when `numFiscal` is given).
db::Result maisNova(db::Connection& c, const std::string& tabela, const std::string& colunas,
                    const std::string& docOrigem, const std::string& numOrigem, const std::string& docFiscal,
                    const std::string* numFiscal) {
  db::Params p{{"pDO", docOrigem}, {"pNO", numOrigem}, {"pDF", docFiscal}};
  std::string sql = "SELECT " + colunas + " FROM " + tabelaArquivo(tabela) +
                    " WHERE DocOrigem = :pDO AND NumOrigem = :pNO AND DocFiscal = :pDF";
  // A null pointer means any number. An empty string is still a filter and matches only rows whose
  // NumFiscal is empty, which is why this is a pointer and not a plain string.
  if (numFiscal) {
    sql += " AND NumFiscal = :pNF";
    p.set("pNF", *numFiscal);
  }
  // With rows of Controle 10 and 12 for the same document, this returns only 12. Callers therefore
  // have either an empty result or exactly r[0].
  return c.query(sql + " ORDER BY Controle DESC LIMIT 1", p);
}

// A missing row and a stored empty value both come out as an empty string, so callers cannot tell
// them apart.
std::string valor(const db::Result& r, const char* coluna) { return r.empty() ? std::string() : r[0][coluna].asString(); }

// The first element of that local name under `no`, depth first.
const xmlNode* procura(const xmlNode* no, std::string_view nome) {
  // A null `no` skips the loop and gives nullptr. The search starts at the children, so `no`
  // itself is never a match.
  for (const xmlNode* f = no ? no->children : nullptr; f; f = f->next) {
    if (f->type != XML_ELEMENT_NODE) continue;
    if (fiscal::NomeLocal(f) == nome) return f;
    if (const xmlNode* achado = procura(f, nome)) return achado;
  }
  return nullptr;
}

}  // namespace

std::string RetornaArquivoFiscal(db::Connection& c, const std::string& tabela, const std::string& docOrigem,
                                 const std::string& numOrigem, const std::string& docFiscal,
                                 const std::string& numFiscal) {
  return valor(maisNova(c, tabela, "ArquivoFiscal", docOrigem, numOrigem, docFiscal, &numFiscal), "ArquivoFiscal");
}

std::string RetornaArquivoFiscalDocumento(db::Connection& c, const std::string& tabela, const std::string& docOrigem,
                                          const std::string& numOrigem, const std::string& docFiscal) {
  return valor(maisNova(c, tabela, "ArquivoFiscal", docOrigem, numOrigem, docFiscal, nullptr), "ArquivoFiscal");
}

std::string RetornaNumFiscal(db::Connection& c, const std::string& tabela, const std::string& docOrigem,
                             const std::string& numOrigem, const std::string& docFiscal) {
  return valor(maisNova(c, tabela, "NumFiscal", docOrigem, numOrigem, docFiscal, nullptr), "NumFiscal");
}

std::string RetornaChaveDocFiscal(db::Connection& c, const std::string& tabela, const std::string& docOrigem,
                                  const std::string& numOrigem, const std::string& docFiscal) {
  try {
    const std::string xml = RetornaArquivoFiscalDocumento(c, tabela, docOrigem, numOrigem, docFiscal);
    if (xml.empty()) throw std::runtime_error("Nenhum XML armazenado para o documento " + docOrigem + " " + numOrigem + ".");
    const fiscal::TDocumentoXml doc(xml);
    const xmlNode* raiz = doc.Raiz();
    // A document without a root gets an empty name and is refused by the next test like any other
    // foreign XML.
    const std::string_view nome = raiz ? fiscal::NomeLocal(raiz) : std::string_view();
    if (nome != "nfeProc" && nome != "NFe") throw std::runtime_error("O XML armazenado não é de uma NF-e.");
    // The key is looked for only inside the protocol, so a chNFe elsewhere in the document is not
    // taken. A bare NFe has no protNFe and gives an empty answer without any message.
    const xmlNode* prot = procura(raiz, "protNFe");
    const xmlNode* chave = prot ? procura(prot, "chNFe") : nullptr;
    return chave ? fiscal::TextoAparadoDe(chave) : std::string();
  } catch (const std::exception& e) {
    // Database errors, XML parsing errors and a table name outside the list also end here, since
    // they are all raised inside the try.
    ui::showMessage(std::string("Ação: Tentativa de RetornaChaveDocFiscal.\r\rErro: ") + e.what() +
                        "\r\rSolução: Entre em contato com o suporte e informe a mensagem de erro completa.",
                    ui::Icon::Error, "Mensagem do sistema");
    return {};
  }
}

bool ExcluiArquivoFiscal(db::Connection& c, const std::string& tabela, const std::string& docOrigem,
                         const std::string& numOrigem, const std::string& docFiscal, const std::string& numFiscal) {
  const auto r = maisNova(c, tabela, "NumFiscal", docOrigem, numOrigem, docFiscal, &numFiscal);
  // The value is compared as a number: "000123" reads as 123 and gives true, "000" reads as 0 and
  // gives false. The emptiness test must come first because r[0] needs a row.
  return !r.empty() && rtl::StrToInt64(r[0]["NumFiscal"].asString()) > 0;
}

bool ExcluiArquivoFiscalDocumento(db::Connection& c, const std::string& tabela, const std::string& docOrigem,
                                  const std::string& numOrigem, const std::string& docFiscal) {
  const auto r = maisNova(c, tabela, "NumFiscal", docOrigem, numOrigem, docFiscal, nullptr);
  // Nothing is converted here, so text that is not a number counts as numbered instead of
  // throwing: "000" becomes empty and gives false, "A1" gives true.
  return !r.empty() && !RemoveZerosEsquerda(r[0]["NumFiscal"].asString()).empty();
}

bool ExcluiArquivosFiscais(db::Connection& c, const std::string& tabela, const std::string& docOrigem,
                           const std::string& numOrigem, const std::string& docFiscal, const std::string& numFiscal) {
  try {
    c.execute("DELETE FROM " + tabelaArquivo(tabela) +
                  " WHERE DocOrigem = :pDO AND NumOrigem = :pNO AND DocFiscal = :pDF AND NumFiscal = :pNF",
              {{"pDO", docOrigem}, {"pNO", numOrigem}, {"pDF", docFiscal}, {"pNF", numFiscal}});
    // True means the statement ran without an exception. The number of rows removed is not looked
    // at, so it does not prove that one existed.
    return true;
  } catch (const std::exception&) {
    ui::showMessage("Erro de excessão na tabela " + tabela + ", não foi possivel excluir o arquivo fiscal em questão.",
                    ui::Icon::Error, "Mensagem do sistema");
    return false;
  }
}

}  // namespace lib
