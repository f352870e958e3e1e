#pragma once
// Settling open items and moving their due dates, for every open-item register: one row
// or every listed row, each in one transaction. Only open rows change, and never before
// their issue date; a row another workstation holds for alteration or deletion ("A" or
// "E" in `Edit`) is left alone and counted.
//
//   auto r = creditos::QuitaTodos(c, "tcreditor", creditos::Coluna::Quitacao, listados, data);
//   if (r.bloqueados) ...   // say how many were skipped
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace creditos {

enum class Coluna { Quitacao, Vencimento };

enum class Resultado { Feito, AntesDaEmissao, Bloqueado, JaQuitado, NaoExiste };

// What a register writes besides, in the same transaction, for the rows that took the
// date (a voucher's settlement copied into its mix-up).
using Depois = std::function<void(db::Connection&, const std::vector<std::int64_t>&, const rtl::Date&)>;

// One row, read again under its row lock: gone, locked by another, already settled or
// dated before its issue date (unless `exigeEmissao` is false) changes nothing and says
// which.
Resultado QuitaUm(db::Connection& c, const std::string& tabela, Coluna coluna, std::int64_t controle,
                  const rtl::Date& data, bool exigeEmissao = true, const Depois& depois = {});

struct ResultadoTodos {
  std::int64_t alterados = 0;   // open rows that took the date
  std::int64_t bloqueados = 0;  // open rows skipped for another workstation's lock
  std::int64_t anteriores = 0;  // open rows issued after the date, left alone
};
// Every listed row that is open, free and issued on or before `data`, in one statement
// per block of keys (the keys bound one by one).
ResultadoTodos QuitaTodos(db::Connection& c, const std::string& tabela, Coluna coluna,
                          const std::vector<std::int64_t>& controles, const rtl::Date& data,
                          const Depois& depois = {});

}  // namespace creditos
