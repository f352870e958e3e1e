#pragma once
// The supplier NF-e stored with a purchase (tarquivofiscalcom): found by the purchase's
// kind, number, fiscal kind and fiscal number, the newest row first; stored by hand from a
// file, checked against the purchase; printed as its DANFE; given out as the stored bytes
// or as the DANFE's PDF.
#include <filesystem>
#include <optional>
#include <string>

#include "finance/compras/CustoCompra.h"
#include "finance/compras/NFeCompra.h"

namespace db {
class Connection;
}

namespace compras {

// The purchase as its list row gives it.
struct CompraDoArquivo {
  std::string documento, numero, docFiscal, numFiscal;
  Decimal total;
  std::string cpfCnpjFornecedor;
};
CompraDoArquivo LeCompraDoArquivo(db::Connection& c, std::int64_t controle);

// The stored bytes of the purchase's NF-e, if a row with a fiscal number above 0 exists.
// Only reads.
std::optional<std::string> XMLArmazenado(db::Connection& c, const CompraDoArquivo& k);
bool TemXMLArmazenado(db::Connection& c, const CompraDoArquivo& k);

// Stores `nota` for the purchase. With `confere` (ObrigConferiArmazenaXML "SIM") the
// issuer, the recipient, the total and the number must be the purchase's; the refusal box
// is answered and nothing stored. Empty when stored.
std::string ArmazenaXMLCompra(db::Connection& c, const CompraDoArquivo& k, const NFeRecebida& nota, bool confere,
                              const std::string& cnpjEmpresa);

// The names the export dialogs propose: "<DocFiscal> <NumFiscal> com <key>" (".xml" added
// for the XML).
std::string NomeExportacao(const CompraDoArquivo& k, const std::string& chave, bool xml);
// The PDF's final name: the chosen name with ".pdf" added unless it already ends so.
std::filesystem::path NomePDFExportado(const std::filesystem::path& escolhido);

// The DANFE of `nota` as a PDF under `escolhido` (see NomePDFExportado), without a logo.
// Throws when the DANFE cannot be written or the file cannot be given its name.
std::filesystem::path ExportaPDF(const fiscal::TNFe& nota, const std::filesystem::path& escolhido);
// The stored bytes written under `escolhido`; throws when they cannot be.
void ExportaXML(const std::string& bytes, const std::filesystem::path& escolhido);
// The DANFE of `nota` to the preview, without a logo.
void ImprimeDANFE(const fiscal::TNFe& nota);

}  // namespace compras
