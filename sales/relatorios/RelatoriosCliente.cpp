// The customer reports: one customer's purchases item by item, and sale by sale with the
// vehicle served (with its export).
#include "sales/relatorios/ColunasVenda.h"

namespace relvenda {

// Each block appends one finished definition. The query lambdas capture nothing, so they stay
// valid inside the static list.
void RelatoriosCliente(std::vector<DefRelatorio>& v) {
  using T = ColunaPlanilha::Tipo;
  {
    DefRelatorio d;
    d.filtro = "TF_RVendaCliProdutoPeriodo";
    d.impressao = "TF_RVendaCliProduto";
    d.janela = "Vendas por Cliente por Produto";
    d.titulo = "Relatorio de Vendas por Cliente por Produto";
    d.assunto = Assunto::Cliente;
    d.legendaAssunto = "Cliente:";
    d.modal = true;
    d.consulta = [](db::Connection&, const Filtro& f) {
      // The text is joined with nothing in between, so `kItensDaVenda` has to supply the FROM
      // clause for both titemvenda and tvenda, with white space at its two ends.
      auto q = ComPeriodo(
          "SELECT titemvenda.Documento, titemvenda.Numero, titemvenda.Quantidade, titemvenda.NumMaterial, "
          "titemvenda.Produto, titemvenda.Data, titemvenda.CustoReal, titemvenda.Total, titemvenda.VlrMargem, "
          "titemvenda.Margem, titemvenda.Comissao, titemvenda.VlrTaxaTipoVenda, titemvenda.ComissaoPV, tvenda.Cliente" +
              std::string(kItensDaVenda) + "WHERE tvenda.Cliente = :pCli AND " + CondicaoPeriodo() +
              " ORDER BY titemvenda.Data, titemvenda.Numero",
          f);
      // ComPeriodo sets only the four period parameters; the customer key chosen in the filter is
      // added afterwards.
      q.params.set("pCli", f.assunto);
      return q;
    };
    d.colunas = {Texto("Produto", "Produto", 70), Qtd("Qtd", "Quantidade"), Data(), Texto("Doc.", "Documento", 10),
                 Texto("Número", "Numero", 14)};
    d.colunas = d.colunas + Financeiras();
    d.somas = SomasPadrao();
    v.push_back(std::move(d));
  }
  {
    DefRelatorio d;
    d.filtro = "TF_RVendaCliVeiculoPeriodo";
    d.impressao = "TF_RVendaCliVeiculo";
    d.janela = "Vendas por Cliente por Veiculo";
    d.titulo = "Relatorio de Vendas por Cliente por Veiculo";
    d.assunto = Assunto::Cliente;
    d.legendaAssunto = "Cliente:";
    // Read from the first row, so tcli.Nome must stay in the SELECT; with no sales in the period
    // the subject prints empty.
    d.campoAssunto = "Nome";
    d.consulta = [](db::Connection&, const Filtro& f) {
      // Reads tvenda without its items, giving one line per sale. The inner join leaves out a sale
      // whose customer is not in tcli.
      auto q = ComPeriodo(
          "SELECT tvenda.Placa, tvenda.Veiculo, tvenda.Km, tvenda.Data, tvenda.Documento, tvenda.Numero, "
          "tvenda.CustoReal, tvenda.Total, tvenda.VlrMargem, tvenda.Margem, tvenda.Cliente, tvenda.Comissao, "
          "" + std::string(kComissaoPVVenda) + " AS ComissaoPV, tvenda.VlrTaxaTipoVenda, tcli.Controle, tcli.Nome FROM tvenda INNER JOIN tcli ON "
          "tcli.Controle = tvenda.Cliente WHERE tvenda.Cliente = :pCli AND " +
              CondicaoPeriodo() + " ORDER BY tvenda.Data, tvenda.Numero",
          f);
      q.params.set("pCli", f.assunto);
      return q;
    };
    d.colunas = {Texto("Placa", "Placa", 18), Texto("Veiculo", "Veiculo", 50), Texto("Km", "Km", 12), Data(),
                 Texto("Doc.", "Documento", 10), Texto("Número", "Numero", 14)};
    d.colunas = d.colunas + Financeiras();
    d.somas = SomasPadrao();
    // The last four columns are marked false: below the full level, cost, total and margin leave
    // as empty cells with empty headers, and the six before them stay filled.
    d.planilha = {{"Placa", "Placa"},
                  {"Veiculo", "Veiculo"},
                  {"Km", "Km"},
                  {"Data", "Data", T::Data},
                  {"Documento", "Documento"},
                  {"Numero", "Numero"},
                  {"Custo", "CustoReal", T::Numero, false},
                  {"Total", "Total", T::Numero, false},
                  {"Margem", "VlrMargem", T::Numero, false},
                  {"%", "Margem", T::Numero, false}};
    v.push_back(std::move(d));
  }
}

}  // namespace relvenda
