#include "finance/TabelasFinanceiro.h"

namespace financeiro {

using schema::controle;
using schema::table;

// Supplier credits ("CRF"): an amount a supplier owes, open while `Quitacao` is NULL. The
// origin is a purchase ("COM") or a complementary note ("CPT"), empty for a credit typed
// in by hand; using it on a payable settles it and leaves the payable's document and number
// in `Historico`, which undoing the payable looks for.
std::vector<schema::Table> TabelasCredito() {
  return {table("tcreditor",
                {controle(),
                 schema::refersTo({"Fornecedor", "int(11)"}, "tforn"),
                 {"Emissao", "date"},
                 {"Vencimento", "date"},
                 {"Quitacao", "date"},
                 {"Historico", "varchar(255)"},
                 {"Documento", "varchar(5)"},
                 {"Numero", "varchar(9)"},
                 {"Total", "decimal(10,2)"},
                 {"DocOrigem", "char(3)"},
                 {"NumOrigem", "varchar(6)"},
                 {"Edit", "char(1)"},
                 {"DocFiscal", "varchar(5)"},
                 {"NumFiscal", "varchar(9)"}},
                {{"Fornecedor", {"Fornecedor"}, false}, {"Origem", {"DocOrigem", "NumOrigem"}, false}})};
}

}  // namespace financeiro
