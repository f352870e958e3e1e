#pragma once
// The conversion of a database's MyISAM tables to the InnoDB engine, run from the
// configuration centre's menu "Outros".
#include <string>
#include <vector>

namespace db {
struct ConnectParams;
}

namespace app {

// Two lines of the maker's support contacts in the conversion's failure box: settings of
// the installation (VORLEN_SUPORTE_TELEFONE1, VORLEN_SUPORTE_TELEFONE2), empty when not set.
std::vector<std::string> TelefonesSuporte();

// "Ação: Tentativa de atualizar engine da tabela." with the error and the support lines.
std::string TextoFalhaEngine(const std::string& erro);

struct ResultadoConversao {
  bool listou = false;                 // the table list was read
  std::vector<std::string> convertidas;
  std::vector<std::string> falharam;   // tables whose statements failed
};

// Opens a connection of its own with `principal`'s server and account on
// information_schema, lists the MyISAM tables of database `principal.database` and, for
// each, runs ALTER TABLE with " ENGINE = INNODB", " DEFAULT CHARSET=utf8" and
// " ROW_FORMAT = Dynamic" in that order; a failing statement shows the failure box and
// skips the table's remaining statements. The wait screen shows each step and the
// progress. Boxes: none to convert, a failure to connect or list (the conversion ends),
// and at the end success, or the tables that failed.
ResultadoConversao ConverteTabelasInnoDB(const db::ConnectParams& principal);

}  // namespace app
