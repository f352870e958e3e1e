/*
 * Builds the path from two values that primeiro reads from the database again on each call.
 */
#include "lib/TabelaIBPTax.h"

#include <string>

#include "platform/db/db.h"
#include "platform/db/schema.h"

namespace lib {
namespace {

std::string primeiro(db::Connection& c, const char* tabela, const char* coluna) {
  // Without this check a missing column would make the SELECT fail; with it the value is just
  // empty.
  if (!schema::columnExists(c, tabela, coluna)) return {};
  const auto r = c.query(std::string("SELECT ") + coluna + " AS v FROM " + tabela + " ORDER BY Controle LIMIT 1");
  return r.empty() ? std::string() : r[0]["v"].asString();
}

}  // namespace

std::filesystem::path ArquivoTabelaIBPTax(db::Connection& c, const std::filesystem::path& pasta) {
  return pasta / ("TabelaIBPTax" + primeiro(c, "tempresa", "Estado") + primeiro(c, "tconf", "IBPTax") + ".csv");
}

}  // namespace lib
