/*
 * Walks from /cli down to the contract's Backup folder, checking each listing before entering,
 * then turns the files found into rows and sorts them. A failure before Backup is reached gives no
 * list; a later one keeps the rows already read. The client stays connected in that folder.
 */
#include "registry/customers/contratos/Backups.h"

#include <algorithm>
#include <ctime>

namespace contratos {

namespace {

bool nomeSimples(const std::string& n) {
  return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos && n.find('\\') == std::string::npos;
}

}  // namespace

std::optional<std::vector<ArquivoBackup>> ListaBackups(net::FtpClient& ftp, const std::string& codigoRegistro) {
  std::vector<ArquivoBackup> out;
  bool pastaExiste = false;
  const std::string pasta = codigoRegistro.substr(0, 6);
  // An empty code gives an empty folder name and stops here, before any connection.
  if (!nomeSimples(pasta)) return std::nullopt;
  try {
    ftp.disconnect();
    ftp.connect();
    ftp.changeDir("/cli");
    const auto pastas = ftp.list();
    if (std::find(pastas.begin(), pastas.end(), pasta) == pastas.end()) return std::nullopt;
    ftp.changeDir(pasta);
    const auto dentro = ftp.list();
    if (std::find(dentro.begin(), dentro.end(), "Backup") == dentro.end()) return std::nullopt;
    ftp.changeDir("Backup");
    pastaExiste = true;
    for (const std::string& nome : ftp.list()) {
      if (!nomeSimples(nome)) continue;
      const auto bytes = ftp.size(nome);
      if (!bytes) continue;
      ArquivoBackup a;
      a.arquivo = nome;
      // The raw value counts ten-thousandths: 1234567 bytes give 1234 * 10 = 12340, or 1.234 MB.
      a.tamanho = rtl::Decimal::fromRaw(*bytes / 1000 * 10);
      if (const auto t = ftp.modified(nome)) {
        const std::time_t s = static_cast<std::time_t>(*t);
        std::tm tm{};
        localtime_r(&s, &tm);
        a.data = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
        a.hora = {tm.tm_hour, tm.tm_min, tm.tm_sec, 0};
      }
      out.push_back(std::move(a));
    }
  } catch (const net::TransferError&) {
    // The rows read so far stay listed.
    if (!pastaExiste) return std::nullopt;
  }
  std::stable_sort(out.begin(), out.end(), [](const ArquivoBackup& x, const ArquivoBackup& y) {
    return x.data != y.data ? x.data > y.data : x.hora > y.hora;
  });
  return out;
}

}  // namespace contratos
