#pragma once
// The printed service invoices of a fiscal export: the installation's NFS-e component set
// up once from the settings (its provider reads the stored notes), each stored note
// completed with the company's and the taker's data and printed as one PDF, stamped as
// cancelled when it comes from the cancelled archive.
#include <filesystem>
#include <memory>
#include <string>

namespace db {
class Connection;
}

namespace configfiscal {

class ImpressaoNFSeExportacao {
 public:
  ImpressaoNFSeExportacao(db::Connection& c, std::filesystem::path instalacao);
  ~ImpressaoNFSeExportacao();
  // Writes the DANFSe of the stored note `xml` at `pdf`; throws std::runtime_error saying
  // what failed (no provider for the municipality, a note that cannot be read, the file).
  void Imprime(const std::string& xml, bool cancelada, const std::filesystem::path& pdf);

 private:
  struct Estado;
  db::Connection& c_;
  std::filesystem::path instalacao_;
  std::unique_ptr<Estado> e_;
};

}  // namespace configfiscal
