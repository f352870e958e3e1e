#pragma once
// A list screen's statement with its bound parameters, as the search builders answer it.
#include <string>

#include "platform/db/db.h"

namespace vendas {

struct Consulta {
  std::string sql;
  db::Params params;
};

}  // namespace vendas
