#pragma once
// How many statements this connection had the server prepare and run, from its session
// counters: a count that the load of the machine does not change, printed beside the times.
#include <cstdint>
#include <string>

#include "platform/db/db.h"

struct ComandosServidor {
  std::int64_t preparados = 0, executados = 0;
};

inline ComandosServidor LeComandosServidor(db::Connection& c) {
  ComandosServidor r;
  for (const auto& l : c.query("SHOW SESSION STATUS WHERE Variable_name IN ('Com_stmt_prepare', 'Com_stmt_execute')")) {
    const std::string nome = l["Variable_name"].asString();
    const std::int64_t v = std::stoll(l["Value"].asString());
    if (nome == "Com_stmt_prepare") r.preparados = v;
    else if (nome == "Com_stmt_execute") r.executados = v;
  }
  return r;
}

// The statements run between `antes` and `depois`, per `vezes` runs: prepared, executed.
inline std::string ComandosPorVez(const ComandosServidor& antes, const ComandosServidor& depois, int vezes) {
  const auto por = [vezes](std::int64_t a, std::int64_t b) { return std::to_string((b - a) / vezes); };
  return por(antes.preparados, depois.preparados) + " preparados, " + por(antes.executados, depois.executados) +
         " executados";
}
