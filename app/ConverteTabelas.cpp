/*
 * Converts the MyISAM tables of one database to InnoDB, one after another, while a wait window
 * shows the progress. The table names are first read in full from information_schema, then altered
 * over the same connection. A failure to list ends the run, while a failure on one table is shown
 * and recorded before the next table is tried. The returned result tells these outcomes apart.
 */
#include "app/ConverteTabelas.h"

#include <cstdlib>

#include "app/ContasInstalacao.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace app {
namespace {

void falha(const std::string& erro) { ui::showMessage(TextoFalhaEngine(erro), ui::Icon::Error); }

// tcli and tforn give "tcli, tforn"; an empty list gives an empty string.
std::string junta(const std::vector<std::string>& nomes) {
  std::string s;
  for (const auto& n : nomes) s += (s.empty() ? "" : ", ") + n;
  return s;
}

}  // namespace

std::vector<std::string> TelefonesSuporte() {
  auto t = LeContasInstalacao().TelefonesSuporte;
  // TextoFalhaEngine indexes both entries, so the size must be exactly two; a third configured
  // line is dropped.
  t.resize(2);  // the box names two lines, empty when not configured
  return t;
}

std::string TextoFalhaEngine(const std::string& erro) {
  const auto tel = TelefonesSuporte();
  return "Ação: Tentativa de atualizar engine da tabela.\n\nErro: " + erro + "\n\nSuporte:\n\n" + tel[0] + "\n" +
         tel[1] + "\n\n" + ui::kSupportSolution;
}

ResultadoConversao ConverteTabelasInnoDB(const db::ConnectParams& principal) {
  ResultadoConversao res;
  auto espera = ui::openWait("Selecionando tabelas aguarde...");
  db::Connection info;
  std::vector<std::string> tabelas;
  try {
    db::ConnectParams p = principal;
    p.database = "information_schema";
    info.connect(p);
    auto r = info.query(
        "SELECT TABLE_NAME FROM TABLES WHERE TABLE_SCHEMA = :pBanco AND ENGINE = 'MyISAM' ORDER BY TABLE_NAME",
        {{"pBanco", principal.database}});
    for (const auto& linha : r) tabelas.push_back(linha["TABLE_NAME"].asString());
  } catch (const std::exception& e) {
    espera.reset();
    falha(e.what());
    return res;
  }
  // Set before the empty check, so a database with nothing to convert still counts as listed.
  res.listou = true;
  if (tabelas.empty()) {
    espera.reset();
    ui::showMessage("Não existe nenhuma tabela na engine MyIsam.", ui::Icon::Exclamation);
    return res;
  }
  const int total = static_cast<int>(tabelas.size());
  espera->setProgress(0, total);
  int feitas = 0;
  for (const auto& t : tabelas) {
    espera->setMessage("Atualizando tabela " + t + " aguarde...");
    ui::service().processEvents();
    try {
      // The connection's current database is information_schema, so the table must be qualified
      // with its own.
      const std::string nome = db::quoteIdentifier(principal.database) + "." + db::quoteIdentifier(t);
      // The first failing clause leaves this loop, so a table counts as converted only after all
      // three. Clauses already run stay in effect, as MySQL commits each ALTER TABLE by itself.
      for (const char* clausula : {" ENGINE = INNODB", " DEFAULT CHARSET=utf8", " ROW_FORMAT = Dynamic"})
        info.execute("ALTER TABLE " + nome + clausula);
      res.convertidas.push_back(t);
    } catch (const std::exception& e) {
      res.falharam.push_back(t);
      falha(e.what());
    }
    // Failed tables advance the bar too, so it reaches the total.
    espera->setProgress(++feitas, total);
  }
  espera.reset();
  if (res.falharam.empty())
    ui::showMessage("Parabens conversão realizada com sucesso.", ui::Icon::Information);
  else
    ui::showMessage("A conversão terminou com falha nas tabelas: " + junta(res.falharam) +
                        ".",
                    ui::Icon::Exclamation);
  return res;
}

}  // namespace app
