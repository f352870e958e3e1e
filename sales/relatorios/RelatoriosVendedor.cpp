// The salesperson reports: the ranking of all salespeople, and one salesperson's sales by
// product, customer, group, brand, quantity (per sale and per group, leaving out the
// configured groups), labour and total warranty.
#include "lib/ConsultaCampo.h"
#include "sales/relatorios/ColunasVenda.h"

namespace relvenda {

namespace {

// Registers nine reports: a ranking of all salespeople and eight about one chosen salesperson. The
// eight build their queries through this helper, which adds the period and binds :pVend; the
// ranking calls ComPeriodo directly because it has no subject. The salesperson belongs to the
// sale, so the filter is on tvenda even where the figures come from the items. The quantity
// reports take the query first and its text second, since the excluded groups add parameters to
// it. Two loops register pairs of reports that differ only in tables and labels.
Consulta doVendedor(const std::string& sql, const Filtro& f) {
  auto c = ComPeriodo(sql, f);
  c.params.set("pVend", f.assunto);
  return c;
}

// Both form names come from one stem: "VendQtd" gives "TF_RVendaVendQtdPeriodo" and
// "TF_RVendaVendQtd". The subject is set to a salesperson by default, and the ranking below
// changes that.
DefRelatorio vendedor(const char* nome, const char* janela, const char* fim) {
  DefRelatorio d;
  d.filtro = std::string("TF_RVenda") + nome + "Periodo";
  d.impressao = std::string("TF_RVenda") + nome;
  d.janela = janela;
  d.assunto = Assunto::Vendedor;
  d.rotuloAssunto = "Selecione o Vendedor:";
  d.titulo = fim;
  d.nomenclatura = "vend";
  return d;
}

// The sales of the salesperson in the period whose items fall outside the excluded groups:
// the condition and its parameters.
std::string semExcluidos(db::Connection& c, db::Params& p) {
  // The key must be spelled exactly as here, as the setting is looked up by this text; the
  // mechanic reports read the same one. It is read at each run. Since p receives the parameters of
  // the condition, the text can be used only in the query that p belongs to.
  return CondicaoGrupos(GruposExcluidos(lib::RetornaConfiguracao(c, "DefiniGrupoExlcRelQtdMecVend")), p);
}

}  // namespace

void RelatoriosVendedor(std::vector<DefRelatorio>& v) {
  {
    auto d = vendedor("VendTodos", "Vendas por Vendedor Todos", "Todos");
    // Undoes the default of vendedor(), so that no salesperson has to be chosen.
    d.assunto = Assunto::Nenhum;
    d.fixoAssunto = "Todos";
    d.consulta = [](db::Connection&, const Filtro& f) {
      // The margin is worked out from the sums, not averaged over the items, so large sales weigh
      // more. A total of 200 with a cost of 150 gives a margin of 50 and 25 percent. NULLIF turns
      // a total of zero into null, which makes the percentage null instead of dividing by zero.
      return ComPeriodo(
          "SELECT tvenda.Vendedor, MIN(tvend.Nome) AS Nome, SUM(titemvenda.Total) AS Total, "
          "SUM(titemvenda.CustoReal) AS CustoReal, SUM(titemvenda.Comissao) AS Comissao, "
          "SUM(titemvenda.ComissaoPV) AS ComissaoPV, SUM(titemvenda.VlrTaxaTipoVenda) AS VlrTaxaTipoVenda, "
          "SUM(titemvenda.Total) - SUM(titemvenda.CustoReal) AS VlrMargem, "
          "(SUM(titemvenda.Total) - SUM(titemvenda.CustoReal)) / NULLIF(SUM(titemvenda.Total), 0) * 100 AS Margem" +
              std::string(kItensDaVenda) + "INNER JOIN tvend ON tvend.Controle = tvenda.Vendedor WHERE " +
              CondicaoPeriodo() + " GROUP BY tvenda.Vendedor ORDER BY Total DESC",
          f);
    };
    // The name must stay the first column, because the adjustment below renames the column at
    // index 0.
    d.colunas = {Texto("Vendedor", "Nome", 80), TotalCol(), Margem(), Percentual()};
    d.somas = SomasPadrao();
    // The name column is headed by the salesperson naming setting.
    d.ajusta = [](db::Connection&, const Filtro&, Modelo& m) {
      // Works on a copy, so the legend itself keeps its colon. "Vendedor:" becomes "Vendedor"; an
      // empty legend is left alone, as back() must not be called on an empty string.
      auto nome = m.legendaAssunto;
      if (!nome.empty() && nome.back() == ':') nome.pop_back();
      m.colunas[0].titulo = nome;
    };
    v.push_back(std::move(d));
  }
  {
    auto d = vendedor("VendProduto", "Vendas por Vendedor por Produto", "Produto");
    d.modal = true;
    d.consulta = [](db::Connection&, const Filtro& f) {
      // Groups by product number alone and takes one of the descriptions with MIN, so a product
      // sold under several texts is one row here, unlike in the mechanic's product report.
      return doVendedor("SELECT titemvenda.NumMaterial, MIN(titemvenda.Produto) AS Produto, MIN(tproduto.Qtd) AS Qtd, " +
                            std::string(kSomasItens) + kItensDaVenda +
                            "INNER JOIN tproduto ON tproduto.Controle = titemvenda.NumMaterial WHERE tvenda.Vendedor = "
                            ":pVend AND " +
                            CondicaoPeriodo() +
                            " GROUP BY titemvenda.NumMaterial ORDER BY Quantidade DESC, Total DESC",
                        f);
    };
    // "Qtd" shows the amount sold and "Est. Atual" the stock, which the query returns under the
    // name Qtd.
    d.colunas = {Texto("Produto", "Produto", 70), Qtd("Qtd", "Quantidade"), Qtd("Est. Atual", "Qtd", Corte::Basico)};
    d.colunas = d.colunas + Financeiras();
    d.somas = SomasPadrao() + std::vector<Total>{Soma("", "Quantidade", Formato::Quantidade),
                                                 Soma("", "Qtd", Formato::Quantidade)};
    v.push_back(std::move(d));
  }
  {
    auto d = vendedor("VendCliente", "Vendas por Vendedor por Cliente", "Cliente");
    d.paisagem = true;
    d.campoAssunto = "NomeVendedor";
    d.consulta = [](db::Connection&, const Filtro& f) {
      // Reads the sales without joining their items, so each sale is one row and its money needs
      // no grouping. Adding a join to titemvenda would repeat the sale for each item and inflate
      // the sums.
      return doVendedor(
          "SELECT tvenda.Documento, tvenda.Numero, tvenda.Placa, tvenda.Data, tvenda.Cliente, tvenda.Vendedor, "
          "tvenda.CustoReal, tvenda.Total, tvenda.VlrMargem, tvenda.Margem, tvenda.Comissao, " + std::string(kComissaoPVVenda) + " AS ComissaoPV, "
          "tvenda.VlrTaxaTipoVenda, tvenda.Veiculo, tvend.Nome AS NomeVendedor, tcli.Nome AS NomeCliente "
          "FROM tvenda INNER JOIN tvend ON tvend.Controle = tvenda.Vendedor "
          "INNER JOIN tcli ON tcli.Controle = tvenda.Cliente WHERE tvenda.Vendedor = :pVend AND " +
              CondicaoPeriodo() + " ORDER BY tvenda.Data, tvenda.Numero",
          f);
    };
    d.colunas = {Texto("Placa", "Placa", 18), Texto("Veiculo", "Veiculo", 45), Texto("Cliente", "NomeCliente", 60),
                 Data(), Texto("Doc.", "Documento", 10), Texto("Número", "Numero", 14)};
    d.colunas = d.colunas + Financeiras();
    d.somas = SomasPadrao();
    v.push_back(std::move(d));
  }
  // Registers the group report first and the brand report second. The flag is copied into the
  // lambda, which is called after the loop is over.
  for (bool marca : {false, true}) {
    auto d = marca ? vendedor("VendMarca", "Vendas por Vendedor por Marca", "Marca")
                   : vendedor("VendGrupo", "Vendas por Vendedor por Grupo", "Grupo");
    d.modal = true;
    d.consulta = [marca](db::Connection&, const Filtro& f) {
      // The group is the one recorded on the item, but the brand is reached through the product
      // record. Moving a product to another brand therefore moves its past sales too, while a
      // change of group does not.
      const std::string juncao =
          marca ? "INNER JOIN tproduto ON tproduto.Controle = titemvenda.NumMaterial "
                  "INNER JOIN tmarca ON tmarca.Controle = tproduto.Marca "
                : "INNER JOIN tgrupo ON tgrupo.Controle = titemvenda.Grupo ";
      // The join, the selected name and the GROUP BY all depend on the same flag and must be
      // changed together. Grouping is by number, so two brands with the same name stay two rows.
      return doVendedor(std::string("SELECT ") + (marca ? "MIN(tmarca.Marca) AS Nome, " : "MIN(tgrupo.Grupo) AS Nome, ") +
                            kSomasItens + kItensDaVenda + juncao + "WHERE tvenda.Vendedor = :pVend AND " +
                            CondicaoPeriodo() + (marca ? " GROUP BY tproduto.Marca" : " GROUP BY titemvenda.Grupo") +
                            " ORDER BY Total DESC",
                        f);
    };
    d.colunas = std::vector<Coluna>{Texto(marca ? "Marca" : "Grupo", "Nome", 70)} + Financeiras();
    d.somas = SomasPadrao();
    v.push_back(std::move(d));
  }
  {
    auto d = vendedor("VendQtd", "Vendas por Vendedor por Quantidade", "Quantidade");
    d.campoAssunto = "NomeVendedor";
    d.excecaoGrupos = true;
    // One row per sale, by kind and number; the money columns are the sale's own.
    d.consulta = [](db::Connection& c, const Filtro& f) {
      // Created with an empty text because semExcluidos below needs q.params to write into.
      auto q = doVendedor("", f);
      // MIN picks values that are equal on all items of a sale, so joining the items does not
      // multiply the money. Qtds adds only items outside the excluded groups: a sale of 300 with
      // two single items kept and one excluded shows a quantity of 2 and still 300. A sale whose
      // items are all excluded gives no row.
      q.sql = "SELECT tvenda.Documento, tvenda.Numero, MIN(tvenda.Placa) AS Placa, MIN(tvenda.Data) AS Data, "
              "MIN(tvenda.CustoReal) AS CustoReal, MIN(tvenda.Total) AS Total, MIN(tvenda.VlrMargem) AS VlrMargem, "
              "MIN(tvenda.Margem) AS Margem, MIN(tvenda.Comissao) AS Comissao, MIN(" + std::string(kComissaoPVVenda) + ") AS ComissaoPV, "
              "MIN(tvenda.VlrTaxaTipoVenda) AS VlrTaxaTipoVenda, SUM(titemvenda.Quantidade) AS Qtds, "
              "MIN(tvend.Nome) AS NomeVendedor, MIN(tcli.Nome) AS NomeCliente" +
              std::string(kItensDaVenda) +
              "INNER JOIN tvend ON tvend.Controle = tvenda.Vendedor INNER JOIN tcli ON tcli.Controle = tvenda.Cliente "
              "WHERE tvenda.Vendedor = :pVend AND " +
              CondicaoPeriodo() + " AND " + semExcluidos(c, q.params) +
              " GROUP BY tvenda.Documento, tvenda.Numero ORDER BY Data, tvenda.Numero";
      return q;
    };
    d.colunas = {Qtd("Qtd", "Qtds"), Texto("Cliente", "NomeCliente", 70), Data(), Texto("Doc.", "Documento", 10),
                 Texto("Número", "Numero", 14)};
    d.colunas = d.colunas + Financeiras();
    // The quantity is kept at each detail level, while the money sums follow the standard set.
    d.somas = SomasPadrao() + std::vector<Total>{Soma("Total de Quantidades", "Qtds", Formato::Quantidade, Corte::Nunca)};
    v.push_back(std::move(d));
  }
  {
    auto d = vendedor("VendQtdGrupo", "Vendas por Vendedor por Quantidade por Grupo", "Quantidade por Grupo");
    d.campoAssunto = "NomeVendedor";
    d.excecaoGrupos = true;
    d.consulta = [](db::Connection& c, const Filtro& f) {
      auto q = doVendedor("", f);
      // Unlike the report per sale, the money here is summed from the items, so the excluded
      // groups are missing from the amounts as well as from the quantity. The rows are in order of
      // group name, not of value.
      q.sql = "SELECT titemvenda.Grupo, MIN(tgrupo.Grupo) AS NomeGrupo, MIN(tvend.Nome) AS NomeVendedor, "
              "SUM(titemvenda.Custo) AS Custo, " +
              std::string(kSomasItens) + kItensDaVenda +
              "INNER JOIN tvend ON tvend.Controle = tvenda.Vendedor INNER JOIN tgrupo ON tgrupo.Controle = "
              "titemvenda.Grupo WHERE tvenda.Vendedor = :pVend AND " +
              CondicaoPeriodo() + " AND " + semExcluidos(c, q.params) +
              " GROUP BY titemvenda.Grupo ORDER BY NomeGrupo";
      return q;
    };
    d.colunas = std::vector<Coluna>{Texto("Grupo", "NomeGrupo", 60), Qtd("Qtd.", "Quantidade")} + Financeiras();
    d.somas = SomasPadrao() + std::vector<Total>{Soma("Total de Qtds", "Quantidade", Formato::Quantidade, Corte::Nunca)};
    v.push_back(std::move(d));
  }
  // Labour and total warranty have tables with the same columns, so one query text serves both and
  // only the table name changes.
  for (bool garantia : {false, true}) {
    auto d = garantia ? vendedor("VendGarantiaTotal", "Vendas por Vendedor por Garantia Total", "Garantia Total")
                      : vendedor("VendMaoObra", "Vendas por Vendedor por Mão de Obra", "Mão de Obra");
    d.paisagem = true;
    // The report has no detail levels, which fits the columns and sums below: they are all marked
    // Corte::Nunca.
    d.niveis = false;
    d.soData = true;
    d.consulta = [garantia](db::Connection&, const Filtro& f) {
      // A table name cannot be bound as a parameter, so it is joined into the text; it must remain
      // one of these two constants and not come from the filter.
      const std::string t = garantia ? "tvendagartotal" : "tvendamaoobra";
      // Saldo is worked out per row: a total of 200 with a discount of 30 leaves 170, and a null
      // in either makes it null. The period is tested on the date of the labour or warranty
      // record, not on that of the sale, which is joined for the salesperson, the vehicle and the
      // customer.
      return doVendedor("SELECT " + t + ".Tipo, " + t + ".Documento, " + t + ".Numero, " + t + ".Data, " + t +
                            ".VlrDesconto, " + t + ".Total, " + t + ".Total - " + t +
                            ".VlrDesconto AS Saldo, tvenda.Cliente, tvenda.Placa, tvenda.Veiculo, tcli.Nome FROM " + t +
                            " INNER JOIN tvenda ON tvenda.Documento = " + t + ".Documento AND tvenda.Numero = " + t +
                            ".Numero INNER JOIN tcli ON tcli.Controle = tvenda.Cliente WHERE tvenda.Vendedor = :pVend "
                            "AND " +
                            CondicaoData(t + ".Data") + " ORDER BY " + t + ".Data, " + t + ".Numero",
                        f);
    };
    d.colunas = {Texto("Placa", "Placa", 18),      Texto("Veiculo", "Veiculo", 45),
                 Texto("Cliente", "Nome", 60),     Data(),
                 Texto("Doc.", "Documento", 10),   Texto("Número", "Numero", 14),
                 Dinheiro("Total Desc.", "VlrDesconto", Corte::Nunca),
                 Dinheiro("Total G. M.O", "Total", Corte::Nunca), Dinheiro("Saldo", "Saldo", Corte::Nunca)};
    // Sums the same three fields as the last columns, so the balance in the summary is the sum of
    // the row balances.
    d.somas = {Soma("Total:", "Total", Formato::Dinheiro, Corte::Nunca),
               Soma("Desconto:", "VlrDesconto", Formato::Dinheiro, Corte::Nunca),
               Soma("Saldo:", "Saldo", Formato::Dinheiro, Corte::Nunca)};
    v.push_back(std::move(d));
  }
}

}  // namespace relvenda
