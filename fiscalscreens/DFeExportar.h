#pragma once
// The export of a period's fiscal documents: the names built from the company and the
// period, the folder tree of every chosen kind's XML (with the NF-e and NFC-e printed as
// PDF beside it), the tree packed into one archive, its size as the wait box shows it,
// and the cloud copy: uploaded under a temporary name and put in place of the old archive
// only once complete, over explicit TLS, keeping the twelve newest archives of this
// company (other companies' files in the folder are left alone).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}
namespace net {
class FtpClient;
}

namespace configfiscal {

struct NomesDFe {
  std::filesystem::path pasta, arquivo;  // the export folder and the archive under "Exportacao DFe"
  std::string remoto, antigo;            // the archive's name on the server, and while replaced
  std::string proposto, assunto;         // the save dialog's name and the e-mail subject
};
NomesDFe NomesExportacao(const std::filesystem::path& instalacao, const std::string& cnpj, const rtl::Date& d1,
                         const rtl::Date& d2);

// The archive's size in MB as the wait box shows it: bytes / 1,000,000 cut to three
// decimals with a point ("1.234").
std::string TamanhoMB(std::uintmax_t bytes);

struct TiposDFe {
  bool vendaNFe = true, vendaNFCe = true, vendaNFSe = true, vendaCFe = true, complNFe = true, compraNFe = true;
  bool algum() const { return vendaNFe || vendaNFCe || vendaNFSe || vendaCFe || complNFe || compraNFe; }
};

// A document to print as PDF at `pdf`: the DANFE of an NF-e or NFC-e (stamped as
// cancelled when `cancelada`, with the company's logo when `logo`), the extract of a CF-e
// (of its cancellation, given in `xmlCancelamento`, for a cancelled one), the DANFSe of an
// NFS-e.
struct DocumentoImpresso {
  std::string tipo, xml;
  bool cancelada = false;
  bool logo = true;
  std::string xmlCancelamento;
  std::filesystem::path pdf;
};
// Writes the print; one that fails is named in the result and the export goes on.
using ImprimePDF = std::function<void(const DocumentoImpresso& documento)>;

struct ResultadoExportacao {
  int documentos = 0;              // XML files written
  std::vector<std::string> avisos;  // "Não existe documentos fiscais de venda para estes criterios.", ...
  // Documents whose print could not be made (an unreadable XML): "<file name>: <why>".
  // Their XML is written all the same and the export goes on.
  std::vector<std::string> semImpressao;
};
// Creates the six folders under `pasta` and writes every chosen document dated in the
// period, both ends included, each section in date order; a print replaces an older one
// of the same name. A wait screen shows each section's stage, a bar of its rows and, for
// the sales, the document at hand; a section without rows adds its notice. Throws (with
// what failed) when an XML file cannot be written.
ResultadoExportacao ExportaDocumentosFiscais(db::Connection& c, const std::filesystem::path& pasta,
                                             const TiposDFe& tipos, const rtl::Date& d1, const rtl::Date& d2,
                                             const ImprimePDF& imprime);

// Packs the folder's contents (its tree, deflated) into `arquivo`, written under a
// temporary name and renamed once complete; then deletes the folder when `apaga`.
// Throws std::runtime_error saying what failed.
void CompactaDocumentosFiscais(const std::filesystem::path& arquivo, const std::filesystem::path& pasta, bool apaga);

// The company's archives among the folder's files (name and modification time) that
// retention removes: all but the twelve newest of the names "DFe_" + CNPJ + "_…zip".
struct ArquivoRemoto {
  std::string nome;
  std::int64_t modificado = 0;
};
std::vector<std::string> ArquivosAntigos(const std::vector<ArquivoRemoto>& arquivos, const std::string& cnpj);
inline constexpr std::size_t kArquivosNuvem = 12;

// The cloud steps: into "cli/<codigo>/DFe" (created when missing), the archive uploaded as
// a temporary name, the old one moved to its "_Old.zip" name, the new one renamed in
// place and the old copy deleted; then retention. `passo` is told each step's text.
void EnviaNuvem(net::FtpClient& ftp, const std::string& codigo, const std::filesystem::path& arquivo,
                const NomesDFe& nomes, const std::string& cnpj, const std::function<void(const std::string&)>& passo);

}  // namespace configfiscal
