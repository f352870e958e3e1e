// The mechanic reports: one mechanic's items per sale with its customer, per product, per
// group, the two quantity reports leaving out the configured groups, and the work hours
// of the items, from what the sales recorded.
#include "lib/ConsultaCampo.h"
#include "lib/date_helpers.h"
#include "sales/relatorios/ColunasVenda.h"

namespace relvenda {

namespace {

// Builds the definitions of six reports about one mechanic and appends them to the caller's list.
// Texts, columns and sums are fixed at registration; the SQL is put together later, when a stored
// lambda is called with a connection and the chosen filter. Each query starts from doMecanico,
// which binds the mechanic, and the quantity reports then add the excluded groups as a condition
// with its own parameters. The work-hours report goes one step further: after the query, its
// adjustment step computes two columns and two closing lines from the rows.
constexpr const char* kNotaLinha =
    "Atenção totais em cada linha do relatorio são ref. a venda toda realizada, não necessariamente o mecânico foi "
    "indicado em todos os itens.";
// This differs from the note above because a per-sale row shows the whole sale, while the totals
// add only the mechanic's items. A sale of 300 with 100 in this mechanic's items prints 300 in its
// row and adds 100 to the totals.
constexpr const char* kNotaTotais =
    "Atenção estes totais são calculados baseado somente nos itens em que o mecânico foi indicado durante a venda.";

// Binds :pMec, which every query of this file uses in its WHERE. Callers that need the excluded
// groups pass an empty text and set q.sql afterwards, because that condition writes into q.params,
// which must exist first.
Consulta doMecanico(const std::string& sql, const Filtro& f) {
  auto c = ComPeriodo(sql, f);
  c.params.set("pMec", f.assunto);
  return c;
}

// Derives both form names from one stem: "MecCliente" gives "TF_RVendaMecClientePeriodo" for the
// filter and "TF_RVendaMecCliente" for printing. The title receives only its ending here, such as
// "Cliente".
DefRelatorio mecanico(const char* nome, const char* janela, const char* fim) {
  DefRelatorio d;
  d.filtro = std::string("TF_RVenda") + nome + "Periodo";
  d.impressao = std::string("TF_RVenda") + nome;
  d.janela = janela;
  d.assunto = Assunto::Mecanico;
  d.rotuloAssunto = "Selecione o Mecânico:";
  d.titulo = fim;
  d.nomenclatura = "mec";
  return d;
}

// Reads the setting on each call, so a changed group list takes effect at the next run. The
// returned text and the entries added to p belong together: the text must go into the query that
// owns p.
std::string semExcluidos(db::Connection& c, db::Params& p) {
  return CondicaoGrupos(GruposExcluidos(lib::RetornaConfiguracao(c, "DefiniGrupoExlcRelQtdMecVend")), p);
}

// The one row of totals over the mechanic's own items of the period (`excluidos`: outside
// the excluded groups).
std::function<Consulta(db::Connection&, const Filtro&)> totaisDosItens(bool excluidos) {
  // The flag is captured by value because the returned function outlives this call.
  return [excluidos](db::Connection& c, const Filtro& f) {
    auto q = doMecanico("", f);
    // Uses the same mechanic, period and exclusion conditions as the rows of the report, but
    // without GROUP BY, so the sums come back as one row.
    q.sql = "SELECT " + std::string(kSomasItens) + kItensDaVenda + "WHERE titemvenda.Mecanico = :pMec AND " +
            CondicaoPeriodo() + (excluidos ? " AND " + semExcluidos(c, q.params) : std::string());
    return q;
  };
}

// The sale columns of a per-sale row: the whole sale's money, the mechanic's name, the
// customer's name.
constexpr const char* kVendaDoMecanico =
    "SELECT tvenda.Documento, tvenda.Numero, MIN(tvenda.Placa) AS Placa, MIN(tvenda.Veiculo) AS Veiculo, "
    "MIN(tvenda.Data) AS Data, MIN(tvenda.CustoReal) AS CustoReal, MIN(tvenda.Total) AS Total, "
    "MIN(tvenda.VlrMargem) AS VlrMargem, MIN(tvenda.Margem) AS Margem, MIN(tvenda.VlrTaxaTipoVenda) AS "
    "VlrTaxaTipoVenda, SUM(titemvenda.Quantidade) AS Qtds, MIN(tmec.Nome) AS NomeMecanico, MIN(tcli.Nome) AS "
    "NomeCliente";
// Both are inner joins, so an item whose mechanic or customer has no matching record gives no row.
constexpr const char* kJuntaMecanicoCliente =
    "INNER JOIN tmec ON tmec.Controle = titemvenda.Mecanico INNER JOIN tcli ON tcli.Controle = tvenda.Cliente ";

}  // namespace

void RelatoriosMecanico(std::vector<DefRelatorio>& v) {
  // One body registers two reports, first by customer and then by quantity; qtd switches layout,
  // columns and the group exclusion. The lambda below copies qtd, as it is called after the loop
  // has ended.
  for (bool qtd : {false, true}) {
    auto d = qtd ? mecanico("MecQtd", "Vendas por Mecânico por Quantidade", "Quantidade")
                 : mecanico("MecCliente", "Vendas por Mecânico por Cliente", "Cliente");
    d.paisagem = !qtd;
    d.campoAssunto = "NomeMecanico";
    d.excecaoGrupos = qtd;
    // One row per sale with an item of the mechanic, by kind and number.
    d.consulta = [qtd](db::Connection& c, const Filtro& f) {
      auto q = doMecanico("", f);
      // The join repeats the sale's values on each of its items, so they are taken with MIN: a
      // sale of 300 with three items stays 300, where SUM would give 900. Qtds is a true sum, over
      // the items that pass the WHERE.
      q.sql = kVendaDoMecanico + std::string(kItensDaVenda) + kJuntaMecanicoCliente +
              "WHERE titemvenda.Mecanico = :pMec AND " + CondicaoPeriodo() +
              (qtd ? " AND " + semExcluidos(c, q.params) : std::string()) +
              " GROUP BY tvenda.Documento, tvenda.Numero ORDER BY Data, tvenda.Numero";
      return q;
    };
    // The summary needs its own query, since adding up the rows would count other mechanics' items
    // too. Passing qtd keeps the exclusion the same in rows and totals.
    d.totais = totaisDosItens(qtd);
    if (qtd)
      d.colunas = {Qtd("Qtd", "Qtds"), Texto("Cliente", "NomeCliente", 70), Data(), Texto("Doc.", "Documento", 10),
                   Texto("Número", "Numero", 14)};
    else
      d.colunas = {Texto("Placa", "Placa", 18), Texto("Veiculo", "Veiculo", 45), Texto("Cliente", "NomeCliente", 60),
                   Data(), Texto("Doc.", "Documento", 10), Texto("Número", "Numero", 14)};
    d.colunas = d.colunas + Financeiras();
    d.notasColunas = {{kNotaLinha}};
    d.somas = SomasDosTotais();
    // Put at the front so that the quantity comes before the money totals.
    if (qtd) d.somas.insert(d.somas.begin(), Soma("Total de Quantidades", "Qtds", Formato::Quantidade, Corte::Nunca));
    d.notasResumo = {{kNotaTotais, Corte::Simples}};
    v.push_back(std::move(d));
  }
  {
    auto d = mecanico("MecProduto", "Vendas por Mecânico por Produto", "Produto");
    // Two descriptions of one product are two rows.
    d.consulta = [](db::Connection&, const Filtro& f) {
      // Quantidade and Total in the ORDER BY are names supplied by kSomasItens, so renaming them
      // there breaks this sort. MIN(tproduto.Qtd) takes the product's stock once instead of once
      // per item sold.
      return doMecanico("SELECT titemvenda.NumMaterial, titemvenda.Produto, MIN(tproduto.Qtd) AS Qtd, " +
                            std::string(kSomasItens) + kItensDaVenda +
                            "INNER JOIN tproduto ON tproduto.Controle = titemvenda.NumMaterial WHERE "
                            "titemvenda.Mecanico = :pMec AND " +
                            CondicaoPeriodo() +
                            " GROUP BY titemvenda.NumMaterial, titemvenda.Produto ORDER BY Quantidade DESC, Total DESC",
                        f);
    };
    // Headings and fields cross over here: the heading "Qtd" shows Quantidade, the amount sold,
    // while the field Qtd is the stock under "Est. Atual".
    d.colunas = std::vector<Coluna>{Texto("Produto", "Produto", 70), Qtd("Qtd", "Quantidade"),
                                    Qtd("Est. Atual", "Qtd", Corte::Basico)} +
                Financeiras();
    d.somas = SomasPadrao(true) + std::vector<Total>{Soma("", "Quantidade", Formato::Quantidade),
                                                     Soma("", "Qtd", Formato::Quantidade)};
    v.push_back(std::move(d));
  }
  {
    auto d = mecanico("MecGrupo", "Vendas por Mecânico por Grupo", "Grupo");
    d.modal = true;
    d.consulta = [](db::Connection&, const Filtro& f) {
      // The inner join on the item's group drops items without a matching group; the note in the
      // summary tells the reader so.
      return doMecanico("SELECT titemvenda.Grupo, MIN(tgrupo.Grupo) AS NomeGrupo, " + std::string(kSomasItens) +
                            kItensDaVenda +
                            "INNER JOIN tgrupo ON tgrupo.Controle = titemvenda.Grupo WHERE titemvenda.Mecanico = :pMec "
                            "AND " +
                            CondicaoPeriodo() + " GROUP BY titemvenda.Grupo ORDER BY Total DESC",
                        f);
    };
    d.colunas = std::vector<Coluna>{Texto("Grupo", "NomeGrupo", 70)} + Financeiras();
    d.somas = SomasPadrao(true);
    d.notasResumo = {{"Atenção itens vendidos que não estejam cadastrados com indicação do campo grupo não conta neste "
                      "relatorio.",
                      Corte::Simples}};
    v.push_back(std::move(d));
  }
  {
    auto d = mecanico("MecQtdGrupo", "Vendas por Mecanico por Quantidade por Grupo", "Quantidade por Grupo");
    d.rotuloAssunto = "Selecione o Mecanico:";
    d.campoAssunto = "NomeMecanico";
    d.excecaoGrupos = true;
    d.consulta = [](db::Connection& c, const Filtro& f) {
      auto q = doMecanico("", f);
      // Groups by the group's number and sorts by its name, so two groups with the same name
      // remain two rows. NomeMecanico is selected because campoAssunto names it.
      q.sql = "SELECT titemvenda.Grupo, MIN(tgrupo.Grupo) AS NomeGrupo, MIN(tmec.Nome) AS NomeMecanico, " +
              std::string(kSomasItens) + kItensDaVenda +
              "INNER JOIN tmec ON tmec.Controle = titemvenda.Mecanico INNER JOIN tgrupo ON tgrupo.Controle = "
              "titemvenda.Grupo WHERE titemvenda.Mecanico = :pMec AND " +
              CondicaoPeriodo() + " AND " + semExcluidos(c, q.params) + " GROUP BY titemvenda.Grupo ORDER BY NomeGrupo";
      return q;
    };
    d.colunas = std::vector<Coluna>{Texto("Grupo", "NomeGrupo", 60), Qtd("Qtd.", "Quantidade")} + Financeiras();
    d.somas = std::vector<Total>{Soma("Total de Qtds", "Quantidade", Formato::Quantidade, Corte::Nunca)} + SomasPadrao();
    v.push_back(std::move(d));
  }
  {
    // The work hours of the mechanic's items as the sales recorded them: each item with its
    // sale's date and time, the quantity, its group's standard time per unit and the
    // standard hours (quantity × time). An item whose group has no time is listed without
    // one and counted apart; nothing is estimated.
    auto d = mecanico("MecHoraTrabalho", "Vendas por Mecânico por Hora Trabalho", "Hora Trabalho");
    d.consulta = [](db::Connection&, const Filtro& f) {
      // The LEFT JOIN keeps an item whose group is missing; an inner join would drop it before the
      // adjustment step could see it. The newest sales come first.
      return doMecanico(
          "SELECT titemvenda.Controle, titemvenda.Quantidade, titemvenda.Produto, titemvenda.Grupo, "
          "tvenda.Documento, tvenda.Numero, tvenda.Data, tvenda.Hora, tgrupo.Tempo" +
              std::string(kItensDaVenda) + "LEFT JOIN tgrupo ON tgrupo.Controle = titemvenda.Grupo " +
              "WHERE titemvenda.Mecanico = :pMec AND " + CondicaoPeriodo() +
              " ORDER BY tvenda.Data DESC, tvenda.Hora DESC, tvenda.Numero DESC, titemvenda.NumItem DESC",
          f);
    };
    // The query does not return TempoPadrao and HorasPadrao; the adjustment step below fills them
    // in.
    d.colunas = {Data(),
                 {"Hora", "Hora", Formato::Hora, 11, Corte::Nunca},
                 Texto("Doc.", "Documento", 10),
                 Texto("Número", "Numero", 14),
                 Texto("Produto", "Produto", 70),
                 Qtd("Qtd", "Quantidade"),
                 Texto("Tempo", "TempoPadrao", 15),
                 Texto("Horas", "HorasPadrao", 17)};
    // Walks the rows once, writing the two computed columns and gathering the total seconds and
    // the number of items without a time.
    d.ajusta = [](db::Connection&, const Filtro&, Modelo& m) {
      std::int64_t segundos = 0, semTempo = 0;
      for (auto& l : m.linhas) {
        const auto tempo = Valor(l, "Tempo").asString();
        // Minus one stands for "no time", which keeps it apart from a recorded time of zero; zero
        // is valid and gives zero hours.
        std::int64_t porUnidade = -1;
        try {
          // A five-character time such as "01:30" gets ":00" added to become "01:30:00"; other
          // lengths are passed on as they are.
          if (!tempo.empty()) porUnidade = lib::ConverteHoraSegundos(tempo.size() == 5 ? tempo + ":00" : tempo);
        } catch (const std::exception&) {
          // A time that cannot be converted is treated as missing, so one bad group record does
          // not stop the report.
          porUnidade = -1;
        }
        // Leaves before the two fields are written, so such a row keeps its place in the list but
        // adds nothing to the hours.
        if (porUnidade < 0) {
          ++semTempo;
          continue;
        }
        // Quantity × time, to the second (the quantity has at most three decimals).
        const auto s = rtl::Decimal::fromInt(porUnidade).times(Valor(l, "Quantidade").asDecimal(), 0).scaled(0);
        // Adds the whole seconds already worked out for the row, so the total agrees with the
        // rows. With "01:30" and a quantity of 2.5, 5400 × 2.5 gives 13500 seconds, or three hours
        // and 45 minutes.
        segundos += s;
        // These keys are the lower-case forms of the field names used in the columns above; change
        // both together.
        l["tempopadrao"] = db::Field(lib::ConverteSegundosHora(porUnidade));
        l["horaspadrao"] = db::Field(lib::ConverteSegundosHora(s));
      }
      // Both lines are added even when there are no rows, and then report zero.
      m.extras.push_back({"Total de Horas Padrão: " + lib::ConverteSegundosHora(segundos), Corte::Nunca});
      m.extras.push_back({"Itens sem tempo no cadastro de grupo: " + std::to_string(semTempo), Corte::Nunca});
    };
    v.push_back(std::move(d));
  }
}

}  // namespace relvenda
