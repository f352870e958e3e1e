#include "finance/TabelasFinanceiro.h"

namespace financeiro {

using schema::controle;
using schema::table;

// Corrections of a product handed over in place of another on a sale: one wrong and one
// right product ("INV", tinversao), or one wrong product and several right ones ("INV-E",
// tinv with its items titeminv, which follow their header by Numero alone). Totals are
// signed: negative is a loss for the company.
std::vector<schema::Table> TabelasInversao() {
  return {
      table("tinversao",
            {controle(),
             schema::refersTo({"Vendedor", "int(11)"}, "tvend"),
             {"Emissao", "date"},
             {"Vencimento", "date"},
             {"Quitacao", "date"},
             {"Documento", "varchar(5)"},
             {"Numero", "varchar(6)"},
             {"Total", "decimal(10,2)"},
             {"DocOrigem", "char(3)"},
             {"NumOrigem", "varchar(6)"},
             {"Edit", "char(1)"},
             schema::refersTo({"NumMaterialErrado", "int(11)"}, "tproduto"),
             schema::refersTo({"NumMaterialCerto", "int(11)"}, "tproduto"),
             {"Quantidade", "decimal(10,2)"}},
            {{"NumMaterialErrado", {"NumMaterialErrado"}, false},
             {"NumMaterialCerto", {"NumMaterialCerto"}, false},
             {"Emissao", {"Emissao"}, false}}),
      table("tinv",
            {controle(),
             schema::refersTo({"Vendedor", "int(11)"}, "tvend"),
             {"Emissao", "date"},
             {"Vencimento", "date"},
             {"Quitacao", "date"},
             {"Documento", "varchar(5)"},
             {"Numero", "varchar(6)"},
             {"Total", "decimal(10,2)"},
             {"DocOrigem", "char(3)"},
             {"NumOrigem", "varchar(6)"},
             {"Edit", "char(1)"},
             schema::refersTo({"NumMaterialErrado", "int(11)"}, "tproduto")},
            {{"Numero", {"Numero"}, false}, {"NumMaterialErrado", {"NumMaterialErrado"}, false}}),
      table("titeminv",
            {controle(),
             {"Documento", "varchar(5)"},
             {"Numero", "varchar(6)"},
             {"Data", "date"},
             schema::refersTo({"NumMaterial", "int(11)"}, "tproduto"),
             {"Produto", "varchar(120)"},
             {"Quantidade", "decimal(10,2)"},
             {"Venda", "decimal(10,2)"},
             {"VendaErrado", "decimal(10,2)"},
             {"Diferenca", "decimal(10,2)"},
             {"NumItem", "int(11)"}},
            {{"Numero", {"Numero"}, false}, {"NumMaterial", {"NumMaterial"}, false}}),
  };
}

}  // namespace financeiro
