#pragma once
// Loading a backup dump back into the company's database. Nothing is touched unless the
// dump is whole (it ends with the dump tool's closing line) and a restore point, a dump of
// the database as it is now, was written whole first. The restore counts as done only when
// the MariaDB client exited with status 0 and every table the dump creates is in the
// database afterwards; otherwise the restore point is loaded back and the failure named.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

namespace lib {

// TempWindows + "Vorlen/Backup/Restauracao/Backup_Vorlen_<long date>_<hh_mm_ss>.sql".
std::filesystem::path CaminhoPontoRestauracao(const std::filesystem::path& tempWindows, const rtl::DateTime& agora);

struct ResultadoRestauracao {
  bool ok = false;
  std::string erro;
  std::filesystem::path pontoRestauracao;  // empty when none was written
  bool pontoReaplicado = false;            // the database was put back to the restore point
};

// Steps reported to the wait screen: (message, detail).
using EtapaRestauracao = std::function<void(const std::string& mensagem, const std::string& detalhe)>;

ResultadoRestauracao RestauraBackup(const db::ConnectParams& conexao, const std::filesystem::path& dump,
                                    const std::filesystem::path& tempWindows, const rtl::DateTime& agora,
                                    const EtapaRestauracao& etapa = {}, const std::function<void()>& aguardando = {});

// The tables a dump creates ("CREATE TABLE `name`" lines), in order.
std::vector<std::string> TabelasDoDump(const std::filesystem::path& dump);

}  // namespace lib
