#pragma once
// Loading a backup back into the company's database. The file is the program's own
// backup as it was written (the zip archive, encrypted or not) or a dump. Nothing is
// touched unless the dump agrees with its manifest (lib/ManifestoBackup.h) and a restore
// point, a dump of the database as it is now, was written whole first. A dump written
// before dumps carried a manifest is restored when it ends with the dump tool's closing
// line, checked after loading against the tables and rows its own statements hold; one
// cut short is refused.
//
// While the dump loads, a record in the work folder says a restore is under way; it goes
// once the database is whole again (restored, or put back to the restore point), so a
// start after a restore that was cut off (the program killed, a power cut) knows the
// database may be incomplete and offers the restore again.
//
// After loading, the program's own triggers are created from its definitions (the dumps
// carry none, and those of an older dump are left out of what is loaded, so loading needs
// no right to set another account's definer), and the
// restore counts as done only when the MariaDB client exited with status 0 and every table
// of the manifest (or of the older dump) has its rows; otherwise the restore point is loaded back the same way.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

namespace lib {

// TempWindows + "Vorlen/Backup/Restauracao/Backup_Vorlen_<long date>_<hh_mm_ss>.sql".
std::filesystem::path CaminhoPontoRestauracao(const std::filesystem::path& tempWindows, const rtl::DateTime& agora);

// Where a restore works and records itself.
struct LocalRestauracao {
  std::filesystem::path TempWindows;          // restore points; archives are opened there
  std::filesystem::path CaminhoPadraoVorlen;  // the record of a restore under way, in "Backup"
  std::string ChaveBackup;                    // 64 hex digits: opens encrypted archives
};

struct ResultadoRestauracao {
  bool ok = false;
  std::string erro;
  std::filesystem::path pontoRestauracao;  // empty when none was written
  bool pontoReaplicado = false;            // the database was put back to the restore point
};

// Steps reported to the wait screen: (message, detail).
using EtapaRestauracao = std::function<void(const std::string& mensagem, const std::string& detalhe)>;

ResultadoRestauracao RestauraBackup(const db::ConnectParams& conexao, const std::filesystem::path& arquivo,
                                    const LocalRestauracao& local, const rtl::DateTime& agora,
                                    const EtapaRestauracao& etapa = {}, const std::function<void()>& aguardando = {});

// RestauraBackup run off the screens' thread under a wait screen that follows its stages
// ("Descompactando arquivo de backup aguarde...", "Conferindo arquivo de backup
// aguarde...", "Criando ponto de restauração aguarde..." with the restore point's size
// as it grows, "Restaurando backup aguarde..."); the screen keeps repainting and takes no
// input meanwhile.
ResultadoRestauracao RestauraComEspera(const db::ConnectParams& conexao, const std::filesystem::path& arquivo,
                                       const LocalRestauracao& local, const rtl::DateTime& agora);

// The dump inside a backup file: a dump as it is; the backup's zip archive unpacked into
// `pasta`; an encrypted archive decrypted with `chave` (64 hex digits) and unpacked.
// Throws std::runtime_error saying why the file cannot be opened.
std::filesystem::path AbreBackup(const std::filesystem::path& arquivo, const std::filesystem::path& pasta,
                                 const std::string& chave);

// A restore that began and did not end, as recorded in the work folder.
struct RestauracaoPendente {
  std::filesystem::path arquivo;  // the backup file the restore was given
  std::string banco;              // the database it was loading into
  std::string inicio;             // "dd/mm/yyyy hh:nn:ss"
};
std::optional<RestauracaoPendente> LeRestauracaoPendente(const std::filesystem::path& caminhoPadraoVorlen);

// At start, after the connection to the company's database: when a restore into that
// database was cut off, says the database may be incomplete and offers to run it again
// (wait screen and result box). Answers whether that database is still marked as possibly
// incomplete afterwards.
bool OfereceRestauracaoPendente(const db::ConnectParams& conexao, const LocalRestauracao& local,
                                const rtl::DateTime& agora);

}  // namespace lib
