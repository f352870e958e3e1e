#include "sales/TabelasDocumento.h"

namespace vendas {

std::vector<schema::Table> TabelasDocumento() {
  using schema::controle;
  using schema::table;
  const std::vector<schema::Index> porNumero{{"Numero", {"Numero"}, false}};
  return {
      table("tvendanfeped", {controle(),
                             {"Documento", "char(3)"},
                             {"Numero", "varchar(6)"},
                             {"NumItem", "int(11)"},
                             {"Pedido", "varchar(15)"},
                             {"ItemPedido", "varchar(6)"}},
            porNumero),
      table("tcepregiao", {controle(), {"CepInicial", "varchar(5)"}, {"CepFinal", "varchar(5)"}, {"Regiao", "varchar(50)"}}),
      table("tprodutoregcom", {controle(),
                               {"Produto", "int(11)"},
                               {"CustoInicial", "decimal(10,2)"},
                               {"CustoFinal", "decimal(10,2)"},
                               {"Lucro", "decimal(10,2)"},
                               {"Edit", "char(1)"},
                               {"Desmembra", "decimal(10,2)"}},
            {{"Produto", {"Produto"}, false}}),
      table("tprodutosuccar", {controle(),
                               {"ProdutoSucata", "int(11)"},
                               {"Tipo", "varchar(7)"},
                               {"Codigo", "int(11)"},
                               {"Qtd", "decimal(10,2)"},
                               {"Edit", "char(1)"}}),
      table("tmedidamodelo", {controle(),
                              {"Medida", "int(11)"},
                              {"Marca", "int(11)"},
                              {"Modelo", "int(11)"},
                              {"AnoMod", "varchar(5)"},
                              {"Data", "date"},
                              {"Edit", "char(1)"}}),
  };
}

}  // namespace vendas
