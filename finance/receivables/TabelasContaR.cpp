#include "finance/receivables/TabelasContaR.h"

namespace receber {

std::vector<schema::Table> TabelasContaR() {
  using schema::controle;
  using schema::table;
  // A customer's recurring contract: billed every `Frequencia` ("Mensal", ...) for
  // `Valor`; `DataProxRec` is the next billing date, `DataUltRec` the last one settled.
  return {table("tcontrato", {controle(),
                              schema::refersTo({"Cliente", "int(11)"}, "tcli"),
                              {"Frequencia", "varchar(15)"},
                              {"Valor", "decimal(12,2)"},
                              {"DataUltRec", "date"},
                              {"DataProxRec", "date"},
                              {"Edit", "char(1)"}})};
}

}  // namespace receber
