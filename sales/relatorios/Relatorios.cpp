/*
 * Builds the report list once, on first use, each group appending its own definitions in order,
 * and supplies the period parameters that their queries share.
 */
#include "sales/relatorios/ColunasVenda.h"

namespace relvenda {

Consulta ComPeriodo(std::string sql, const Filtro& f) {
  Consulta c{std::move(sql), {}};
  BindPeriodo(c.params, f.periodo);
  return c;
}

const std::vector<DefRelatorio>& Relatorios() {
  static const std::vector<DefRelatorio> todos = [] {
    std::vector<DefRelatorio> v;
    RelatoriosVendedor(v);
    RelatoriosMecanico(v);
    RelatoriosProduto(v);
    RelatoriosCliente(v);
    RelatoriosPlacaTipo(v);
    RelatoriosDia(v);
    return v;
  }();
  return todos;
}

}  // namespace relvenda
