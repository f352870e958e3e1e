/*
 * Changes one or more fields of payables directly in `tcontasp`. Each function opens a
 * transaction, reads the row under lock through `travada`, tests its refusals on what it read, and
 * only then writes and commits. Leaving before the commit is how a refusal or a change with no
 * effect ends. The issue date and the value also append a note to the history, built by `anota`
 * and fitted to the column by `textoOuNulo`.
 */
#include "finance/payables/AlteraContaP.h"

#include <optional>

#include "platform/db/db.h"
#include "platform/rtl/format.h"

namespace pagar {

const char* const kJaRecebido = "Este Lacamento de Contas a Pagar ja consta como recebido.";

namespace {

const char* kSumiu = "O Registro que você selecionou não existe no Banco de Dados.";

// Must run inside the caller's transaction: FOR UPDATE holds the row until that ends, so the tests
// made on it are still true at the UPDATE. The columns are those needed by all callers together.
std::optional<db::Row> travada(db::Connection& c, std::int64_t controle) {
  const auto r = c.query("SELECT Emissao, Vencimento, Quitacao, Valor, ValorJuros, Recorrente, Historico FROM tcontasp "
                         "WHERE Controle = :pC FOR UPDATE",
                         {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  return r[0];
}
std::string anota(const std::string& historico, const std::string& nota) {
  return historico.empty() ? nota : historico + " " + nota;
}
// An empty text is stored as NULL, and a longer one keeps its first 255 bytes.
db::Param textoOuNulo(const std::string& s) { return s.empty() ? db::Param(nullptr) : db::Param(s.substr(0, 255)); }

}  // namespace

std::string AlteraEmissaoContaP(db::Connection& c, std::int64_t controle, const std::string& motivo,
                                const rtl::Date& data) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return kSumiu;
  if (!(*l)["Quitacao"].isNull()) return kJaRecebido;
  // Equal dates pass: with a due date of 10 March, 10 March is accepted as issue date and 11 March
  // is not.
  if (!(*l)["Vencimento"].isNull() && data > (*l)["Vencimento"].asDate()) return {};
  std::string h = (*l)["Historico"].asString();
  if (!motivo.empty()) h = anota(h, "[Motivo da Alteração de Data: " + motivo + "]");
  c.execute("UPDATE tcontasp SET Emissao = :pE, Historico = :pH WHERE Controle = :pC",
            {{"pE", data}, {"pH", textoOuNulo(h)}, {"pC", controle}});
  t.commit();
  return {};
}

std::string AlteraValorRecorrenteContaP(db::Connection& c, std::int64_t controle, rtl::Decimal valor,
                                        const rtl::DateTime& agora) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return kSumiu;
  if ((*l)["Recorrente"].isNull()) return "Este Lacamento de Contas a Pagar não é do tipo recorrente.";
  if (!(*l)["Quitacao"].isNull()) return kJaRecebido;
  // Tested before the note is built, so confirming the same value again does not lengthen the
  // history.
  if ((*l)["Valor"].asDecimal() == valor) return {};
  const std::string nota = "[Menu Alterar Valor Conta a Pagar Recorrente usado em: " +
                           rtl::FormatDateTime(rtl::kShortDateFormat, agora.date) + " " +
                           rtl::FormatDateTime(rtl::kLongTimeFormat, agora.time) + "]";
  // The stored interest amount is kept, not recomputed: a new value of 100.00 with `ValorJuros`
  // 5.00 gives a total of 105.00.
  c.execute("UPDATE tcontasp SET Valor = :pV, Total = :pT, Historico = :pH WHERE Controle = :pC",
            {{"pV", valor.sql()},
             {"pT", (valor + (*l)["ValorJuros"].asDecimal()).sql()},
             {"pH", textoOuNulo(anota((*l)["Historico"].asString(), nota))},
             {"pC", controle}});
  t.commit();
  return {};
}

std::string AlteraVencimentoContaP(db::Connection& c, std::int64_t controle, const rtl::Date& data) {
  db::Transaction t(c);
  const auto l = travada(c, controle);
  if (!l) return kSumiu;
  if (!(*l)["Quitacao"].isNull()) return kJaRecebido;
  if (!(*l)["Emissao"].isNull() && data < (*l)["Emissao"].asDate()) return {};
  c.execute("UPDATE tcontasp SET Vencimento = :pV WHERE Controle = :pC", {{"pV", data}, {"pC", controle}});
  t.commit();
  return {};
}

int AlteraVencimentoTudoContaP(db::Connection& c, const std::vector<std::int64_t>& controles, const rtl::Date& data) {
  db::Transaction t(c);
  int n = 0;
  for (const auto k : controles) {
    const auto l = travada(c, k);
    // A payable that fails a test is passed over and the rest go on, unlike the single change,
    // which answers a refusal.
    if (!l || !(*l)["Quitacao"].isNull() || (!(*l)["Emissao"].isNull() && (*l)["Emissao"].asDate() > data)) continue;
    c.execute("UPDATE tcontasp SET Vencimento = :pV WHERE Controle = :pC AND Quitacao IS NULL",
              {{"pV", data}, {"pC", k}});
    // Counts the rows that passed the tests, including one that already had this due date.
    ++n;
  }
  t.commit();
  return n;
}

}  // namespace pagar
