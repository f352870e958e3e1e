/*
 * Writes a settlement or due date into the open rows of a register table named by the caller.
 * QuitaUm locks one row, checks it and answers with the reason of a refusal; QuitaTodos puts such
 * conditions into the WHERE of its UPDATE and counts afterwards what was left out. In both,
 * `depois` runs before the commit, so what it writes through the same connection belongs to the
 * same transaction.
 */
#include "sales/credits/Quitacao.h"

#include <algorithm>

#include "platform/db/db.h"
#include "platform/db/schema.h"

namespace creditos {

namespace {

const char* nomeColuna(Coluna c) { return c == Coluna::Quitacao ? "Quitacao" : "Vencimento"; }

// The table is one of the schema's, never text from outside.
std::string tabelaConferida(const std::string& tabela) {
  schema::requireColumn(tabela, "Quitacao");
  return db::quoteIdentifier(tabela);
}

// The keys of one block as ":pK0, :pK1, ..." with their values.
std::string lista(const std::vector<std::int64_t>& k, std::size_t de, std::size_t ate, db::Params& p) {
  std::string s;
  for (std::size_t i = de; i < ate; ++i) {
    // The names restart at pK0 for each block, since each block brings its own Params.
    const std::string n = "pK" + std::to_string(i - de);
    s += (s.empty() ? ":" : ", :") + n;
    p.set(n, k[i]);
  }
  return s;
}

}  // namespace

Resultado QuitaUm(db::Connection& c, const std::string& tabela, Coluna coluna, std::int64_t controle,
                  const rtl::Date& data, bool exigeEmissao, const Depois& depois) {
  const std::string t = tabelaConferida(tabela);
  db::Transaction tr(c);
  // FOR UPDATE holds the row until the transaction ends, so the lock mark and settlement read here
  // still stand when the UPDATE runs. Each refusal below returns before any write.
  const auto r = c.query("SELECT Emissao, Quitacao, Edit FROM " + t + " WHERE Controle = :pC FOR UPDATE",
                         {{"pC", controle}});
  if (r.empty()) return Resultado::NaoExiste;
  const std::string trava = r[0]["Edit"].asString();
  if (trava == "A" || trava == "E") return Resultado::Bloqueado;
  if (!r[0]["Quitacao"].isNull()) return Resultado::JaQuitado;
  // A date equal to the issue date passes, and so does a row without an issue date.
  if (exigeEmissao && !r[0]["Emissao"].isNull() && data < r[0]["Emissao"].asDate()) return Resultado::AntesDaEmissao;
  c.execute("UPDATE " + t + " SET " + nomeColuna(coluna) + " = :pD WHERE Controle = :pC", {{"pD", data}, {"pC", controle}});
  if (depois) depois(c, {controle}, data);
  tr.commit();
  return Resultado::Feito;
}

ResultadoTodos QuitaTodos(db::Connection& c, const std::string& tabela, Coluna coluna,
                          const std::vector<std::int64_t>& controles, const rtl::Date& data, const Depois& depois) {
  const std::string t = tabelaConferida(tabela);
  ResultadoTodos res;
  // An empty list would produce `IN ()`, which is not valid SQL.
  if (controles.empty()) return res;
  // The server takes up to 65535 placeholders in one statement.
  constexpr std::size_t kBloco = 30000;
  db::Transaction tr(c);
  // 70000 keys make three blocks, 0 to 29999, 30000 to 59999 and 60000 to 69999, in one
  // transaction.
  for (std::size_t de = 0; de < controles.size(); de += kBloco) {
    const std::size_t ate = std::min(controles.size(), de + kBloco);
    db::Params p;
    const std::string em = lista(controles, de, ate, p);
    p.set("pD", data);
    res.alterados += static_cast<std::int64_t>(
        c.execute("UPDATE " + t + " SET " + nomeColuna(coluna) + " = :pD WHERE Controle IN (" + em +
                      ") AND Quitacao IS NULL AND (Emissao IS NULL OR Emissao <= :pD) AND (Edit IS NULL OR Edit NOT "
                      "IN ('A', 'E'))",
                      p)
            .affectedRows);
    // Rows just settled are no longer open, and rows just given a due date match neither sum, so
    // only skipped rows count. A locked row issued after the date goes into `a` alone, which keeps
    // the two counts from overlapping.
    const auto n = c.query("SELECT COALESCE(SUM(Edit IN ('A', 'E') AND (Emissao IS NULL OR Emissao <= :pD)), 0) AS "
                           "b, COALESCE(SUM(Emissao > :pD), 0) AS a FROM " +
                               t + " WHERE Controle IN (" + em + ") AND Quitacao IS NULL",
                           p);
    res.bloqueados += n[0]["b"].asInt();
    res.anteriores += n[0]["a"].asInt();
    if (depois && coluna == Coluna::Quitacao) {
      std::vector<std::int64_t> quitados;
      for (const auto& l : c.query("SELECT Controle FROM " + t + " WHERE Controle IN (" + em + ") AND Quitacao = :pD", p))
        quitados.push_back(l["Controle"].asInt());
      depois(c, quitados, data);
    }
  }
  tr.commit();
  return res;
}

}  // namespace creditos
