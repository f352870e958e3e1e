#include "sales/credits/TabelasCreditos.h"

namespace creditos {

using schema::controle;
using schema::table;

std::vector<schema::Table> TabelasCreditos() {
  return {
      // What a supplier owes back under warranty ("GRF"), open while `Quitacao` is NULL;
      // the origin is a purchase ("COM") or a complementary note ("CPT"), whose fiscal
      // document the list shows.
      table("tgarantiar",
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
             {"Edit", "char(1)"}},
            {{"Fornecedor", {"Fornecedor"}, false}, {"Origem", {"DocOrigem", "NumOrigem"}, false}}),
      // Receipts made out by hand: the shop paying ("P") or receiving ("R") an amount from
      // a person, for the reason typed (`Referente1`); `Referente` keeps the sentence the
      // last print composed.
      table("trecibos",
            {controle(),
             {"Nome", "varchar(80)"},
             {"Valor", "decimal(12,2)"},
             {"Operacao", "char(1)"},
             {"Data", "date"},
             {"Referente1", "text"},
             {"Referente", "text"}}),
  };
}

}  // namespace creditos
