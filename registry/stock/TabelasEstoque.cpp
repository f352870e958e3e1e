/*
 * Declares the schema of the stock rule tables and of the vehicle reference tables as plain data,
 * which the caller applies to a database. The cnv_* tables form a chain: a model points to its
 * make, cnv_modelo_ano pairs a model with a year, and cnv_modelo_ano_versao leads from that pair
 * and a version to a size. The tmedidamodelo entry lists no index over size, make, model and year,
 * so keeping associations unique is left to the code that saves them.
 */
#include "registry/stock/TabelasEstoque.h"

namespace estoque {

using schema::controle;
using schema::table;

std::vector<schema::Table> TabelasEstoque() {
  // Shared by the cnv_* tables that have a key of their own; cnv_modelo_ano_versao only links rows
  // and goes without it. These ids come with the reference data, hence no controle() column.
  const schema::Column id{"id", "int(11)"};
  return {
      table("tprodutoregcom",
            {controle(),
             schema::refersTo({"Produto", "int(11)"}, "tproduto"),
             {"CustoInicial", "decimal(10,2)"},
             {"CustoFinal", "decimal(10,2)"},
             {"Lucro", "decimal(10,2)"},
             {"Edit", "char(1)"},
             {"Desmembra", "decimal(10,2)"}},
            {{"Produto", {"Produto"}, false}}),
      table("tprodutosuccar",
            {controle(),
             schema::refersTo({"ProdutoSucata", "int(11)"}, "tproduto"),
             {"Tipo", "varchar(7)"},
             {"Codigo", "int(11)"},
             {"Qtd", "decimal(10,2)"},
             {"Edit", "char(1)"}},
            {{"ProdutoSucata", {"ProdutoSucata"}, false}, {"TipoCodigo", {"Tipo", "Codigo"}, false}}),
      table("tmedidamodelo",
            {controle(),
             {"Medida", "int(11)"},
             {"Marca", "int(11)"},
             {"Modelo", "int(11)"},
             {"AnoMod", "varchar(5)"},
             {"Data", "date"},
             {"Edit", "char(1)"}}),
      table("cnv_marca", {id, {"nome", "varchar(60)"}, {"tipo", "int(11)"}}, {{"id", {"id"}, false}}),
      table("cnv_modelo", {id, {"marca", "int(11)"}, {"nome", "varchar(100)"}},
            {{"id", {"id"}, false}, {"marca", {"marca"}, false}}),
      table("cnv_ano", {id, {"ano", "varchar(10)"}}, {{"id", {"id"}, false}}),
      table("cnv_modelo_ano", {id, {"modelo", "int(11)"}, {"ano", "int(11)"}},
            {{"id", {"id"}, false}, {"modelo", {"modelo"}, false}}),
      table("cnv_versao", {id, {"versao", "varchar(100)"}}, {{"id", {"id"}, false}}),
      table("cnv_modelo_ano_versao", {{"modelo_ano", "int(11)"}, {"versao", "int(11)"}, {"medida", "int(11)"}},
            {{"modelo_ano", {"modelo_ano"}, false}}),
      table("cnv_medida", {id, {"medida", "varchar(60)"}}, {{"id", {"id"}, false}}),
  };
}

}  // namespace estoque
