#include "finance/TabelasFinanceiro.h"

namespace financeiro {

using schema::controle;
using schema::table;

namespace {

// The columns of a purchase header; a purchase order carries the same ones and the
// purchase it became.
std::vector<schema::Column> colunasCabecalho() {
  return {controle(),
             {"Documento", "char(3)"},
             {"Numero", "varchar(6)"},
             {"DocFiscal", "varchar(5)"},
             {"NumFiscal", "varchar(9)"},
             schema::refersTo({"Fornecedor", "int(11)"}, "tforn"),
             {"Data", "date"},
             schema::refersTo({"TipoCompra", "int(11)"}, "ttipopagamento"),
             {"Parcela", "int(11)"},
             {"Total", "decimal(12,2)"},
             schema::refersTo({"Comprador", "int(11)"}, "tcomp"),
             {"Finalizada", "char(3)"},
             {"Valor", "decimal(10,2)"},
             {"Desconto", "decimal(10,2)"},
             {"Obs", "text"},
             {"Frete", "decimal(10,2)"},
             {"Outros", "decimal(10,2)"},
             {"IPI", "decimal(10,2)"},
             {"ST", "decimal(10,2)"},
             {"Seguro", "decimal(10,2)"},
             {"CreditoCamp", "decimal(10,2)"},
             {"Credito", "decimal(10,2)"},
             {"Bonus", "decimal(10,2)"},
             {"Edit", "char(1)"},
             {"TipoFrete", "char(1)"}};
}

std::vector<schema::Column> colunasItem() {
  return {controle(),
             {"Documento", "varchar(5)"},
             {"Numero", "varchar(9)"},
             schema::refersTo({"Fornecedor", "int(11)"}, "tforn"),
             schema::refersTo({"Produto", "int(11)"}, "tproduto"),
             {"Quantidade", "decimal(12,3)"},
             {"PrecoCusto", "decimal(14,4)"},
             {"VlrDesconto", "decimal(10,2)"},
             {"Total", "decimal(12,2)"},
             {"Data", "date"},
             {"Obs", "varchar(120)"},
             {"CustoEstoque", "decimal(10,2)"},
             {"LucroEstoque", "decimal(10,2)"},
             {"VendaEstoque", "decimal(10,2)"},
             schema::refersTo({"Comprador", "int(11)"}, "tcomp"),
             {"CodigoFornecedor", "char(20)"},
             {"CodigoBarras", "char(15)"},
             {"Unidade", "char(3)"},
             {"Grupo", "int(11)"},
             {"CreditoCamp", "decimal(10,2)"},
             {"Credito", "decimal(10,2)"},
             {"Bonus", "decimal(10,2)"}};
}

}  // namespace

// Purchases (document kind "COM") and their items. Items belong to their purchase by
// (Documento, Numero, Fornecedor); the product's lists read the items by product and date.
// Purchase orders ("PED", tped/titemped) have the same shape; `DocCompra`/`NumCompra`
// name the purchase an order became. tarquivofiscalcom keeps the supplier's NF-e XML of a
// purchase or order, byte for byte, found by (DocOrigem, NumOrigem, DocFiscal, NumFiscal).
std::vector<schema::Table> TabelasCompra() {
  auto pedido = colunasCabecalho();
  pedido.push_back({"DocCompra", "char(3)"});
  pedido.push_back({"NumCompra", "varchar(6)"});
  // The access key of the NF-e an order was typed from: the purchase it becomes stocks it.
  pedido.push_back({"ChaveNFe", "varchar(44)"});
  // The access key of the supplier's NF-e a purchase stocked: one purchase per note.
  auto compra = colunasCabecalho();
  compra.push_back({"ChaveNFe", "varchar(44)"});
  // The product's cost, margin and price before the item was written: what undoing the
  // purchase gives back.
  auto itemCompra = colunasItem();
  itemCompra.push_back({"CustoAnterior", "decimal(12,2)"});
  itemCompra.push_back({"LucroAnterior", "decimal(10,2)"});
  itemCompra.push_back({"VendaAnterior", "decimal(12,2)"});
  return {
      table("tcompras", compra,
            {{"DocumentoNumero", {"Documento", "Numero"}, false},
             {"Fornecedor", {"Fornecedor"}, false},
             {"ChaveNFe", {"ChaveNFe"}, true}}),
      table("titemcompra", itemCompra,
            {{"Compra", {"Documento", "Numero", "Fornecedor"}, false},
             {"ProdutoData", {"Produto", "Data"}, false},
             {"Data", {"Data"}, false}}),
      table("tped", pedido,
            {{"DocumentoNumero", {"Documento", "Numero"}, false},
             {"Fornecedor", {"Fornecedor"}, false},
             {"Compra", {"DocCompra", "NumCompra"}, false}}),
      table("titemped", colunasItem(), {{"Pedido", {"Documento", "Numero", "Fornecedor"}, false}}),
      table("tarquivofiscalcom",
            {controle(),
             {"DocOrigem", "char(3)"},
             {"NumOrigem", "varchar(6)"},
             {"DocFiscal", "varchar(5)"},
             {"NumFiscal", "varchar(9)"},
             {"ArquivoFiscal", "longblob"},
             {"Data", "date"}},
            {{"Origem", {"DocOrigem", "NumOrigem", "DocFiscal", "NumFiscal"}, false}}),
      // The recipient's manifestations on supplier NF-e, one row per event sent. The kind
      // is stored as its full text, the longest of which has 35 characters.
      table("tnfemanifestacao",
            {controle(),
             {"Chave", "varchar(44)"},
             {"Manifestacao", "varchar(35)"},
             {"DocFiscal", "varchar(5)"},
             {"NumFiscal", "varchar(9)"},
             {"ArquivoFiscal", "longblob"},
             {"Data", "date"},
             {"Justificativa", "varchar(50)"},
             {"NSU", "varchar(15)"}},
            {{"Chave", {"Chave"}, false}}),
  };
}

}  // namespace financeiro
