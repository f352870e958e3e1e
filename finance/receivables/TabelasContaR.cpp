#include "finance/receivables/TabelasContaR.h"

namespace receber {

std::vector<schema::Table> TabelasContaR() {
  using schema::controle;
  using schema::table;
  // A customer's recurring contract: billed every `Frequencia` ("Mensal", ...) for
  // `Valor`; `DataProxRec` is the next billing date, `DataUltRec` the last one settled.
  // `CodigoRegistro` is the number and the date's digits; `MesAno` the end of a defined
  // `Duracao` ("MM/yyyy" or "yyyy"); `Ativo` "N" for an inactive one.
  return {table("tcontrato", {controle(),
                              schema::refersTo({"Cliente", "int(11)"}, "tcli"),
                              {"Documento", "varchar(3)"},
                              {"Numero", "varchar(6)"},
                              {"Data", "date"},
                              {"CodigoRegistro", "varchar(14)"},
                              {"Frequencia", "varchar(15)"},
                              {"Duracao", "varchar(15)"},
                              {"MesAno", "varchar(10)"},
                              {"Valor", "decimal(12,2)"},
                              {"Vendedor", "int(11)"},
                              {"TipoPagamento", "int(11)"},
                              {"DataUltRec", "date"},
                              {"DataProxRec", "date"},
                              {"Obs", "text"},
                              {"Ativo", "char(1)"},
                              {"Edit", "char(1)"}})};
}

}  // namespace receber
