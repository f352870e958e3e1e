#pragma once
// A contract's backups on the maker's FTP server: "cli/<contract number>/Backup", the
// number being the first six characters of the registration code.
#include <optional>
#include <string>
#include <vector>

#include "platform/net/ftp.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace contratos {

struct ArquivoBackup {
  std::string arquivo;
  rtl::Decimal tamanho;  // megabytes (bytes / 1000000) cut to three decimals
  rtl::Date data;
  rtl::Time hora;        // the server's modification time
};

// Lists the contract's backup files, newest first, and leaves `ftp` in their folder for
// the download. A missing folder gives nothing (no list at all); entries without a size (folders)
// and names that are not plain file names are passed over. A transfer failure ends the
// listing with the files read so far.
std::optional<std::vector<ArquivoBackup>> ListaBackups(net::FtpClient& ftp, const std::string& codigoRegistro);

}  // namespace contratos
