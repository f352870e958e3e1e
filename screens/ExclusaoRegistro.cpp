/*
 * Deletes a registry row unless rows it does not own still refer to it. ApagaSemReferencias locks
 * the row, has TabelasQueReferem look for such references, throws RegistroEmUso with the caller's
 * text if there are any, and otherwise deletes the owned rows and then the row itself. The caller
 * must have a transaction open, since under autocommit the locks would end with each statement and
 * a failed delete would leave the earlier ones done.
 */
#include "screens/ExclusaoRegistro.h"

#include <cctype>
#include <set>

#include "platform/db/db.h"
#include "platform/db/schema.h"

namespace acesso {
namespace {

std::string minusculas(std::string s) {
  for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// The tables of `refs` the connected database has (lower case).
std::set<std::string> existentes(db::Connection& c, const std::vector<schema::Reference>& refs) {
  std::set<std::string> r;
  if (refs.empty()) return r;
  for (const auto& l : c.query("SELECT LOWER(TABLE_NAME) AS t FROM information_schema.TABLES WHERE TABLE_SCHEMA = "
                               "DATABASE()"))
    r.insert(l["t"].asString());
  return r;
}

}  // namespace

std::vector<std::string> TabelasQueReferem(db::Connection& c, const std::string& tabela, std::int64_t controle) {
  const auto refs = schema::referencesTo(tabela);
  const auto tem = existentes(c, refs);
  std::vector<std::string> r;
  for (const auto& ref : refs) {
    // Owned rows do not block a delete, as they go with the row; a table this database lacks would
    // make the query fail.
    if (ref.owned || !tem.count(minusculas(ref.table))) continue;
    // With two referring columns in a row from one table, a hit on the first skips the second, so
    // the table is listed once.
    if (!r.empty() && r.back() == ref.table) continue;
    // The shared lock keeps a referring row found here from being changed until the transaction
    // ends.
    if (!c.query("SELECT 1 FROM " + db::quoteIdentifier(ref.table) + " WHERE " + db::quoteIdentifier(ref.column) +
                     " = :pC LIMIT 1 LOCK IN SHARE MODE",
                 {{"pC", controle}})
             .empty())
      r.push_back(ref.table);
  }
  return r;
}

void ApagaSemReferencias(db::Connection& c, const std::string& tabela, std::int64_t controle,
                         const std::string& recusa) {
  // The row first: a second workstation deleting it, or saving a document that locks
  // it, waits here.
  c.query("SELECT Controle FROM " + db::quoteIdentifier(tabela) + " WHERE Controle = :pC FOR UPDATE",
          {{"pC", controle}});
  if (!TabelasQueReferem(c, tabela, controle).empty()) throw RegistroEmUso(recusa);
  const auto refs = schema::referencesTo(tabela);
  const auto tem = existentes(c, refs);
  for (const auto& ref : refs)
    if (ref.owned && tem.count(minusculas(ref.table)))
      c.execute("DELETE FROM " + db::quoteIdentifier(ref.table) + " WHERE " + db::quoteIdentifier(ref.column) +
                    " = :pC",
                {{"pC", controle}});
  c.execute("DELETE FROM " + db::quoteIdentifier(tabela) + " WHERE Controle = :pC", {{"pC", controle}});
}

}  // namespace acesso
