#pragma once
// The archive of a sale's fiscal documents (tarquivofiscal): the newest stored XML of a
// kind ("NF-E", "NFC-E", "CF-E", "NFS-E"), the access key it carries, and the sale's
// fiscal columns after one more document of a kind.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace db {
class Connection;
}

namespace vendas::fiscal {

struct ArquivoFiscal {
  std::string numFiscal, xml;
};
// The newest row of the kind for the sale; nothing when the sale has none.
std::optional<ArquivoFiscal> ArquivoFiscalVenda(db::Connection& c, const std::string& documento,
                                                const std::string& numero, const std::string& tipo);
// The stored XML written to `destino` byte for byte, as the archive holds it (an
// export or an attachment of the document itself). Throws std::runtime_error.
void GravaXmlArquivado(const std::filesystem::path& destino, const std::string& xml);
// The 44 digits of the first Id="NFe…" or Id="CFe…" of the text; empty when it has none.
std::string ChaveDoXml(const std::string& xml);

// tvenda.DocFiscal/NumFiscal after a document of kind `tipo` numbered `numFiscal`:
// the first document names itself; a further one makes the sale "MIXTO" with the kinds
// in NumFiscal.
struct ColunasFiscais {
  std::string docFiscal, numFiscal;
};
ColunasFiscais ColunasAposDocumento(const std::string& docFiscal, const std::string& numFiscalAtual,
                                    const std::string& tipo, const std::string& numFiscal);
// Inside the caller's transaction: the sale's fiscal columns after the document (and its
// nature of operation when given) and the document's archive row. Throws.
void MarcaEArquivaDocumento(db::Connection& c, const std::string& documento, const std::string& numero,
                            const std::string& tipo, const std::string& numFiscal, const std::string& xml,
                            const std::string& data, const std::string& total, const std::string& natureza = {});

// tvenda.DocFiscal/NumFiscal once the sale's document of kind `tipo` is gone: a sale of
// that one kind has none left; a mixed sale keeps the other kinds ("MIXTO" while two or
// more remain), and a single remaining kind gets `numeroRestante` (its newest archived
// number). Empty texts stand for NULL. A sale without the kind keeps its columns.
ColunasFiscais ColunasSemDocumento(const std::string& docFiscal, const std::string& numFiscal, const std::string& tipo,
                                   const std::function<std::string(const std::string& kind)>& numeroRestante);
// Inside the caller's transaction: the sale's fiscal columns without the kind. Throws.
void DesmarcaDocumentoVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                            const std::string& tipo);

// The sale already has a document of the kind: DocFiscal is the kind, or NumFiscal names it.
bool TemDocumento(const std::string& docFiscal, const std::string& numFiscal, const std::string& tipo);

}  // namespace vendas::fiscal
