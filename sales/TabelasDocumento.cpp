/*
 * Builds the declarations of two tables, the order references of document items and the regions by
 * postal code, and returns them as plain values; nothing here reaches a database.
 */
#include "sales/TabelasDocumento.h"

namespace vendas {

std::vector<schema::Table> TabelasDocumento() {
  using schema::controle;
  using schema::table;
  // Covers Numero alone, so a lookup must still compare Documento.
  const std::vector<schema::Index> porNumero{{"Numero", {"Numero"}, false}};
  return {
      table("tvendanfeped", {controle(),
                             {"Documento", "char(3)"},
                             {"Numero", "varchar(6)"},
                             {"NumItem", "int(11)"},
                             {"Pedido", "varchar(15)"},
                             {"ItemPedido", "varchar(6)"}},
            porNumero),
      table("tcepregiao", {controle(), {"CepInicial", "varchar(5)"}, {"CepFinal", "varchar(5)"}, {"Regiao", "varchar(50)"},
                           {"Bairro", "varchar(60)"}}),
  };
}

}  // namespace vendas
