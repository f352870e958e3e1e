#pragma once
// The product text searches ("contains the typed text" over the name, code, bar code,
// manufacturer code and location) narrowed through `tprodutotrigrama`: every run of three
// characters of those columns, kept by server triggers on `tproduto` inside the writing
// statement, whatever program or connection writes it. A search keeps its own LIKE
// condition and only adds a narrowing by the typed text's runs of three, so it finds
// exactly what the LIKE alone finds; text without such a run (fewer than three plain
// characters between LIKE wildcards) is searched by the LIKE alone.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/db.h"
#include "platform/db/schema.h"

namespace produtos {

// The searched columns, by their number in `tprodutotrigrama.Campo`.
struct CampoBusca {
  int numero;
  const char* coluna;  // of tproduto
};
const std::vector<CampoBusca>& CamposBusca();
const CampoBusca& CampoBuscaDe(const std::string& coluna);  // throws std::invalid_argument

// The distinct runs of three characters (UTF-8) that every value matching
// LIKE '%texto%' contains: taken only from the stretches of the text without a LIKE
// wildcard or escape ('%', '_', '\').
std::vector<std::string> TrigramasBusca(const std::string& texto);

// "tproduto.Controle IN (...)": the products whose columns `colunas` (any of them)
// hold every run of three of `texto` that the narrowing uses; empty when the text has
// none. Binds its values into `p` as :pTrg0, :pTrg1, ...
std::string FiltroTrigramas(const std::vector<std::string>& colunas, const std::string& texto, db::Params& p);

// The products holding each run of three, per searched column, each counted only up to a
// bound, kept while a screen is open: the counts only choose between the narrowing and
// the LIKE alone, so one a little out of date costs speed, never a row; a user typing a
// text pays for each new run once.
class ContagensTrigramas {
 public:
  explicit ContagensTrigramas(db::Connection& c) : conn_(c) {}
  db::Connection& conn() { return conn_; }
  // Per column, the count of the rarest of `trigramas` up to `teto` + 1 (teto + 1 meaning
  // "more than teto"), summed over `colunas`. Reads only the counts not known to that
  // bound, in one statement.
  std::int64_t somaDasMenores(const std::vector<std::string>& colunas, const std::vector<std::string>& trigramas,
                              int teto);

 private:
  struct Contagem {
    int teto;            // the bound it was counted to
    std::int64_t valor;  // at most teto + 1
  };
  db::Connection& conn_;
  std::map<std::pair<int, std::string>, Contagem> contagens_;
};

// Whether the narrowing pays for `texto` over `colunas`: the products that hold the rarest
// of its runs of three, summed over the columns, are at most `limite`. A common word
// ("FILTRO" in a quarter of the names) hands the LIKE nearly as many rows through the
// narrowing as it reads alone, at a higher cost per row: it is searched by the LIKE alone.
// Each run is counted only up to a low first bound, then, when that does not settle it,
// up to `limite` + 1.
bool TrigramasEstreitam(ContagensTrigramas& contagens, const std::vector<std::string>& colunas,
                        const std::string& texto, int limite = 5000);
// The same, counting afresh.
bool TrigramasEstreitam(db::Connection& c, const std::vector<std::string>& colunas, const std::string& texto,
                        int limite = 5000);

// FiltroTrigramas where TrigramasEstreitam says the narrowing pays; empty otherwise.
std::string FiltroTrigramasSeEstreita(ContagensTrigramas& contagens, const std::vector<std::string>& colunas,
                                      const std::string& texto, db::Params& p);

// The table and the triggers on tproduto that keep it.
schema::Table TabelaTrigramas();
std::vector<schema::Trigger> GatilhosTrigramas();

// Whether the connected database has the table and its triggers (a database restored
// from an older backup may lack them: its searches go by the LIKE alone).
bool TrigramasDisponiveis(db::Connection& c);

// Gives `Trigrama` the character set and collation of tproduto.Produto when they differ
// (a database whose products table dates from another default): the runs of three are
// then compared as the LIKE compares the characters. A table definition: it commits on
// its own. Answers whether it changed the column.
bool AlinhaColacaoTrigramas(db::Connection& c);

// Rebuilds the whole table from tproduto in set statements (upgrade of a database whose
// products were written before the triggers existed). Returns the rows written.
std::int64_t PreencheTrigramas(db::Connection& c);

}  // namespace produtos
