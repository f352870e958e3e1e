#include "finance/TabelasFinanceiro.h"

namespace financeiro {

using schema::controle;
using schema::table;

// Cash accounts: 'C' credit or 'D' debit; `Data` is the day the account was registered
// and never changes (the branch copies keep it too). Payment types point at them.
std::vector<schema::Table> TabelasCaixa() {
  return {table("tcaixaconta", {controle(),
                                {"Nome", "varchar(50)"},
                                {"Tipo", "char(1)"},
                                {"GeraVale", "char(1)"},
                                {"Data", "date"},
                                {"Ativo", "char(1)"},
                                {"Edit", "char(1)"}}),
          // Payment types: the module handling a payment (`Janela`), its fiscal means, the
          // credit and debit cash accounts, the card fee in percent, the instalment spacing
          // in days, the card data asked for and the TEF parameters; each choice column holds
          // the chosen text, NULL when none.
          table("ttipopagamento", {controle(),
                                   {"Nome", "varchar(20)"},
                                   {"Janela", "varchar(6)"},
                                   {"MeioPgtFiscal", "varchar(25)"},
                                   {"Adquirente", "varchar(16)"},
                                   {"SerialPOS", "varchar(20)"},
                                   {"ConvenioBancario", "int(11)"},
                                   schema::refersTo({"ContaCredito", "int(11)"}, "tcaixaconta"),
                                   schema::refersTo({"ContaDebito", "int(11)"}, "tcaixaconta"),
                                   {"QtdImprimeCupom", "int(11)"},
                                   {"TaxaCusto", "decimal(10,2)"},
                                   {"DiasPV", "int(11)"},
                                   {"DiasDV", "int(11)"},
                                   {"PedeDetalha", "char(3)"},
                                   {"PedeBandeira", "char(3)"},
                                   {"TefProvedor", "varchar(25)"},
                                   {"TefOperacao", "varchar(25)"},
                                   {"TefModalidadeFinan", "varchar(40)"},
                                   {"TefQtdParcelas", "varchar(25)"},
                                   {"Ativo", "char(1)"},
                                   {"Edit", "char(1)"}})};
}

std::vector<schema::Table> TabelasFinanceiro() {
  std::vector<schema::Table> t;
  for (auto* f : {TabelasCaixa, TabelasCompra, TabelasComplementar, TabelasInversao, TabelasCredito})
    for (auto& x : f()) t.push_back(std::move(x));
  return t;
}

}  // namespace financeiro
