#pragma once
// The all-branches stock table tprodutofilialtodos: every active product of the matrix
// (the branch with Controle 1) with its stock in each active branch ("Filial_" + the
// branch's Controle) and its sale price, rebuilt on demand and searched locally.
//
// The rebuild holds a named server lock for the company's database, so a second
// workstation asking at the same time is told to wait instead of dropping the first one's
// work tables; it builds the work table, reads the matrix, then one worker per other
// branch (own connections, time-outs) writes that branch's column, and the finished table
// replaces the snapshot in one rename. Every wait ends: a missing or inactive matrix is
// refused at once, and a branch that fails (or whose result cannot be written) is only
// listed as failed. Column names come from integer keys and are checked plain names.
#include <functional>
#include <string>
#include <vector>

#include "jobs/ConsultaProdutoFilial.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

namespace jobs {

struct ResultadoTodos {
  bool feito = false;
  std::string recusa;                  // the box text when nothing was rebuilt
  std::vector<std::string> falharam;   // names of the branches whose column stayed empty
};

// Runs on the caller's thread with its own connection `conn` to the main database.
// `etapa` receives the step texts; `progresso` (feitas, total) the branches answered so
// far, from the branch workers' threads, once before they start and once per branch;
// `falhou` the name of a branch whose column stays empty, from its worker's thread as it
// fails (before that branch's `progresso`).
using ProgressoTodos = std::function<void(int feitas, int total)>;
using FalhaTodos = std::function<void(const std::string& nome)>;
ResultadoTodos ReconstroiProdutoFilialTodos(db::Connection& conn, const ContextoConsultaFilial& ctx,
                                            const std::function<void(const std::string&)>& etapa = {},
                                            const std::function<rtl::DateTime()>& agora = [] {
                                              return rtl::DateTime::now();
                                            },
                                            const ProgressoTodos& progresso = {}, const FalhaTodos& falhou = {});

// The search of the snapshot: item 0 Produto or Controle, 1 Produto, 2 Controle,
// containing `texto` as typed ("%", "_" and "\" match themselves); sorted by Venda when
// the text looks like a tyre size.
db::Result ConsultaProdutoFilialTodos(db::Connection& conn, int item, const std::string& texto);
// The tyre-size test of the sort.
bool PareceMedida(const std::string& texto);
// The branch names that failed at the last rebuild, and its date and time ("" before any).
struct UltimaReconstrucao {
  std::string data, hora;
  std::vector<std::string> falharam;
};
UltimaReconstrucao LeUltimaReconstrucao(db::Connection& conn);

}  // namespace jobs
