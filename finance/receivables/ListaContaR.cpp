/*
 * Translates one receivables filter into a bound query and into the sentence printed under the
 * list title, and holds two helpers for the screen: the row colour and the customer's sales
 * history. SqlContaR only builds the statement and its parameters; running it is left to the
 * caller. The column names it selects are a contract, since CorContaR and the printed list read
 * the resulting rows by those names.
 */
#include "finance/receivables/ListaContaR.h"

#include <algorithm>

#include "lib/text_helpers.h"
#include "platform/rtl/format.h"

namespace receber {

const char* const kItensPeriodo[3] = {"Mes atual a partir do dia", "Periodo entre datas", "Todos lancamentos"};

// Today's date matters only for period 0, where it goes with the chosen day to work out the start
// of the period.
vendas::ConsultaSql SqlContaR(const FiltroContaR& f, const rtl::Date& hoje) {
  // The position is the meaning of the filter's campo: value 1 reads the first entry, 8 the last.
  // Reordering this table changes what the search box searches.
  static const char* colunas[] = {"tcli.Nome",           "tcontasr.Numero",     "tcontasr.NumOrigem",
                                  "tvenda.NumFiscal",    "tcontasr.NossoNumero", "ttipopagamento.Nome",
                                  "tcontasr.Historico",  "tconveniobancario.Convenio"};
  // Open and settled both leave out written-off rows, so a receivable that is settled and also
  // written off is listed under 'B', not under 'Q'. Status 'T' adds no condition.
  std::string resto;
  if (f.status == 'A') resto += " AND tcontasr.Quitacao IS NULL AND tcontasr.Baixada IS NULL";
  if (f.status == 'Q') resto += " AND tcontasr.Quitacao IS NOT NULL AND tcontasr.Baixada IS NULL";
  if (f.status == 'B') resto += " AND tcontasr.Baixada IS NOT NULL";
  // The recurring clause is compared with the two known texts and never copied into the statement;
  // any other text simply adds no condition.
  resto += f.recorrente == " And Recorrente IS NOT NULL" ? " AND tcontasr.Recorrente IS NOT NULL"
           : f.recorrente == " And Recorrente IS NULL"   ? " AND tcontasr.Recorrente IS NULL"
                                                         : "";
  vendas::ConsultaSql q;
  q.sql =
      "SELECT tcontasr.Controle, tcontasr.Documento, tcontasr.Numero, tcontasr.Cliente, tcontasr.Emissao, "
      "tcontasr.Vencimento, tcontasr.Quitacao, tcontasr.Valor, tcontasr.Juros, tcontasr.Historico, tcontasr.ValorJuros, "
      "tcontasr.Total, tcontasr.TipoConta, tcontasr.DocOrigem, tcontasr.NumOrigem, tcontasr.NumParcela, "
      "tcontasr.QtdParcela, tcontasr.ConvenioBancario, tcontasr.NossoNumero, tcontasr.Conferido, tcontasr.Credito, "
      "tcontasr.Baixada, tcontasr.Recorrente, tcli.Nome, tvenda.DocFiscal, tvenda.NumFiscal, ttipopagamento.Nome AS "
      "Nome_1, tconveniobancario.Convenio, tboleto.Controle AS Boleto FROM tcontasr" +
      // The open ones by due date are read in the order of the status index (the server
      // would rather sort every receivable).
      std::string(f.status == 'A' && f.data != 'L' ? " FORCE INDEX (Situacao)" : "") +
      " LEFT JOIN tcli FORCE INDEX (ControleNome) ON tcli.Controle = "
      "tcontasr.Cliente LEFT JOIN tvenda ON tcontasr.DocOrigem = tvenda.Documento AND tcontasr.NumOrigem = "
      "tvenda.Numero LEFT JOIN ttipopagamento ON ttipopagamento.Controle = tcontasr.TipoConta LEFT JOIN "
      "tconveniobancario ON tconveniobancario.Controle = tcontasr.ConvenioBancario LEFT JOIN tboleto ON "
      "tboleto.DocOrigem = tcontasr.Documento AND tboleto.NumOrigem = tcontasr.Numero WHERE ";
  // Keeps the index into colunas within bounds: -1 becomes 0 (every column) and 12 becomes 8.
  const int campo = std::clamp(f.campo, 0, 8);
  // An empty text matches every value a column has: no LIKE to evaluate, and the status
  // and period conditions stand apart from the search so the index on them is read.
  const auto busca = [&](const char* c) {
    return std::string(c) + (f.texto.empty() ? " IS NOT NULL" : " LIKE :pT");
  };
  // The parentheses keep the ORs together. Without them the status and period conditions would
  // bind only to the last column, and a match in any other column would ignore them.
  if (campo == 0) {
    std::string ou;
    for (const char* c : colunas) ou += (ou.empty() ? "(" : " OR ") + busca(c);
    q.sql += ou + ")" + resto;
  } else {
    q.sql += busca(colunas[campo - 1]) + resto;
  }
  // The single parameter serves every LIKE of the statement. It is set only when the text is not
  // empty, because otherwise the statement has no :pT.
  if (!f.texto.empty()) q.params.set("pT", lib::PadraoContem(f.texto));
  const std::string col = f.data == 'L' ? "tcontasr.Emissao" : "tcontasr.Vencimento";
  // The period applies to the same date that the list is sorted by. Period 0 has a start but no
  // end, and any value other than 0 or 1 leaves the dates unrestricted.
  if (f.periodo == 0) {
    q.sql += " AND " + col + " >= :pDI";
    q.params.set("pDI", vendas::InicioPeriodoCaixa(f.dia, hoje));
  } else if (f.periodo == 1) {
    q.sql += " AND " + col + " >= :pDI AND " + col + " <= :pDF";
    q.params.set("pDI", f.inicio);
    q.params.set("pDF", f.fim);
  }
  // Launches come newest first, due dates oldest first. Controle settles ties, so rows of the same
  // day keep one order between runs.
  q.sql += f.data == 'L' ? " ORDER BY tcontasr.Emissao DESC, tcontasr.Controle"
                         : " ORDER BY tcontasr.Vencimento, tcontasr.Controle";
  return q;
}

std::string SubtituloContaR(const FiltroContaR& f) {
  const int p = std::clamp(f.periodo, 0, 2);
  std::string s = std::string("Periodo: ") + kItensPeriodo[p];
  if (p == 0) s += " " + f.dia;
  if (p == 1)
    s += " de " + rtl::FormatDateTime(rtl::kShortDateFormat, f.inicio) + " a " +
         rtl::FormatDateTime(rtl::kShortDateFormat, f.fim);
  s += f.data == 'L' ? " por data de Lancamento" : " por data de Vencimento";
  if (f.status == 'A') s += " com Quitação em Aberto";
  if (f.status == 'Q') s += " com Quitação Recebida";
  if (f.status == 'T') s += " sendo todas Recebidas e em Aberto";
  if (!f.texto.empty()) s += " Texto digitado: " + f.texto;
  return s;
}

// The order of the tests is the priority. A nosso número without a slip row wins over a write-off,
// and a write-off over lateness. With today the 12th, an open receivable due on the 10th gets
// {255, 204, 153} and one due on the 12th {255, 255, 153}; once settled, neither date rule
// applies. A missing due date is ruled out before it is compared, so it never counts as overdue.
std::optional<Rgb> CorContaR(const db::Row& l, bool pintaAvulsa, const rtl::Date& hoje) {
  const bool aberto = l["Quitacao"].isNull();
  const rtl::Date venc = l["Vencimento"].isNull() ? rtl::Date{} : l["Vencimento"].asDate();
  if (!l["NossoNumero"].asString().empty() && l["Boleto"].isNull()) return Rgb{255, 204, 51};
  if (!l["Baixada"].isNull()) return Rgb{205, 92, 92};
  if (pintaAvulsa && l["DocOrigem"].asString() == "CRA") return Rgb{0, 191, 255};
  if (aberto && !venc.isNull() && venc < hoje) return Rgb{255, 204, 153};
  if (aberto && venc == hoje) return Rgb{255, 255, 153};
  return std::nullopt;
}

// Each half is in parentheses with its own order and limit, so many counter sales cannot push the
// sales out; the result has up to 100 rows, merged by the outer order. The table names come from
// the two literals below and the customer is bound.
db::Result HistoricoCliente(db::Connection& c, std::int64_t cliente) {
  const auto parte = [](const char* origem, const char* tabela) {
    return std::string("(SELECT '") + origem + "' AS Origem, tvend.Nome AS Vendedor, " + tabela + ".Placa, " + tabela +
           ".Veiculo, " + tabela + ".Km, " + tabela + ".Data, " + tabela + ".Documento, " + tabela + ".Numero, " +
           tabela + ".CustoReal, " + tabela + ".Total, " + tabela + ".VlrMargem, " + tabela + ".Margem FROM " + tabela +
           " LEFT JOIN tvend ON tvend.Controle = " + tabela + ".Vendedor WHERE " + tabela + ".Cliente = :pC ORDER BY " +
           tabela + ".Data DESC, " + tabela + ".Numero DESC LIMIT 50)";
  };
  return c.query(parte("VENDA", "tvenda") + " UNION ALL " + parte("BALCAO", "tbalc") + " ORDER BY Data DESC, Numero DESC",
                 {{"pC", cliente}});
}

}  // namespace receber
