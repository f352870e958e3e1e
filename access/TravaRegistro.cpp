/*
 * Keeps the edit lock in the row's own Edit column, with each operation a single statement. Trava
 * and Destrava put their condition in the WHERE clause, so the database tests and writes in one
 * step and no other workstation can slip in between.
 */
#include "access/TravaRegistro.h"

#include "platform/db/db.h"
#include "platform/db/schema.h"

namespace acesso {
namespace {

std::string nomeTabela(const std::string& tabela) {
  // A table name cannot be a bound parameter, so it goes through both calls before entering the
  // SQL text.
  schema::requireColumn(tabela, "Edit");
  return db::quoteIdentifier(tabela);
}

}  // namespace

std::optional<std::string> EstadoTrava(db::Connection& conn, const std::string& tabela, std::int64_t controle) {
  auto r = conn.query("SELECT Edit FROM " + nomeTabela(tabela) + " WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) return std::nullopt;
  return r[0]["Edit"].asString();
}

bool Trava(db::Connection& conn, const std::string& tabela, std::int64_t controle, const std::string& marca) {
  // A missing or already marked row matches nothing, which gives 0 affected rows and so false.
  return conn.execute("UPDATE " + nomeTabela(tabela) +
                          " SET Edit = :pM WHERE Controle = :pC AND (Edit IS NULL OR Edit = '')",
                      {{"pM", marca}, {"pC", controle}})
             .affectedRows == 1;
}

void Destrava(db::Connection& conn, const std::string& tabela, std::int64_t controle, const std::string& marca) {
  conn.execute("UPDATE " + nomeTabela(tabela) + " SET Edit = NULL WHERE Controle = :pC AND Edit = :pM",
               {{"pM", marca}, {"pC", controle}});
}

void Desbloqueia(db::Connection& conn, const std::string& tabela, std::int64_t controle) {
  conn.execute("UPDATE " + nomeTabela(tabela) + " SET Edit = NULL WHERE Controle = :pC", {{"pC", controle}});
}

}  // namespace acesso
