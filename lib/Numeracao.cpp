/*
 * Draws document numbers and row keys from counter tables, and checks and saves the key ranges
 * behind those keys. RetornaNumeroSequencial and its fixed-table forms all go through draw, which
 * tries the pool in tnumero before it steps the counter in tnumerosequencia. RetornaFaixaControle
 * moves Atual in tfaixacontrole, a column SalvaFaixaControle also writes, so both lock the row
 * before they decide. The draws and the save run through inTransaction, which settles who commits.
 * ChaveNaFaixa and ValidaFaixaControle change nothing.
 */
#include "lib/Numeracao.h"

#include <charconv>
#include <stdexcept>

#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/impasse.h"
#include "platform/db/schema.h"
#include "platform/ui/messages.h"

namespace lib {
namespace {

// Runs `f` inside a transaction of its own, or inside the caller's when one is open. A
// transaction of its own that the server chose as a deadlock victim is run again.
template <typename F>
auto inTransaction(db::Connection& c, F f) {
  // Joining means no commit and no retry here: a deadlock undoes the caller's earlier statements
  // too, and those can't be repeated from this point.
  if (c.inTransaction()) return f();
  return db::RepeteNoImpasse(
      [&] {
        // A repeated run opens a new transaction and calls f afresh, so f must read its values
        // from the database again and keep nothing from the run before. An exception from f skips
        // the commit.
        db::Transaction t(c);
        auto r = f();
        t.commit();
        return r;
      },
      5);
}

// NULL, which MAX gives over no rows, counts as 0. Other text must be a whole number to its last
// character: "000041" gives 41, while "12A" stops at the A and throws, as does empty text.
long long toNumber(const db::Field& f) {
  if (f.isNull()) return 0;
  const std::string s = f.asString();
  long long v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size())
    throw std::runtime_error("'" + s + "' não é um número inteiro válido.");
  return v;
}

// Takes a pooled number as it is stored, or else steps the counter and pads the result. Both paths
// write in the transaction that did the reading, so a rollback undoes the draw.
std::string draw(db::Connection& c, const std::string& tabela, const std::string& campoContador,
                 const std::string& documento) {
  std::string numeroCol;
  if (campoContador == "Documento")
    numeroCol = "Numero";
  else if (campoContador == "DocOrigem")
    numeroCol = "NumOrigem";
  else
    throw std::runtime_error("Campo contador '" + campoContador + "' inválido.");
  // Table and column names can't be bound as parameters and go into the MAX statement as text, so
  // both columns are checked before any SQL is built.
  schema::requireColumn(tabela, campoContador);
  schema::requireColumn(tabela, numeroCol);

  return inTransaction(c, [&]() -> std::string {
    // The pool is looked up by document code alone; table and column play no part until the
    // counter is used.
    auto pool = c.query(
        "SELECT Numero FROM tnumero WHERE Documento = :pD ORDER BY Numero LIMIT 1 FOR UPDATE",
        {{"pD", documento}});
    if (!pool.empty()) {
      const std::string numero = pool[0]["Numero"].asString();
      c.execute("DELETE FROM tnumero WHERE Documento = :pD AND Numero = :pN",
                {{"pD", documento}, {"pN", numero}});
      return numero;
    }
    const db::Params key{{"pT", tabela}, {"pC", campoContador}, {"pD", documento}};
    // Makes sure the counter row exists, so that the FOR UPDATE below has a row to lock on the
    // first draw of a code. An existing row keeps its value.
    c.execute(
        "INSERT INTO tnumerosequencia (Tabela, Coluna, Documento, Numero) "
        "VALUES (:pT, :pC, :pD, 0) ON DUPLICATE KEY UPDATE Numero = Numero",
        key);
    auto seq = c.query(
        "SELECT Numero FROM tnumerosequencia WHERE Tabela = :pT AND Coluna = :pC AND "
        "Documento = :pD FOR UPDATE",
        key);
    long long ultimo = seq.empty() ? 0 : toNumber(seq[0]["Numero"]);
    // The table is asked as well, because it may hold numbers higher than the counter has reached.
    auto mx = c.query("SELECT MAX(" + db::quoteIdentifier(numeroCol) + ") AS m FROM " +
                          db::quoteIdentifier(tabela) + " WHERE " +
                          db::quoteIdentifier(campoContador) + " = :pD",
                      {{"pD", documento}});
    const long long maior = mx.empty() ? 0 : toNumber(mx[0]["m"]);
    // With the counter at 41 and 57 the highest number in the table, the draw gives 58 and the
    // counter jumps to 58. With both at 0 the first number is 1.
    const long long proximo = std::max(ultimo, maior) + 1;
    db::Params upd = key;
    upd.set("pN", static_cast<std::int64_t>(proximo));
    c.execute(
        "UPDATE tnumerosequencia SET Numero = :pN WHERE Tabela = :pT AND Coluna = :pC AND "
        "Documento = :pD",
        upd);
    return CompletaZeros6(std::to_string(proximo));
  });
}

}  // namespace

std::string RetornaNumeroSequencial(db::Connection& c, const std::string& tabela,
                                    const std::string& campoContador,
                                    const std::string& documento) {
  try {
    return draw(c, tabela, campoContador, documento);
  } catch (const db::Error& e) {
    // A deadlock inside the caller's transaction: the server has already rolled that
    // transaction back, so the caller must not go on writing as if it were still open.
    if (db::VitimaDeImpasse(e) && c.inTransaction()) throw;
    ui::showError("retorna numero sequencial", e.what());
    return {};
  } catch (const std::exception& e) {
    ui::showError("retorna numero sequencial", e.what());
    return {};
  }
}

// These call draw directly, so no failure box appears and an exception passes through. A deadlock
// is still retried when the transaction is the draw's own.
std::string RetornaNumeroSequencialCAR(db::Connection& c) { return draw(c, "tcartaor", "Documento", "CAR"); }
std::string RetornaNumeroSequencialCR(db::Connection& c) { return draw(c, "tcontasr", "Documento", "CR"); }
std::string RetornaNumeroSequencialCRF(db::Connection& c) { return draw(c, "tcreditor", "Documento", "CRF"); }
std::string RetornaNumeroSequencialGRF(db::Connection& c) { return draw(c, "tgarantiar", "Documento", "GRF"); }
std::string RetornaNumeroSequencialINV(db::Connection& c) { return draw(c, "tinversao", "Documento", "INV"); }
std::string RetornaNumeroSequencialINVE(db::Connection& c) { return draw(c, "tinv", "Documento", "INV-E"); }

int RetornaFaixaControle(db::Connection& c, const std::string& tabela) {
  try {
    return inTransaction(c, [&]() -> int {
      auto r = c.query(
          "SELECT Controle, Inicial, Atual, Final FROM tfaixacontrole WHERE Tabela = :pT "
          "ORDER BY Controle LIMIT 1 FOR UPDATE",
          {{"pT", tabela}});
      if (r.empty()) return -1;
      const auto& row = r[0];
      // Kept apart from the number, because NULL means a range not yet used and starts it at
      // Inicial, while a stored 0 falls through to -1.
      const bool atualNulo = row["Atual"].isNull();
      const long long inicial = row["Inicial"].asInt(), atual = row["Atual"].asInt(),
                      final_ = row["Final"].asInt();
      long long chave = -1;
      // For a range of 1000 to 1999: Atual 1999 is used up and gives 0, 998 would lead to 999 and
      // gives 0, NULL gives 1000, 999 gives 1000 and 1500 gives 1501.
      if (inicial > 0 && atual > 0 && final_ > 0 && atual >= final_)
        return 0;
      // A next key below the range would be one of the range below it (another shop's):
      // refused like a range used up, until the range is corrected.
      else if (inicial > 0 && atual > 0 && final_ > 0 && atual + 1 < inicial)
        return 0;
      else if (inicial > 0 && atualNulo && final_ > 0)
        chave = inicial;
      else if (inicial > 0 && atual > 0 && final_ > 0)
        chave = atual + 1;
      else
        return -1;
      // Written under the lock taken by the SELECT, so the next draw starts from this key.
      c.execute("UPDATE tfaixacontrole SET Atual = :pA WHERE Controle = :pC",
                {{"pA", static_cast<std::int64_t>(chave)}, {"pC", row["Controle"].asInt()}});
      return static_cast<int>(chave);
    });
  } catch (const std::exception& e) {
    ui::showError("RetornaFaixaControle tabela " + tabela, e.what());
    return 0;
  }
}

// Reads the same row RetornaFaixaControle draws from, the lowest Controle of the table, but
// without a lock. Both ends belong to the range.
bool ChaveNaFaixa(db::Connection& c, const std::string& tabela, std::int64_t chave) {
  const auto r = c.query("SELECT Inicial, Final FROM tfaixacontrole WHERE Tabela = :pT ORDER BY Controle LIMIT 1",
                         {{"pT", tabela}});
  if (r.empty()) return true;
  const long long inicial = r[0]["Inicial"].asInt(), final_ = r[0]["Final"].asInt();
  if (inicial <= 0 || final_ <= 0) return true;
  return chave >= inicial && chave <= final_;
}

std::string ValidaFaixaControle(const FaixaControle& f, const std::vector<FaixaOutraLoja>& outras) {
  if (f.inicial.has_value() != f.final_.has_value())
    return "Informe o controle inicial e o controle final, ou deixe os dois vazios para não usar faixa.";
  // From here both ends are set, so the dereferences below are valid. Without a range, the current
  // key isn't checked.
  if (!f.inicial) return {};
  if (*f.inicial <= 0) return "O controle inicial deve ser maior que zero.";
  if (*f.final_ < *f.inicial) return "O controle final deve ser maior ou igual ao controle inicial.";
  // The current key is the last one used: the next one, current + 1, must lie in the range.
  if (f.atual && (*f.atual + 1 < *f.inicial || *f.atual > *f.final_))
    return "O controle atual deve estar entre o controle inicial e o controle final, ou vazio antes do primeiro uso.";
  // Two ranges share a key when each starts no later than the other ends: 1000-1999 and 1500-2500
  // collide, 1000-1999 and 2000-2999 don't. Shops without a usable range are skipped, and the
  // first collision is the one reported.
  for (const auto& o : outras)
    if (o.inicial > 0 && o.final_ >= o.inicial && *f.inicial <= o.final_ && o.inicial <= *f.final_)
      return "A faixa informada se sobrepõe à faixa da filial " + o.loja + " (" + std::to_string(o.inicial) + " a " +
             std::to_string(o.final_) + ").";
  return {};
}

// Doesn't check the range itself; those rules are in ValidaFaixaControle.
void SalvaFaixaControle(db::Connection& c, std::int64_t controle, const FaixaControle& f,
                        std::optional<std::int64_t> atualLido) {
  // An empty field is stored as NULL, which RetornaFaixaControle tells apart from 0.
  const auto p = [](const std::optional<std::int64_t>& v) { return v ? db::Param(*v) : db::Param(nullptr); };
  inTransaction(c, [&] {
    auto r = c.query("SELECT Atual FROM tfaixacontrole WHERE Controle = :pC FOR UPDATE", {{"pC", controle}});
    if (r.empty()) throw std::runtime_error("O Registro que você selecionou não existe no Banco de Dados.");
    std::optional<std::int64_t> atual = f.atual;
    const std::optional<std::int64_t> guardado =
        r[0]["Atual"].isNull() ? std::nullopt : std::optional<std::int64_t>(r[0]["Atual"].asInt());
    // If the screen showed 1500, the user left it and draws reached 1503, then 1503 stays. If the
    // user typed 1600, 1600 is written. A field shown empty and left empty also gives way to a
    // stored key.
    if (atual == atualLido && guardado && (!atual || *guardado > *atual)) atual = guardado;
    c.execute("UPDATE tfaixacontrole SET Inicial = :pInicial, Atual = :pAtual, Final = :pFinal WHERE Controle = :pC",
              {{"pInicial", p(f.inicial)}, {"pAtual", p(atual)}, {"pFinal", p(f.final_)}, {"pC", controle}});
    // inTransaction keeps the result of f in a variable, so f has to return something.
    return 0;
  });
}

}  // namespace lib
