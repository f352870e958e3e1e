#include "sales/TabelasVenda.h"

namespace vendas {

using schema::Column;
using schema::controle;
using schema::table;

namespace {

std::vector<Column> cabecalho() {
  return {controle(),
          {"Documento", "char(3)"},
          {"Numero", "varchar(6)"},
          schema::refersTo({"Cliente", "int(11)"}, "tcli"),
          {"Placa", "varchar(8)"},
          {"Veiculo", "varchar(50)"},
          {"Data", "date"},
          {"Hora", "time"},
          {"Total", "decimal(12,2)"},
          schema::refersTo({"Vendedor", "int(11)"}, "tvend"),
          schema::refersTo({"Mecanico", "int(11)"}, "tmec"),
          {"CepRegiao", "int(11)"},
          schema::refersTo({"Transportadora", "int(11)"}, "ttransp"),
          {"Finalizada", "char(3)"},
          {"TipoFrete", "char(1)"},
          {"TipoVolume", "varchar(20)"},
          {"QuantidadeVolume", "int(11)"},
          {"Valor", "decimal(12,2)"},
          {"Desconto", "decimal(12,2)"},
          {"Obs", "text"},
          {"Comissao", "decimal(12,2)"},
          {"Km", "varchar(10)"},
          {"CustoReal", "decimal(12,2)"},
          {"TotalMO", "decimal(12,2)"},
          {"TotalMT", "decimal(12,2)"},
          {"Margem", "decimal(10,2)"},
          {"VlrMargem", "decimal(12,2)"},
          {"Extra", "decimal(12,2)"},
          {"Frete", "decimal(10,2)"},
          {"Outros", "decimal(10,2)"},
          {"IPI", "decimal(10,2)"},
          {"ST", "decimal(10,2)"},
          {"Seguro", "decimal(10,2)"},
          {"DocFiscal", "varchar(5)"},
          {"NumFiscal", "varchar(16)"},
          {"NaturezaOperacao", "int(11)"},  // the nature of operation of its NF-e/NFC-e
          {"DocRef", "varchar(5)"},          // an older document it refers to: "NF", "NF-E", "CF"
          {"NumRef", "varchar(44)"},         // its number, the NF-e's 44-digit key, the COO
          {"Pgt", "char(1)"},  // "T" once the sale's payment was informed
          {"VlrTaxaTipoVenda", "decimal(12,2)"},  // the payment types' fees, lowering the margin
          {"Edit", "char(1)"}};
}

std::vector<Column> itens() {
  return {controle(),
          {"Documento", "char(3)"},
          {"Numero", "varchar(6)"},
          {"Data", "date"},
          schema::refersTo({"NumMaterial", "int(11)"}, "tproduto"),
          {"Produto", "varchar(120)"},
          {"Quantidade", "decimal(12,3)"},
          {"Custo", "decimal(12,2)"},
          {"Total", "decimal(12,2)"},
          {"CustoReal", "decimal(12,2)"},
          {"VlrDesconto", "decimal(12,2)"},
          {"Grupo", "int(11)"},
          {"Comissao", "decimal(12,2)"},
          {"Placa", "varchar(8)"},
          schema::refersTo({"Mecanico", "int(11)"}, "tmec"),
          {"Extra", "decimal(12,2)"},
          {"VlrMargem", "decimal(12,2)"},
          {"Margem", "decimal(10,2)"},
          {"ComissaoPV", "decimal(12,2)"},
          {"NumItem", "int(11)"},
          {"TIS", "char(2)"},
          {"Agendamento", "date"},
          // The quantity of scrap credited, as text (one character was too narrow).
          {"MovSucata", "varchar(15)"},
          {"VlrTaxaTipoVenda", "decimal(12,2)"}};
}

std::vector<Column> associacao() {
  return {controle(),          {"Tipo", "char(1)"},  {"Documento", "char(3)"},         {"Numero", "varchar(6)"},
          {"Data", "date"}, {"VlrDesconto", "decimal(12,2)"}, {"Total", "decimal(12,2)"}};
}

}  // namespace

std::vector<schema::Table> TabelasVenda() {
  const std::vector<schema::Index> porNumero{{"Numero", {"Numero"}, false}};
  // The sales reports and the cash desk's closing bound their period by Data and Hora; the
  // sales list pages newest first by Data and Numero; a customer's history reads the
  // customer's sales newest first; the receivables list reads each one's fiscal document
  // by the sale's document and number from the index alone.
  const std::vector<schema::Index> venda{{"Numero", {"Numero"}, false},
                                         {"DocumentoNumero", {"Documento", "Numero", "DocFiscal", "NumFiscal"}, false},
                                         {"Vendedor", {"Vendedor"}, false},
                                         {"DataHora", {"Data", "Hora"}, false},
                                         {"DataNumero", {"Data", "Numero"}, false},
                                         {"Cliente", {"Cliente", "Data", "Numero"}, false}};
  return {
      table("tvenda", cabecalho(), venda),
      // The stock movement reads a period's items by their date, summing their figures per
      // product from the index alone.
      table("titemvenda", itens(),
            {{"Numero", {"Numero"}, false},
             {"Mecanico", {"Mecanico"}, false},
             {"DataMovimento",
              {"Data", "NumMaterial", "Quantidade", "Total", "CustoReal", "VlrMargem", "Comissao", "ComissaoPV",
               "VlrTaxaTipoVenda"},
              false}}),
      table("torc", cabecalho(), porNumero),
      table("titemorc", itens(), porNumero),
      // Counter sales ("BC") of the versions that kept them apart, made like the quotes.
      table("tbalc", cabecalho(), venda),
      table("titembalc", itens(), porNumero),
      table("tvendamaoobra", associacao(), porNumero),
      table("tvendagartotal", associacao(), porNumero),
      table("tretornodefeito", {controle(),
                                {"Documento", "char(3)"},
                                {"Numero", "varchar(6)"},
                                {"Data", "date"},
                                schema::refersTo({"NumMaterial", "int(11)"}, "tproduto"),
                                {"DocOrigem", "char(3)"},
                                {"NumOrigem", "varchar(6)"},
                                schema::refersTo({"NumMatOrigem", "int(11)"}, "tproduto"),
                                {"NumItemOrigem", "int(11)"},
                                {"MecOrigem", "int(11)"}}),
      // The phone by which a quotation was recognised as a customer's, written by the sale editor.
      table("tcotacaocliente", {controle(),
                                {"Cotacao", "int(11)"},
                                schema::refersTo({"Cliente", "int(11)"}, "tcli"),
                                {"Fone", "varchar(11)"},
                                {"Operador", "int(11)"},
                                schema::refersTo({"Vendedor", "int(11)"}, "tvend"),
                                {"Data", "date"},
                                {"Hora", "time"}},
            {{"Fone", {"Fone"}, false}}),
      table("tvendaamaverm", {controle(),
                              schema::refersTo({"Produto", "int(11)"}, "tproduto"),
                              {"Cor", "char(1)"},
                              {"Qtd", "decimal(10,2)"},
                              {"Documento", "char(3)"},
                              {"Numero", "varchar(6)"},
                              {"Data", "date"},
                              {"Hora", "time"},
                              schema::refersTo({"Vendedor", "int(11)"}, "tvend")}),
  };
}

}  // namespace vendas
