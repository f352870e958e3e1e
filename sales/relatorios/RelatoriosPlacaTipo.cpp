// The plate, payment-type and detail reports: the items sold for one plate, the payment
// lines of one payment type, the totals per payment type and every item of the period
// with its customer, salesperson and mechanic.
#include "sales/relatorios/ColunasVenda.h"

namespace relvenda {

namespace {

// Registers four reports that follow a sale from different sides: its items by plate, its payment
// lines by type, the sums per type and the full item list. The helper here fills the shared names
// and titles, and each block then adds its query, columns and sums. The queries are stored as
// lambdas and get the period from ComPeriodo; the two reports with a chosen subject bind one more
// parameter after that call. Column, sum and spreadsheet entries refer to result fields by name,
// so a renamed SQL alias must be changed in those lists as well.
DefRelatorio base(const char* nome, const char* janela, const char* titulo, Assunto a) {
  DefRelatorio d;
  d.filtro = std::string("TF_RVenda") + nome + "Periodo";
  d.impressao = std::string("TF_RVenda") + nome;
  d.janela = janela;
  d.titulo = titulo;
  d.assunto = a;
  return d;
}

// The fee columns and totals of the payment-type reports: "Taxa Adm" and "( % )" with
// the fee totals go at both lower levels; "Total" and "Total:" at "Basico".
std::vector<Total> somasTipo() {
  // The gross sum is cut only at "Basico", while the net line already goes at "Simples", since a
  // net figure means little once the fee is hidden. The net line is of the kind SomaLiquida
  // instead of a sum over one field.
  return {Soma("Total:", "Valor", Formato::Dinheiro, Corte::Basico),
          Soma("Taxa Tipo Venda:", "VlrTaxaTipoVenda"),
          {"Total Liquido:", "", Total::Tipo::SomaLiquida, Formato::Dinheiro, Corte::Simples, {}}};
}

}  // namespace

// Appends the definitions in the order of the blocks and keeps what v already holds. Each d is
// moved into the list, so it must be complete before its push_back.
void RelatoriosPlacaTipo(std::vector<DefRelatorio>& v) {
  using T = ColunaPlanilha::Tipo;
  {
    auto d = base("PlacaProduto", "Vendas por Placa por Produto", "Relatorio de Vendas por Placa por Produto",
                  Assunto::Placa);
    d.rotuloAssunto = "Selecione a Placa:";
    d.modal = true;
    d.consulta = [](db::Connection&, const Filtro& f) {
      // Filters on the plate recorded on the item, not on the one of the sale. The LEFT JOIN to
      // tmec keeps items sold without a mechanic, and tvenda is matched on both kind and number
      // because the two together identify a sale. The product text is renamed Prod, the name the
      // column list uses.
      auto q = ComPeriodo(
          "SELECT titemvenda.NumMaterial, titemvenda.Mecanico, titemvenda.Quantidade, titemvenda.Produto AS Prod, "
          "titemvenda.Data, titemvenda.Documento, titemvenda.Numero, titemvenda.CustoReal, titemvenda.Total, "
          "titemvenda.Extra, titemvenda.Placa, titemvenda.Comissao, titemvenda.VlrMargem, titemvenda.Margem, "
          "titemvenda.ComissaoPV, titemvenda.VlrTaxaTipoVenda, tmec.Nome AS NomeMecanico, tvenda.Hora"
          " FROM titemvenda LEFT JOIN tmec ON tmec.Controle = titemvenda.Mecanico LEFT JOIN tvenda ON "
          "tvenda.Documento = titemvenda.Documento AND tvenda.Numero = titemvenda.Numero WHERE titemvenda.Placa = "
          ":pPla AND " +
              CondicaoPeriodo() + " ORDER BY titemvenda.Data, titemvenda.Numero",
          f);
      // The subject of this report is a text, so it comes from f.placa and not from f.assunto as
      // in the payment-type report.
      q.params.set("pPla", f.placa);
      return q;
    };
    // The title band: the plate, the model and the owner of the first vehicle row with it.
    d.ajusta = [](db::Connection& c, const Filtro& f, Modelo& m) {
      // The LEFT JOINs let a vehicle without a model or an owner still return its row. Ordering by
      // Controle before LIMIT 1 makes the choice repeatable when several vehicles share a plate.
      auto r = c.query(
          "SELECT tveic.Placa, fp_modelo.modelo, tcli.Nome FROM tveic LEFT JOIN fp_modelo ON "
          "fp_modelo.codigo_modelo = tveic.Modelo LEFT JOIN tcli ON tcli.Controle = tveic.Cliente WHERE "
          "tveic.Placa = :pPla ORDER BY tveic.Controle LIMIT 1",
          {{"pPla", f.placa}});
      // A plate can appear on sales without being registered as a vehicle. The test on r.empty()
      // keeps r[0] from being read then, and the band shows the plate with a blank model and
      // customer.
      const std::string modelo = r.empty() ? std::string() : r[0]["modelo"].asString();
      const std::string dono = r.empty() ? std::string() : r[0]["Nome"].asString();
      m.legendaAssunto = "Placa:";
      // Replaces the subject text as a whole, so the plate has to be repeated at its start.
      m.valorAssunto = f.placa + "   Veiculo: " + modelo + "   Cliente: " + dono;
    };
    d.colunas = {Texto("Mecanico", "NomeMecanico", 40), Texto("Produto", "Prod", 60), Qtd("Qtd", "Quantidade"),
                 Data(), Texto("Doc.", "Documento", 10), Texto("Número", "Numero", 14)};
    // The shared money columns are added after the list is assigned, which puts them at the
    // right-hand end.
    d.colunas = d.colunas + Financeiras();
    d.somas = SomasPadrao();
    v.push_back(std::move(d));
  }
  {
    auto d = base("TipoCliente", "Vendas por Tipo por Cliente", "Relatorio de Vendas por Tipo de Pagamento por Cliente",
                  Assunto::TipoPagamento);
    d.rotuloAssunto = "Selecione o Tipo de Pagamento:";
    d.legendaAssunto = "Tipo de Pagamento:";
    // Names a field of the result, so the query must go on selecting ttipopagamento.Nome under
    // this alias.
    d.campoAssunto = "NomeTipo";
    d.paisagem = true;
    d.consulta = [](db::Connection&, const Filtro& f) {
      // One row per payment line, not per sale: a sale paid in three instalments of the chosen
      // type gives three rows, each with its own Valor. The query starts at trecebimento and joins
      // the rest with LEFT JOIN, so a missing type or customer record leaves those fields null
      // without removing the payment.
      auto q = ComPeriodo(
          "SELECT trecebimento.TipoPagamento, trecebimento.Parcela, trecebimento.Valor, trecebimento.TaxaTipoVenda, "
          "trecebimento.VlrTaxaTipoVenda, ttipopagamento.Nome AS NomeTipo, ttipopagamento.TaxaCusto, "
          "tvenda.Documento, tvenda.Numero, tvenda.Data, tvenda.Placa, tvenda.Veiculo, tcli.Nome AS NomeCliente "
          "FROM trecebimento LEFT JOIN ttipopagamento ON ttipopagamento.Controle = trecebimento.TipoPagamento "
          "LEFT JOIN tvenda ON tvenda.Documento = trecebimento.Documento AND tvenda.Numero = trecebimento.Numero "
          "LEFT JOIN tcli ON tcli.Controle = tvenda.Cliente WHERE trecebimento.TipoPagamento = :pTP AND " +
              CondicaoPeriodo() + " ORDER BY tvenda.Data, tvenda.Numero, trecebimento.Parcela",
          f);
      // The chosen payment type arrives as the general subject of the filter.
      q.params.set("pTP", f.assunto);
      return q;
    };
    // "Total" is the value of the payment line, not of the sale. The fee amount is the one
    // recorded on that line, while the percentage is read from the payment type's own record.
    d.colunas = {Texto("Placa", "Placa", 18),
                 Texto("Veiculo", "Veiculo", 45),
                 Texto("Cliente", "NomeCliente", 60),
                 Data(),
                 Texto("Doc.", "Documento", 10),
                 Texto("Número", "Numero", 14),
                 Texto("Parcela", "Parcela", 12),
                 Dinheiro("Total", "Valor", Corte::Basico),
                 Dinheiro("Taxa Adm", "VlrTaxaTipoVenda", Corte::Simples),
                 Percentual("TaxaCusto")};
    d.somas = somasTipo();
    v.push_back(std::move(d));
  }
  {
    auto d = base("TipoTodos", "Vendas por Tipo Todos", "Relatorio de Vendas por Tipo de Pagamento Todos",
                  Assunto::Nenhum);
    d.rotuloAssunto = "Selecione o Tipo de Pagamento:";
    d.legendaAssunto = "Tipo de Pagamento:";
    // No subject is chosen for this report, so a fixed text takes its place.
    d.fixoAssunto = "Todos os Tipos de Pagamentos";
    d.modal = true;
    d.consulta = [](db::Connection&, const Filtro& f) {
      // Groups by type, so name and rate are the same throughout a group and MIN just picks them;
      // only the value and the fee are added up. Payments of 100 and 50 with fees of 3.00 and 1.50
      // give one row of 150 and 4.50. The inner joins leave out payments without a matching type
      // or sale.
      return ComPeriodo(
          "SELECT trecebimento.TipoPagamento, MIN(ttipopagamento.Nome) AS Nome, MIN(ttipopagamento.TaxaCusto) AS "
          "TaxaCusto, SUM(trecebimento.Valor) AS Valor, SUM(trecebimento.VlrTaxaTipoVenda) AS VlrTaxaTipoVenda "
          "FROM trecebimento INNER JOIN ttipopagamento ON ttipopagamento.Controle = trecebimento.TipoPagamento "
          "INNER JOIN tvenda ON tvenda.Documento = trecebimento.Documento AND tvenda.Numero = trecebimento.Numero "
          "WHERE " +
              CondicaoPeriodo() + " GROUP BY trecebimento.TipoPagamento ORDER BY Valor DESC",
          f);
    };
    d.colunas = {Texto("Tipo de Pagamento", "Nome", 70), Dinheiro("Total", "Valor", Corte::Basico),
                 Dinheiro("Taxa Adm", "VlrTaxaTipoVenda", Corte::Simples), Percentual("TaxaCusto")};
    d.somas = somasTipo();
    // The spreadsheet has its own column list, with the same fields as the printed one. Entries
    // without a type take the default; the money and rate fields are marked as numbers.
    d.planilha = {{"Tipo de Pagamento", "Nome"},
                  {"Total", "Valor", T::Numero},
                  {"Taxa Adm", "VlrTaxaTipoVenda", T::Numero},
                  {"%", "TaxaCusto", T::Numero}};
    v.push_back(std::move(d));
  }
  {
    auto d = base("DetalheTodos", "Vendas por Detalhe Todas", "Relatorio de Vendas por Detalhe Todas", Assunto::Nenhum);
    d.rotuloAssunto = "Selecione:";
    d.fixoAssunto = "Todas Detalhe";
    d.paisagem = true;
    d.modal = true;
    d.consulta = [](db::Connection&, const Filtro& f) {
      // One row per item of the period. The names come through LEFT JOINs, so an item without a
      // group, mechanic, customer or salesperson is still listed. Customer and salesperson are
      // reached through the sale, group and mechanic through the item. Sorting by number, kind and
      // then Controle keeps the items of one sale together.
      return ComPeriodo(
          "SELECT titemvenda.Documento, titemvenda.Numero, titemvenda.Data, titemvenda.Placa, titemvenda.NumMaterial, "
          "titemvenda.Quantidade, titemvenda.Produto, titemvenda.CustoReal, titemvenda.Total, titemvenda.Comissao, "
          "titemvenda.VlrTaxaTipoVenda, titemvenda.VlrMargem, tvenda.Veiculo, " + std::string(kComissaoPVVenda) + " AS ComissaoPV, "
          "tgrupo.Grupo AS NomeGrupo, tmec.Nome AS NomeMecanico, tcli.Nome AS NomeCliente, tvend.Nome AS "
          "NomeVendedor FROM titemvenda LEFT JOIN tvenda ON tvenda.Documento = titemvenda.Documento AND "
          "tvenda.Numero = titemvenda.Numero LEFT JOIN tgrupo ON tgrupo.Controle = titemvenda.Grupo LEFT JOIN tmec "
          "ON tmec.Controle = titemvenda.Mecanico LEFT JOIN tcli ON tcli.Controle = tvenda.Cliente LEFT JOIN tvend "
          "ON tvend.Controle = tvenda.Vendedor WHERE " +
              CondicaoPeriodo() + " ORDER BY titemvenda.Numero, titemvenda.Documento, titemvenda.Controle",
          f);
    };
    // The columns are listed by hand because this wide layout shows just cost and total from the
    // money fields. The heading "Controle" shows NumMaterial, the product's number, not the key of
    // the item row.
    d.colunas = {Data(),
                 Texto("Veiculo", "Veiculo", 30),
                 Texto("Placa", "Placa", 16),
                 Texto("Controle", "NumMaterial", 14),
                 Qtd("Qtd", "Quantidade"),
                 Texto("Produto", "Produto", 50),
                 Texto("Grupo", "NomeGrupo", 25),
                 Custo(),
                 TotalCol(),
                 Texto("Cliente", "NomeCliente", 40),
                 Texto("Núm.", "Numero", 12),
                 Texto("Vend.", "NomeVendedor", 25),
                 Texto("Mec.", "NomeMecanico", 25)};
    d.somas = SomasPadrao();
    // Follows the printed order with one column more: "Tipo de Pagamento" is of the kind Fixo and
    // writes the text "Consulte" in each row, as the query selects no payment type.
    d.planilha = {{"Data", "Data", T::Data},
                  {"Veiculo", "Veiculo"},
                  {"Placa", "Placa"},
                  {"Controle", "NumMaterial"},
                  {"Quantidade", "Quantidade"},
                  {"Produto", "Produto"},
                  {"Grupo", "NomeGrupo"},
                  {"Custo", "CustoReal", T::Numero, false},
                  {"Total", "Total", T::Numero, false},
                  {"Cliente", "NomeCliente"},
                  {"Tipo de Pagamento", "Consulte", T::Fixo},
                  {"Numero", "Numero"},
                  {"Vendedor", "NomeVendedor"},
                  {"Mecanico", "NomeMecanico"}};
    v.push_back(std::move(d));
  }
}

}  // namespace relvenda
