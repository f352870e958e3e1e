#include "finance/TabelasFinanceiro.h"

namespace financeiro {

using schema::controle;
using schema::table;

// Cash accounts: 'C' credit or 'D' debit; `Data` is the day the account was registered
// and never changes (the branch copies keep it too).
std::vector<schema::Table> TabelasCaixa() {
  return {table("tcaixaconta", {controle(),
                                {"Nome", "varchar(50)"},
                                {"Tipo", "char(1)"},
                                {"GeraVale", "char(1)"},
                                {"Data", "date"},
                                {"Ativo", "char(1)"},
                                {"Edit", "char(1)"}})};
}

std::vector<schema::Table> TabelasFinanceiro() {
  std::vector<schema::Table> t;
  for (auto* f : {TabelasCaixa, TabelasCompra, TabelasComplementar, TabelasInversao})
    for (auto& x : f()) t.push_back(std::move(x));
  return t;
}

}  // namespace financeiro
