#include "registry/products/TabelasProduto.h"

#include "registry/products/BuscaProduto.h"

namespace produtos {

using schema::controle;
using schema::table;

std::vector<schema::Table> TabelasProduto() {
  std::vector<schema::Table> t;
  // Money columns are exact decimals; quantities keep their fractional stock.
  t.push_back(table("tproduto",
                    {controle(),
                     {"CodigoBarras", "varchar(13)"},
                     {"CodigoFornecedor", "varchar(20)"},
                     {"Produto", "varchar(120)"},
                     {"Unidade", "varchar(3)"},
                     {"Grupo", "int(11)"},
                     {"Marca", "int(11)"},
                     {"Medida", "int(11)"},
                     {"Custo", "decimal(12,2)"},
                     {"Lucro", "decimal(12,2)"},
                     {"Venda", "decimal(12,2)"},
                     {"Qtd", "double"},
                     {"EstMinimo", "double"},
                     {"EstMaximo", "double"},
                     {"Obr", "decimal(10,2)"},
                     {"Impar", "char(1)"},
                     {"Generico", "char(1)"},
                     {"Promo", "char(1)"},
                     {"DescMaximo", "decimal(10,2)"},
                     {"Comissao", "decimal(10,2)"},
                     {"Peso", "decimal(10,3)"},
                     {"Garantia", "char(2)"},
                     {"Durabilidade", "int(11)"},
                     {"Validade", "char(2)"},
                     {"TipoItemSped", "varchar(30)"},
                     {"ST", "varchar(3)"},
                     {"CFOP", "char(4)"},
                     {"CFOP1", "varchar(4)"},
                     {"CST", "varchar(3)"},
                     {"CEST", "varchar(7)"},
                     {"CSTpiscofins", "char(2)"},
                     {"CSTipi", "char(2)"},
                     {"Origem", "char(1)"},
                     {"NCM", "varchar(9)"},
                     {"ICMS", "decimal(10,2)"},
                     {"IPI", "decimal(10,2)"},
                     {"MVA", "decimal(10,2)"},
                     {"RBC", "decimal(10,2)"},
                     {"CSP", "varchar(5)"},
                     {"PAECF", "varchar(2)"},
                     {"Local", "varchar(30)"},
                     {"Foto", "mediumblob"},
                     {"Ativo", "char(1)"},
                     {"DataUltimaAltPreco", "date"},
                     {"DataUltimaCompra", "date"},
                     {"DataUltimaVenda", "date"},
                     {"Edit", "char(1)"}},
                    // The list and the lookup dialog search and order by these. The
                    // lookup's opening lists the active products by name: the first rows
                    // of an index walk, in a registry of any size (with the name alone
                    // a small registry was read whole and sorted).
                    {{"Produto", {"Produto"}, false},
                     {"AtivoProduto", {"Ativo", "Produto"}, false},
                     {"CodigoBarras", {"CodigoBarras"}, false},
                     {"CodigoFornecedor", {"CodigoFornecedor"}, false},
                     {"Local", {"Local"}, false}}));
  // The text searches of the list and the lookup dialog narrow their rows through the
  // runs of three characters that these triggers keep, in the writing statement itself.
  t.back().triggers = GatilhosTrigramas();
  t.push_back(TabelaTrigramas());
  t.push_back(table("tgrupo", {controle(),
                               {"Grupo", "varchar(50)"},
                               {"Foto", "mediumblob"},
                               {"Tempo", "varchar(8)"},
                               {"IDLojaVirtual", "int(11)"},
                               {"ModificadoDados", "char(3)"},
                               {"ModificadoFoto", "char(3)"}}));
  t.push_back(table("tmarca", {controle(),
                               {"Marca", "varchar(50)"},
                               {"Site", "varchar(255)"},
                               {"Foto", "mediumblob"},
                               {"IDLojaVirtual", "int(11)"},
                               {"ModificadoDados", "char(3)"},
                               {"ModificadoFoto", "char(3)"}}));
  t.push_back(table("tmedida", {controle(), {"Medida", "varchar(15)"}, {"IDLojaVirtual", "int(11)"}}));
  t.push_back(table("tprodutocodsim", {controle(), schema::belongsTo({"Produto", "int(11)"}, "tproduto"), {"CodigoFabricante", "varchar(20)"}},
                    {{"Produto", {"Produto"}, false}}));
  return t;
}

}  // namespace produtos
