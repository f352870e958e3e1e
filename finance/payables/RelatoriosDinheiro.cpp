/*
 * Builds the two cash-book reports as Listagem values for the caller to print. Both query tcaixa
 * between two inclusive dates, turn the rows into display text while adding up credits and debits,
 * and append the summary lines after the entries. ContasMovDinheiro turns the configured text into
 * the account codes that RelatorioMovDinheiro filters by.
 */
#include "finance/payables/RelatoriosDinheiro.h"

#include <cctype>
#include <sstream>

#include "platform/db/db.h"
#include "platform/rtl/decimal.h"
#include "platform/rtl/format.h"

namespace pagar {

using rtl::Decimal;

namespace {
std::string data(const rtl::Date& d) { return rtl::FormatDateTime(rtl::kShortDateFormat, d); }
std::string dinheiro(const Decimal& d) { return "R$ " + d.display(2); }
}  // namespace

// The database sums per account and the loop adds up those sums for the totals. MAX(Nome) is there
// because the query groups by account alone, so the name needs an aggregate.
acesso::Listagem RelatorioBalancete(db::Connection& c, const rtl::Date& inicio, const rtl::Date& fim) {
  acesso::Listagem l;
  l.relatorio = "TF_Balancete1";
  l.titulo = "Relatorio de Balancete do Caixa - Tipo da Conta Todas as Contas do Caixa - Período: " + data(inicio) +
             " a  " + data(fim);
  l.colunas = {"Controle", "Conta", "Crédito", "Débito"};
  // Grouped by the account itself: two accounts of the same name stay apart.
  const auto r = c.query(
      "SELECT tcaixa.Conta, SUM(tcaixa.Debito) AS DebitoTotal, SUM(tcaixa.Credito) AS CreditoTotal, "
      "MAX(tcaixaconta.Nome) AS Nome FROM tcaixa LEFT JOIN tcaixaconta ON tcaixa.Conta = tcaixaconta.Controle WHERE "
      "tcaixa.Data >= :pDI AND tcaixa.Data <= :pDF GROUP BY tcaixa.Conta ORDER BY Nome, tcaixa.Conta",
      {{"pDI", inicio}, {"pDF", fim}});
  Decimal credito, debito;
  for (const auto& x : r) {
    const Decimal cr = x["CreditoTotal"].asDecimal(), db = x["DebitoTotal"].asDecimal();
    credito += cr;
    debito += db;
    l.linhas.push_back({x["Conta"].asString(), x["Nome"].asString(), dinheiro(cr), dinheiro(db)});
  }
  l.linhas.push_back({"", "Totais =====>", dinheiro(credito), dinheiro(debito)});
  // Credits of 500,00 against debits of 120,00 show R$ 380,00; when debits are larger the amount
  // is negative and stays in the credit column.
  l.linhas.push_back({"", "Diferença =====>", dinheiro(credito - debito), ""});
  // Counts accounts, not entries, and uses r because l.linhas already holds the total lines.
  l.linhas.push_back({"", "Quantidade de Registros: " + std::to_string(r.size()), "", ""});
  return l;
}

// The text "3, 12,abc,-1" gives 3 and 12: spaces around a part are trimmed, and a part with
// anything but digits is dropped without an error.
std::vector<std::int64_t> ContasMovDinheiro(const std::string& configuracao) {
  std::vector<std::int64_t> r;
  std::stringstream s(configuracao);
  std::string parte;
  while (std::getline(s, parte, ',')) {
    while (!parte.empty() && parte.front() == ' ') parte.erase(0, 1);
    while (!parte.empty() && parte.back() == ' ') parte.pop_back();
    // At most nine digits keeps std::stoll within range.
    bool inteiro = !parte.empty() && parte.size() <= 9;
    for (const char ch : parte) inteiro = inteiro && std::isdigit(static_cast<unsigned char>(ch));
    if (inteiro) r.push_back(std::stoll(parte));
  }
  return r;
}

acesso::Listagem RelatorioMovDinheiro(db::Connection& c, const std::vector<std::int64_t>& contas,
                                      const rtl::Date& inicio, const rtl::Date& fim, bool completo) {
  acesso::Listagem l;
  l.relatorio = "TF_RMovDinheiroTodos";
  l.titulo = "Relatorio de Toda a Movimentação Integral de Dinheiro - Período: " + data(inicio) + " a " + data(fim);
  l.colunas = {"Conta", "Doc.", "Número", "Data", "Hora", "Crédito", "Débito", "Origem", "Observação"};
  db::Params p{{"pDI", inicio}, {"pDF", fim}};
  std::string em;
  // Builds one placeholder per account and binds each code under the same name: two accounts give
  // ":pC0, :pC1".
  for (std::size_t i = 0; i < contas.size(); ++i) {
    const std::string n = "pC" + std::to_string(i);
    em += (i ? ", :" : ":") + n;
    p.set(n, contas[i]);
  }
  Decimal credito, debito;
  std::size_t quantidade = 0;
  // An empty IN () is not valid SQL, so with no accounts the query is skipped and only the closing
  // lines remain.
  if (!em.empty()) {
    // The filter on tcaixaconta.Controle leaves out entries whose account has no row there,
    // despite the LEFT JOIN.
    const auto r = c.query(
        "SELECT tcaixa.Documento, tcaixa.Numero, tcaixa.DocOrigem, tcaixa.NumOrigem, tcaixa.Data, tcaixa.Hora, "
        "tcaixa.Credito, tcaixa.Debito, tcaixa.Historico, tcaixaconta.Nome FROM tcaixa LEFT JOIN tcaixaconta ON "
        "tcaixa.Conta = tcaixaconta.Controle WHERE tcaixa.Data >= :pDI AND tcaixa.Data <= :pDF AND "
        "tcaixaconta.Controle IN (" + em + ") ORDER BY tcaixa.Data DESC, tcaixa.Numero DESC",
        p);
    quantidade = r.size();
    for (const auto& x : r) {
      const Decimal cr = x["Credito"].asDecimal(), db = x["Debito"].asDecimal();
      credito += cr;
      debito += db;
      // A null amount prints blank, which keeps it apart from a recorded zero.
      l.linhas.push_back({x["Nome"].asString(), x["Documento"].asString(), x["Numero"].asString(),
                          x["Data"].isNull() ? "" : data(x["Data"].asDate()), x["Hora"].asString(),
                          x["Credito"].isNull() ? "" : dinheiro(cr), x["Debito"].isNull() ? "" : dinheiro(db),
                          x["DocOrigem"].asString() + " " + x["NumOrigem"].asString(), x["Historico"].asString()});
    }
  }
  if (completo) {
    l.linhas.push_back({"", "", "", "", "Totais =====>", dinheiro(credito), dinheiro(debito), "", ""});
    l.linhas.push_back({"", "", "", "", "Diferença =====>", dinheiro(credito - debito), "", "", ""});
  }
  l.linhas.push_back({"Quantidade de Registros: " + std::to_string(quantidade), "", "", "", "", "", "", "", ""});
  return l;
}

}  // namespace pagar
