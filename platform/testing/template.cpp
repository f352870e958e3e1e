#include "platform/testing/template.h"

#include "platform/db/trava.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace testing_support {
namespace {

void createDatabase(db::Connection& c, const std::string& name) {
  c.execute("CREATE DATABASE " + db::quoteIdentifier(name) +
            " CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci");
}

// The tables of a template once each, in their order (names compared as the server
// does, without regard to case).
std::vector<const schema::Table*> distinctTables(const Template& t) {
  std::set<std::string> seen;
  std::vector<const schema::Table*> out;
  for (const auto& tb : t.tables) {
    std::string key = tb.name;
    for (auto& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (seen.insert(key).second) out.push_back(&tb);
  }
  return out;
}

// A digest of everything that shapes a template (FNV-1a over its statements).
std::string digest(const Template& t) {
  std::uint64_t h = 14695981039346656037ull;
  auto add = [&h](const std::string& text) {
    for (unsigned char ch : text) h = (h ^ ch) * 1099511628211ull;
    h = (h ^ 0xffu) * 1099511628211ull;
  };
  for (const auto& tb : t.tables) {
    add(schema::createStatement(tb));
    for (const auto& g : tb.triggers) add(schema::triggerStatement(tb, g));
  }
  for (const auto& statement : t.seed) add(statement);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return hex;
}

// The mark a template gets once wholly made: one left half made by a test that died
// is made again.
constexpr const char* kTemplateMade = "modelo completo";

bool templateMade(db::Connection& c, const std::string& name) {
  const auto r = c.query(
      "SELECT SCHEMA_COMMENT AS c FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = :pN",
      {{"pN", name}});
  return !r.empty() && !r[0]["c"].isNull() && r[0]["c"].asString() == kTemplateMade;
}

// The template's database on the server, made by the first test that asks for it while
// the others wait on its lock (a row of the lock table of a database of the templates'
// own, as the template's database does not exist yet).
std::string ensureTemplate(db::Connection& c, const Template& t) {
  if (!db::isValidIdentifier(t.name) || t.name.size() > 40)
    throw std::runtime_error("bad template name " + t.name);
  const std::string name = "vtm_" + t.name + "_" + digest(t);
  if (templateMade(c, name)) return name;
  c.execute("CREATE DATABASE IF NOT EXISTS vtm_travas");
  db::ConnectParams tp = testServer();
  tp.database = "vtm_travas";
  db::Connection travas;
  travas.connect(tp);
  db::Trava lock(travas, name, std::chrono::minutes(10), std::chrono::minutes(10));
  if (!lock.obtida()) throw std::runtime_error("the template " + name + " stayed locked");
  if (!templateMade(c, name)) {
    const std::string q = db::quoteIdentifier(name);
    c.execute("DROP DATABASE IF EXISTS " + q);
    createDatabase(c, name);
    db::ConnectParams p = testServer();
    p.database = name;
    db::Connection made;
    made.connect(p);
    schema::apply(made, t.tables);
    for (const auto& statement : t.seed) made.execute(statement);
    c.execute("ALTER DATABASE " + q + " COMMENT '" + kTemplateMade + "'");
  }
  return name;
}

// Into the selected (empty) database: each table created like the template's, the rows
// of those that hold any copied, then the triggers (so the copy fires none of them).
void copyTemplate(db::Connection& c, const std::string& from, const Template& t) {
  const std::string src = db::quoteIdentifier(from) + ".";
  const auto tables = distinctTables(t);
  std::string filled;
  for (const schema::Table* tb : tables) {
    const std::string q = db::quoteIdentifier(tb->name);
    c.execute("CREATE TABLE " + q + " LIKE " + src + q);
    filled += (filled.empty() ? "" : " UNION ALL ") + std::string("SELECT '") + tb->name +
              "' AS t FROM DUAL WHERE EXISTS (SELECT 1 FROM " + src + q + ")";
  }
  if (!filled.empty())
    for (const auto& r : c.query(filled)) {
      const std::string q = db::quoteIdentifier(r["t"].asString());
      c.execute("INSERT INTO " + q + " SELECT * FROM " + src + q);
    }
  for (const schema::Table* tb : tables)
    for (const auto& g : tb->triggers) c.execute(schema::triggerStatement(*tb, g));
}

}  // namespace

// (If the copy fails, the base's destructor drops the half made database.)
TemplateDatabase::TemplateDatabase(const Template& layout) {
  copyTemplate(conn(), ensureTemplate(conn(), layout), layout);
}

}  // namespace testing_support
