#include "finance/cheques/TabelasCheques.h"

namespace cheques {

std::vector<schema::Table> TabelasCheques() {
  using schema::controle;
  using schema::table;
  // One row per cheque handed to a supplier: the company's own, or a received cheque
  // passed on (`RepassadoDe` its `tcheques.Controle`, which points back through
  // `RepassadoPara`).
  return {table("tchequese", {controle(),
                              {"Fornecedor", "int(11)"},
                              {"Emitente", "varchar(80)"},
                              {"Valor", "decimal(12,2)"},
                              {"BomPara", "date"},
                              {"NumCheque", "varchar(6)"},
                              {"Agencia", "varchar(6)"},
                              {"Saida", "date"},
                              {"Deposito", "date"},
                              {"BancoID", "int(11)"},
                              {"Documento", "varchar(5)"},
                              {"Numero", "varchar(9)"},
                              {"TipoVenda", "int(11)"},
                              {"RepassadoDe", "int(11)"}},
                {{"RepassadoDe", {"RepassadoDe"}, false}})};
}

}  // namespace cheques
