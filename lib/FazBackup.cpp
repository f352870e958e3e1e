/*
 * Dumps the database to a .sql file, packs it into a .zip beside it and deletes the .sql once the
 * archive has been checked. FazBackup only picks the day's archive name; FazBackupEm drives the
 * stages, each starting only if the one before succeeded. The size of the finished dump is carried
 * forward as the figure the archive must match. Both long stages share one wait window and one
 * progress clock.
 */
#include "lib/FazBackup.h"

#include <zip.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>

#include "lib/ClienteMysql.h"
#include "lib/Espera.h"
#include "lib/system_helpers.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"

namespace lib {
namespace fs = std::filesystem;
namespace {

// Answers 0 instead of throwing, since the progress line may ask before the file exists.
std::uintmax_t tamanho(const fs::path& p) {
  std::error_code ec;
  const auto n = fs::file_size(p, ec);
  return ec ? 0 : n;
}

void caixaFalha(const std::string& acao, const std::string& oque) {
  ui::showMessage(acao + "\n\nErro: algum fator do seu computador não permitiu que o backup fosse " + oque +
                      ".\n\nPrezado usuario não ignore este aviso pois é de sua integral responsabilidade "
                      "cuidar dos seus dados.\n\nPara fazer o backup manualmente copie para um pendrive a "
                      "pasta de dados do servidor MariaDB (a pasta \"datadir\" da configuração do servidor, "
                      "normalmente /var/lib/mysql), com o servidor parado.\n\n" +
                      ui::kSupportSolution,
                  ui::Icon::Error);
}

}  // namespace

// Opens at the end and searches at most the last 512 bytes; a shorter file is read whole and an
// empty one answers false. Text appended after the closing line, such as a long manifest, can push
// it out of that range.
bool DumpCompleto(const fs::path& sql) {
  std::ifstream in(sql, std::ios::binary | std::ios::ate);
  if (!in) return false;
  const std::streamoff fim = in.tellg();
  const std::streamoff n = std::min<std::streamoff>(fim, 512);
  in.seekg(fim - n);
  std::string cauda(static_cast<std::size_t>(n), '\0');
  in.read(cauda.data(), n);
  return in.gcount() == n && cauda.find("\n-- Dump completed") != std::string::npos;
}

namespace {

// True when the archive holds exactly `entrada` with `bytes` bytes and it reads back
// whole (the library checks the CRC at the end of the entry).
bool arquivoConfere(const fs::path& zipPath, const std::string& entrada, std::uintmax_t bytes) {
  int code = 0;
  zip_t* z = zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (!z) return false;
  // Discard closes the archive without writing anything back, on every return path.
  std::unique_ptr<zip_t, void (*)(zip_t*)> guard(z, [](zip_t* p) { zip_discard(p); });
  zip_stat_t st;
  if (zip_get_num_entries(z, 0) != 1 || zip_stat_index(z, 0, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
      entrada != st.name || st.size != bytes)
    return false;
  zip_file_t* f = zip_fopen_index(z, 0, 0);
  if (!f) return false;
  char buf[65536];
  zip_int64_t n, total = 0;
  while ((n = zip_fread(f, buf, sizeof buf)) > 0) total += n;
  // The read loop ends with 0 at the end of the entry and a negative value on a read error, so n
  // must be 0 as well as the total matching.
  const bool ok = n == 0 && zip_fclose(f) == 0 && static_cast<std::uintmax_t>(total) == bytes;
  return ok;
}

}  // namespace

// The quoted parts of the mask are literal text. There is no time of day in the name, so backups
// of one day share it.
std::string NomeBackup(const rtl::DateTime& inicio) {
  return "Backup_Vorlen_" + rtl::FormatDateTime("dddd_dd\"_de_\"mmmm\"_de_\"yyyy", inicio);
}

std::string TamanhoMB(std::uintmax_t bytes) {
  const std::uintmax_t milesimos = bytes / 1000;  // cut, not rounded
  std::string frac = std::to_string(milesimos % 1000);
  // Keeps the leading zeros of the decimals: 5,042,000 bytes give 5042 thousands, remainder "42",
  // padded to "042", hence "5.042".
  frac.insert(0, 3 - frac.size(), '0');
  return std::to_string(milesimos / 1000) + "." + frac;
}

bool FazBackup(const db::ConnectParams& conexao, const fs::path& caminhoPadraoVorlen, const fs::path& destino) {
  return FazBackupEm(conexao, caminhoPadraoVorlen, destino / (NomeBackup(rtl::DateTime::now()) + ".zip"));
}

bool FazBackupEm(const db::ConnectParams& conexao, const fs::path& caminhoPadraoVorlen, const fs::path& zip) {
  // The dump is written next to the archive, so that folder needs room for both at once.
  const fs::path sql = zip.parent_path() / (NomeBackup(rtl::DateTime::now()) + ".sql");
  try {
    auto wait = ui::openWait("Realizando backup aguarde...");
    wait->setDetail(sql.string());
    ui::service().processEvents();

    // The dump (with its manifest, a pass over the whole file), the compression and the
    // check of the archive run off the screens' thread; the size line follows the file
    // being written once a second.
    auto ultima = std::chrono::steady_clock::now();
    const auto tamanhoACadaSegundo = [&](const std::string& rotulo, const fs::path& arquivo) {
      // The label and path are copied because this callback outlives the call that builds it; the
      // clock and window are locals of FazBackupEm and are shared by reference.
      return [&, rotulo, arquivo] {
        const auto agora = std::chrono::steady_clock::now();
        if (agora - ultima < std::chrono::seconds(1)) return;
        ultima = agora;
        wait->setDetail(rotulo + TamanhoMB(tamanho(arquivo)) + " MB");
      };
    };
    const auto r = ui::EmSegundoPlano([&] { return ExecutaDumpMysql(conexao, sql); },
                                      tamanhoACadaSegundo("Tamanho do arquivo de backup ", sql));
    const std::uintmax_t bytes = r.ok ? tamanho(sql) : 0;
    if (r.ok) {
      // Of a cluster, the node whose data it holds.
      const bool cluster = conexao.host.find(',') != std::string::npos;
      wait->setDetail("Tamanho do arquivo de backup " + TamanhoMB(bytes) + " MB" +
                      (cluster ? " (servidor " + r.servidor + ")" : std::string()));
      AguardaProcessando(3000);
    }
    if (!r.ok) {
      wait.reset();
      // With an error code a failed delete does not throw, which would jump to the catch and skip
      // the failure box.
      std::error_code ec;
      fs::remove(sql, ec);  // a broken dump is not left for a later restore
      caixaFalha("Ação: Tentativa de fazer backup em " + (caminhoPadraoVorlen / "Backup").string(), "realizado");
      return false;
    }

    wait->setMessage("Compactando arquivo de backup aguarde...");
    ui::service().processEvents();
    // The archive is checked only if compression succeeded, against the dump's name and size.
    const bool compactado =
        ui::EmSegundoPlano([&] { return CompactaArquivos({sql}, zip) && arquivoConfere(zip, sql.filename().string(), bytes); },
                           tamanhoACadaSegundo("Tamanho do arquivo de backup compactado ", zip));
    if (!compactado) {
      wait.reset();
      std::error_code ec;
      // Only the archive is removed here; the finished .sql stays in the folder.
      fs::remove(zip, ec);
      caixaFalha("Ação: Tentativa de compactar backup em " + (caminhoPadraoVorlen / "Backup").string() + ".",
                 "compactado");
      return false;
    }
    wait->setDetail("Tamanho do arquivo de backup compactado " + TamanhoMB(tamanho(zip)) + " MB");
    AguardaProcessando(3000);
    std::error_code ec;
    // Reached only after the archive was verified; a .sql that cannot be deleted does not turn the
    // backup into a failure.
    fs::remove(sql, ec);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace lib
