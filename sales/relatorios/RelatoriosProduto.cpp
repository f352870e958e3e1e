// The product and group reports: who bought one product, what every product sold, what
// the products of one group sold and what every group sold.
#include "sales/relatorios/ColunasVenda.h"

namespace relvenda {

namespace {

// Registers four sales reports, two about products and two about groups, each as one chosen
// subject or as a ranking of all. The helper works out the labels from the report's name, and the
// blocks add query, columns, sums and, for three of them, a spreadsheet layout. The reports on one
// subject bind it after ComPeriodo has built the query; the rankings need only the period. Fields
// are matched by name between the SQL and the lists, so an alias has to change in both places.
DefRelatorio produto(const char* nome, const char* janela, const char* titulo, Assunto assunto) {
  DefRelatorio d;
  d.filtro = std::string("TF_RVenda") + nome + "Periodo";
  d.impressao = std::string("TF_RVenda") + nome;
  d.janela = janela;
  d.titulo = titulo;
  d.assunto = assunto;
  // Looks for "Prod" at position 0 only. "ProdTodos" is therefore a product report, while
  // "GrupoProduto", which has it at position 5, is a group report.
  const bool ehProduto = std::string(nome).rfind("Prod", 0) == 0;
  d.rotuloAssunto = ehProduto ? "Selecione o Produto:" : "Selecione o Grupo:";
  d.legendaAssunto = ehProduto ? "Produto:" : "Grupo:";
  // Only a report without a chosen subject gets the fixed text.
  if (assunto == Assunto::Nenhum) d.fixoAssunto = ehProduto ? "Todos os Produtos" : "Todos os Grupos";
  return d;
}

// The money columns shared by the spreadsheet layouts below, appended after each report's own
// columns. The four field names must be present in the result of each query that uses them.
std::vector<ColunaPlanilha> financeirasPlanilha() {
  using T = ColunaPlanilha::Tipo;
  return {{"Custo", "CustoReal", T::Numero, false},
          {"Total", "Total", T::Numero, false},
          {"Margem", "VlrMargem", T::Numero, false},
          {"%", "Margem", T::Numero, false}};
}

}  // namespace

void RelatoriosProduto(std::vector<DefRelatorio>& v) {
  using T = ColunaPlanilha::Tipo;
  {
    auto d = produto("ProdCliente", "Vendas por Produto por Cliente", "Relatorio de Vendas por Produto por Cliente",
                     Assunto::Produto);
    d.paisagem = true;
    // One row per item of the product, with the item's own money; the commissions are the
    // sale's, so the summary adds each sale's commission once.
    d.consulta = [](db::Connection&, const Filtro& f) {
      // ROW_NUMBER is worked out after the WHERE, so number 1 is the sale's first item of this
      // product, even when other products come before it in the sale. A sale with a commission of
      // 30 and three such items gives 30, 0 and 0, which add up to 30. Both expressions need the
      // same partition and order, or the two commissions could land on different rows.
      auto q = ComPeriodo(
          "SELECT titemvenda.Quantidade, titemvenda.NumMaterial, titemvenda.Total, titemvenda.VlrMargem, "
          "titemvenda.Margem, titemvenda.CustoReal, titemvenda.VlrTaxaTipoVenda, titemvenda.Extra, tvenda.Cliente, "
          "tvenda.Documento, tvenda.Numero, tvenda.Data, tvenda.Placa, tvenda.Veiculo, tcli.Nome, "
          "IF(ROW_NUMBER() OVER (PARTITION BY tvenda.Documento, tvenda.Numero ORDER BY titemvenda.Controle) = 1, "
          "tvenda.Comissao, 0) AS Comissao, "
          "IF(ROW_NUMBER() OVER (PARTITION BY tvenda.Documento, tvenda.Numero ORDER BY titemvenda.Controle) = 1, "
          "" + std::string(kComissaoPVVenda) + ", 0) AS ComissaoPV" +
              std::string(kItensDaVenda) + "INNER JOIN tcli ON tcli.Controle = tvenda.Cliente " +
              "WHERE titemvenda.NumMaterial = :pProd AND " + CondicaoPeriodo() +
              " ORDER BY tvenda.Numero, tvenda.Documento, titemvenda.Controle",
          f);
      // The chosen product is matched by its number, so items sold under another description are
      // included.
      q.params.set("pProd", f.assunto);
      return q;
    };
    d.colunas = {Qtd("Qtd", "Quantidade"), Texto("Placa", "Placa", 18), Texto("Veiculo", "Veiculo", 45),
                 Texto("Cliente", "Nome", 60), Data(), Texto("Doc.", "Documento", 10), Texto("Número", "Numero", 14)};
    d.colunas = d.colunas + Financeiras();
    // Puts the quantity before the money sums; Corte::Nunca keeps it at all detail levels.
    d.somas = std::vector<Total>{Soma("Total de Quantidades", "Quantidade", Formato::Quantidade, Corte::Nunca)} +
              SomasPadrao(true);
    d.planilha = {{"Qtd", "Quantidade"},  {"Placa", "Placa"},         {"Veiculo", "Veiculo"},
                  {"Cliente", "Nome"},    {"Data", "Data", T::Data},  {"Documento", "Documento"},
                  {"Numero", "Numero"}};
    // Appended one by one because d.planilha already holds the report's own columns.
    for (const auto& c : financeirasPlanilha()) d.planilha.push_back(c);
    v.push_back(std::move(d));
  }
  {
    auto d = produto("ProdTodos", "Vendas por Produto Todos", "Relatorio de Vendas por Produto por Todos",
                     Assunto::Nenhum);
    d.modal = true;
    d.consulta = [](db::Connection&, const Filtro& f) {
      // The name comes from the product record and the grouping uses the number alone, so each
      // product is one row however its description was typed on the sales. MIN(tproduto.Qtd) reads
      // the stock once, where SUM would repeat it for each item.
      return ComPeriodo("SELECT tproduto.Controle, MIN(tproduto.Produto) AS Produto, MIN(tproduto.Qtd) AS Qtd, " +
                            std::string(kSomasItens) + kItensDaVenda +
                            "INNER JOIN tproduto ON tproduto.Controle = titemvenda.NumMaterial WHERE " +
                            CondicaoPeriodo() + " GROUP BY titemvenda.NumMaterial ORDER BY Quantidade DESC",
                        f);
    };
    // Quantidade is the amount sold and Qtd the present stock, which is why the heading "Qtd."
    // does not show the field Qtd.
    d.colunas = std::vector<Coluna>{Texto("Controle", "Controle", 14), Texto("Produto", "Produto", 70),
                                    Qtd("Qtd.", "Quantidade"), Qtd("Est. Atual", "Qtd", Corte::Basico)} +
                Financeiras();
    d.somas = std::vector<Total>{Soma("", "Quantidade", Formato::Quantidade), Soma("", "Qtd", Formato::Quantidade)} +
              SomasPadrao();
    d.planilha = {{"Controle", "Controle"}, {"Produto", "Produto"}, {"Qtd", "Quantidade"}, {"Est. Atual", "Qtd"}};
    for (const auto& c : financeirasPlanilha()) d.planilha.push_back(c);
    d.tituloPlanilha = "Vorlen Vendas por Produto Todos";
    v.push_back(std::move(d));
  }
  {
    auto d = produto("GrupoProduto", "Vendas por Grupo por Produto", "Relatorio de Vendas por Grupo por Produto",
                     Assunto::Grupo);
    // The group recorded on the sale item, not the product's present one.
    d.consulta = [](db::Connection&, const Filtro& f) {
      // Here the description is part of the grouping: a product sold under two texts gives two
      // rows, each with its own sums. Ties in quantity are settled by the higher total.
      auto q = ComPeriodo("SELECT titemvenda.NumMaterial, titemvenda.Produto, MIN(tproduto.Qtd) AS Qtd, " +
                              std::string(kSomasItens) + kItensDaVenda +
                              "INNER JOIN tproduto ON tproduto.Controle = titemvenda.NumMaterial WHERE "
                              "titemvenda.Grupo = :pGru AND " +
                              CondicaoPeriodo() +
                              " GROUP BY titemvenda.NumMaterial, titemvenda.Produto ORDER BY Quantidade DESC, Total DESC",
                          f);
      q.params.set("pGru", f.assunto);
      return q;
    };
    d.colunas = std::vector<Coluna>{Texto("Produto", "Produto", 70), Qtd("Qtd", "Quantidade"),
                                    Qtd("Est. Atual", "Qtd", Corte::Basico)} +
                Financeiras();
    d.somas = std::vector<Total>{Soma("", "Quantidade", Formato::Quantidade), Soma("", "Qtd", Formato::Quantidade)} +
              SomasPadrao();
    v.push_back(std::move(d));
  }
  {
    auto d = produto("GrupoTodos", "Vendas por Grupo Todos", "Relatorio de Vendas por Grupo Todos", Assunto::Nenhum);
    d.modal = true;
    d.consulta = [](db::Connection&, const Filtro& f) {
      // Joins on the group stored on the item, so a product that has changed group still counts in
      // the old one for past sales. Items without a matching group are left out by the inner join.
      return ComPeriodo("SELECT tgrupo.Controle, MIN(tgrupo.Grupo) AS Grupo, " + std::string(kSomasItens) +
                            kItensDaVenda + "INNER JOIN tgrupo ON tgrupo.Controle = titemvenda.Grupo WHERE " +
                            CondicaoPeriodo() + " GROUP BY titemvenda.Grupo ORDER BY Total DESC",
                        f);
    };
    d.colunas = std::vector<Coluna>{Texto("Grupo", "Grupo", 70), Qtd("Qtd.", "Quantidade")} + Financeiras();
    d.somas = std::vector<Total>{Soma("", "Quantidade", Formato::Quantidade)} + SomasPadrao();
    // Only the first two columns are particular to this report; the money columns follow from the
    // shared list.
    d.planilha = {{"Grupo", "Grupo"}, {"Quantidade", "Quantidade"}};
    for (const auto& c : financeirasPlanilha()) d.planilha.push_back(c);
    v.push_back(std::move(d));
  }
}

}  // namespace relvenda
