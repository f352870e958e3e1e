#pragma once
// A sale's NF-e, NFC-e, CF-e, NFS-e or MDF-e saved to a file the user chooses: the archived
// XML as it stands, or its printed form (DANFE, DANFC-e, CF-e extract, DANFSe, DAMDFE) as
// PDF. A name chosen with the format's extension keeps it; a PDF that could not take the
// chosen name is reported.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace db {
class Connection;
}

namespace vendas::fiscal {

struct PedidoExportacao {
  std::string tipo;  // "NF-E", "NFC-E", "CF-E", "NFS-E", "MDF-E"
  std::string documento, numero;
  bool pdf = false;
  // The save dialog: title, filter and suggested name; the chosen path, or nothing.
  std::function<std::optional<std::string>(const std::string& titulo, const std::string& filtro,
                                           const std::string& sugestao)>
      escolhe;
  // The work folder: the NFS-e component's files and the DANFSe's logos hang below it.
  std::filesystem::path instalacao;
};

// True when the file was written. A sale without a document of the kind does nothing.
bool ExportaDocumentoVenda(db::Connection& c, const PedidoExportacao& p);

struct ArquivoFiscal;
// The same for a document already read from the archive, whatever its origin (a
// complementary note's NF-e); `p.tipo` names its kind.
bool ExportaArquivoFiscal(const ArquivoFiscal& a, const PedidoExportacao& p);

}  // namespace vendas::fiscal
