#include "app/CriaBanco.h"

#include "access/SenhasInstalacao.h"
#include "app/AtualizaBD.h"
#include "app/ClienteMysql.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace app {

bool CriaBancoDados(db::Connection& ZConnection1, const std::string& NomeBD,
                    const std::filesystem::path& dumpInicial) {
  std::error_code ec;
  if (!std::filesystem::exists(dumpInicial, ec)) {
    auto semExtensao = dumpInicial;
    semExtensao.replace_extension();
    ui::showMessage(ui::errorText("inicializar o Banco de Dados",
                                  "Arquivo " + semExtensao.string() + ".sql não foi encontrado."),
                    ui::Icon::Error);
    return false;
  }
  auto wait = ui::openWait("Criando banco de dados aguarde...");
  ui::service().processEvents();
  const std::string nome = db::quoteIdentifier(NomeBD);
  ZConnection1.execute("CREATE DATABASE " + nome + " CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci");
  ZConnection1.selectDatabase(NomeBD);

  wait->setMessage("Inicializando banco de dados aguarde...");
  wait->setDetail(dumpInicial.string());
  ui::service().processEvents();
  auto r = ExecutaScriptMysql(ZConnection1.params(), dumpInicial, [] { ui::service().processEvents(); });
  wait.reset();
  const auto descarta = [&] {
    try {
      ZConnection1.execute("DROP DATABASE " + nome);
    } catch (const db::Error&) {
    }
  };
  if (!r.ok) {
    descarta();
    ui::showError("inicializar o Banco de Dados", r.erro);
    return false;
  }
  // The template is at the current version, so no step of the chain seeds it: its rows
  // (the ADMIN user with the factory password among them) are added here, once. A seed
  // that fails leaves nothing: the database goes too, and the next start offers the
  // choice again.
  try {
    SemeiaBancoNovo(ZConnection1, acesso::SenhaFabrica(), acesso::SenhaSuporte());
  } catch (const std::exception& e) {
    descarta();
    ui::showError("inicializar o Banco de Dados", e.what());
    return false;
  }
  return true;
}

bool SemeiaSeFaltar(db::Connection& c) {
  const bool semUsuarios =
      !c.query("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'tusuario'")
           .empty() &&
      c.query("SELECT 1 FROM tusuario LIMIT 1").empty();
  if (!semUsuarios) return true;
  try {
    SemeiaBancoNovo(c, acesso::SenhaFabrica(), acesso::SenhaSuporte());
  } catch (const std::exception& e) {
    ui::showError("inicializar o Banco de Dados", e.what());
    return false;
  }
  return true;
}

}  // namespace app
