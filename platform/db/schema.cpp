/*
 * Holds the process's list of declared tables and compares such declarations with the connected
 * database. The lookups (find, hasColumn, referencesTo, the require functions) answer from the
 * list that add fills, so add has to run before them. apply, convertTypes and differences take
 * their tables as a parameter, read information_schema into maps keyed by lower-case names, and
 * work from that snapshot instead of asking again per column. apply and convertTypes turn the gaps
 * into DDL through the same small SQL builders that createStatement uses, while differences only
 * reports them.
 */
#include "platform/db/schema.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "platform/db/db.h"

namespace schema {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes of UTF-8 text can be where char is signed.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return s;
}

// A function-local static is built on the first call, so add may run from another file's static
// initialiser whatever the initialisation order.
std::vector<Table>& list() {
  static std::vector<Table> l;
  return l;
}

// Only the name is quoted; type and defaultSql go into the statement as raw SQL, so they must come
// from declarations and not from input. controle() in an ALTER gives `Controle` int(11) NOT NULL
// AUTO_INCREMENT UNIQUE.
std::string columnSql(const Column& c, bool inAlter) {
  std::string s = db::quoteIdentifier(c.name) + " " + c.type;
  if (c.notNull || c.autoIncrement) s += " NOT NULL";
  if (!c.defaultSql.empty()) s += " DEFAULT " + c.defaultSql;
  if (c.autoIncrement) s += " AUTO_INCREMENT";
  // The server accepts an AUTO_INCREMENT column only if it is a key, so an ADD COLUMN has to bring
  // the key in the same statement. CREATE TABLE gets it from the index list instead, and MODIFY
  // keeps the one in place.
  if (c.autoIncrement && inAlter) s += " UNIQUE";
  return s;
}

std::string indexSql(const Index& ix) {
  std::string s = (ix.unique ? "UNIQUE KEY " : "KEY ") + db::quoteIdentifier(ix.name) + " (";
  for (std::size_t i = 0; i < ix.columns.size(); ++i) {
    if (i) s += ", ";
    s += db::quoteIdentifier(ix.columns[i]);
  }
  return s + ")";
}

// Whether a row of `t` is found by a key it declares: a unique index over columns that
// are never null. A cluster applies each row it replicates by such a key.
bool hasRowKey(const Table& t) {
  for (const auto& ix : t.indexes) {
    if (!ix.unique) continue;
    // An index without columns identifies nothing. One nullable column also rules an index out,
    // since a unique index accepts several rows holding NULL.
    bool allSet = !ix.columns.empty();
    for (const auto& name : ix.columns) {
      const Column* col = t.column(name);
      // autoIncrement counts as never null because columnSql writes NOT NULL for it. An index
      // naming an undeclared column fails here through the null col.
      allSet = allSet && col && (col->notNull || col->autoIncrement);
    }
    if (allSet) return true;
  }
  return false;
}

// The key a table without one of its own gets: a numbered column the program never
// names, invisible to "SELECT *" and to an INSERT without a column list.
constexpr const char* kHiddenKey = "ChaveLinha";
// Must be paired with a PRIMARY KEY clause in the same statement, as both callers do, because the
// column is AUTO_INCREMENT.
std::string hiddenKeySql() {
  return db::quoteIdentifier(kHiddenKey) + " bigint NOT NULL AUTO_INCREMENT INVISIBLE";
}

// Length of a char/varchar type, or -1 for any other type.
int textLength(const std::string& type, bool* isVarchar) {
  const std::string t = normaliseType(type);
  std::size_t open = t.find('(');
  if (open == std::string::npos) return -1;
  std::string base = t.substr(0, open);
  if (base != "char" && base != "varchar") return -1;
  if (isVarchar) *isVarchar = base == "varchar";
  try {
    // stoi stops at the parenthesis: "varchar(50)" leaves "50)" and gives 50. It throws when no
    // digits follow or the number overflows, and the type then counts as having no length.
    return std::stoi(t.substr(open + 1));
  } catch (...) {
    return -1;
  }
}

// Precision and scale of a decimal type, or nothing for any other type.
std::optional<std::pair<int, int>> decimalShape(const std::string& type) {
  const std::string t = normaliseType(type);
  int p = 0, s = 0;
  char close = 0;
  // Reading the closing parenthesis as a third item rejects incomplete forms: "decimal(12,2)"
  // yields 12 and 2, while "decimal(12)" yields nothing.
  if (std::sscanf(t.c_str(), "decimal(%d,%d%c", &p, &s, &close) != 3 || close != ')') return std::nullopt;
  return std::pair{p, s};
}

// Decides whether apply may change a live column to the declared type. Decimals compare places and
// whole digits separately: over decimal(12,2), a declared decimal(14,4) passes with 4 places and
// 10 whole digits, but decimal(12,4) fails because only 8 whole digits remain. Pairs that are
// neither both decimal nor both char/varchar give false.
bool wider(const std::string& declared, const std::string& actual) {
  // A decimal that holds every value of the one in place, with more places or more digits.
  if (const auto d = decimalShape(declared), a = decimalShape(actual); d && a)
    return d->second >= a->second && d->first - d->second >= a->first - a->second && d != a;
  bool declVar = false, actVar = false;
  int d = textLength(declared, &declVar), a = textLength(actual, &actVar);
  if (d < 0 || a < 0) return false;
  // At equal length only char to varchar counts: varchar(10) declared over char(10) is a change,
  // the reverse is not.
  return d > a || (d == a && declVar && !actVar);
}

struct LiveColumn {
  std::string name;
  std::string type;
};

// The tables of the connected database with their columns in order, by lower-case name.
std::map<std::string, std::vector<LiveColumn>> liveColumns(db::Connection& c) {
  std::map<std::string, std::vector<LiveColumn>> out;
  auto rows = c.query(
      "SELECT TABLE_NAME AS t, COLUMN_NAME AS c, COLUMN_TYPE AS ty FROM information_schema.COLUMNS "
      "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME, ORDINAL_POSITION");
  for (const auto& r : rows)
    out[lower(r["t"].asString())].push_back({r["c"].asString(), r["ty"].asString()});
  return out;
}

// STATISTICS has a row per index column, hence the DISTINCT. The server names a primary key
// PRIMARY, so it appears here as "primary", which apply and differences look for.
std::map<std::string, std::set<std::string>> liveIndexes(db::Connection& c) {
  std::map<std::string, std::set<std::string>> out;
  auto rows = c.query(
      "SELECT DISTINCT TABLE_NAME AS t, INDEX_NAME AS i FROM information_schema.STATISTICS "
      "WHERE TABLE_SCHEMA = DATABASE()");
  for (const auto& r : rows) out[lower(r["t"].asString())].insert(lower(r["i"].asString()));
  return out;
}

// The triggers of the connected database: body by lower-case trigger name.
std::map<std::string, std::string> liveTriggers(db::Connection& c) {
  std::map<std::string, std::string> out;
  for (const auto& r : c.query("SELECT TRIGGER_NAME AS n, ACTION_STATEMENT AS b FROM information_schema.TRIGGERS "
                               "WHERE TRIGGER_SCHEMA = DATABASE()"))
    out[lower(r["n"].asString())] = r["b"].asString();
  return out;
}

// The result points into `cols` and is invalid once that vector grows, so apply looks it up afresh
// for each column.
const LiveColumn* findLive(const std::vector<LiveColumn>& cols, const std::string& name) {
  const std::string n = lower(name);
  for (const auto& c : cols)
    if (lower(c.name) == n) return &c;
  return nullptr;
}

}  // namespace

const Column* Table::column(const std::string& n) const {
  const std::string l = lower(n);
  for (const auto& c : columns)
    if (lower(c.name) == l) return &c;
  return nullptr;
}

Column controle() { return Column{"Controle", "int(11)", true, true, {}}; }

Column refersTo(Column c, std::string table) {
  c.references = std::move(table);
  return c;
}

Column belongsTo(Column c, std::string table) {
  c.references = std::move(table);
  c.ownedByReference = true;
  return c;
}

// Puts the unique index of an auto-increment column ahead of the given ones. With controle() that
// is an index `Controle` over `Controle`, which also satisfies hasRowKey, so the table gets no
// hidden key. The loop walks columns while indexes grows, so its iterators stay valid.
Table table(std::string name, std::vector<Column> columns, std::vector<Index> indexes) {
  Table t{std::move(name), std::move(columns), std::move(indexes), {}};
  for (const auto& c : t.columns)
    if (c.autoIncrement) t.indexes.insert(t.indexes.begin(), Index{c.name, {c.name}, true});
  return t;
}

void add(const std::vector<Table>& tables) {
  auto& l = list();
  for (const auto& t : tables) {
    // Called for its check alone: it throws on a name that is no plain identifier, before the
    // table enters the list. Tables earlier in the same call stay registered.
    db::quoteIdentifier(t.name);
    auto it = std::find_if(l.begin(), l.end(),
                           [&](const Table& x) { return lower(x.name) == lower(t.name); });
    // Replacing in place keeps the table's position, and so the order in which apply and
    // referencesTo visit it.
    if (it != l.end())
      *it = t;
    else
      l.push_back(t);
  }
}

const std::vector<Table>& tables() { return list(); }

// The pointer goes into the list itself: a later add may move the tables or overwrite this one, so
// don't keep it across registrations.
const Table* find(const std::string& name) {
  const std::string n = lower(name);
  for (const auto& t : list())
    if (lower(t.name) == n) return &t;
  return nullptr;
}

bool hasColumn(const std::string& table, const std::string& column) {
  const Table* t = find(table);
  return t && t->column(column);
}

std::vector<Reference> referencesTo(const std::string& table) {
  const std::string n = lower(table);
  std::vector<Reference> r;
  // The empty check keeps an empty `table` from matching the columns that refer to nothing.
  for (const auto& t : list())
    for (const auto& c : t.columns)
      if (!c.references.empty() && lower(c.references) == n) r.push_back({t.name, c.name, c.ownedByReference});
  return r;
}

void requireTable(const std::string& table) {
  if (!find(table)) throw db::Error("Tabela desconhecida: \"" + table + "\"");
}

void requireColumn(const std::string& table, const std::string& column) {
  // Runs first so that an unknown table is reported as such and not as an unknown column.
  requireTable(table);
  if (!hasColumn(table, column))
    throw db::Error("Coluna desconhecida: \"" + table + "." + column + "\"");
}

// With no database selected DATABASE() is NULL, the comparison matches no row and the answer is
// false.
bool tableExists(db::Connection& c, const std::string& table) {
  return !c.query("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
                  "LOWER(TABLE_NAME) = LOWER(:pT) LIMIT 1",
                  {{"pT", table}})
              .empty();
}

bool columnExists(db::Connection& c, const std::string& table, const std::string& column) {
  return !c.query("SELECT 1 FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                  "LOWER(TABLE_NAME) = LOWER(:pT) AND LOWER(COLUMN_NAME) = LOWER(:pC) LIMIT 1",
                  {{"pT", table}, {"pC", column}})
              .empty();
}

void requireLiveColumn(db::Connection& c, const std::string& table, const std::string& column) {
  // Asks for the column first, so the usual case costs one query; the second only chooses which
  // error to raise.
  if (!columnExists(c, table, column)) {
    if (!tableExists(c, table)) throw db::Error("Tabela desconhecida: \"" + table + "\"");
    throw db::Error("Coluna desconhecida: \"" + table + "." + column + "\"");
  }
}

// Gives the bare integer names the display width used in declarations, so "INT" and "int(11)"
// compare equal. Blanks go everywhere: "decimal(12, 2)" becomes "decimal(12,2)" and "int unsigned"
// becomes "intunsigned", a form numberOrDate expects.
std::string normaliseType(const std::string& type) {
  std::string t;
  for (unsigned char ch : type)
    if (!std::isspace(ch)) t += static_cast<char>(std::tolower(ch));
  if (t == "int") return "int(11)";
  if (t == "bigint") return "bigint(20)";
  if (t == "tinyint") return "tinyint(4)";
  if (t == "smallint") return "smallint(6)";
  return t;
}

std::string createStatement(const Table& t) {
  std::string s = "CREATE TABLE IF NOT EXISTS " + db::quoteIdentifier(t.name) + " (\n";
  const bool hidden = !hasRowKey(t);
  for (std::size_t i = 0; i < t.columns.size(); ++i) {
    s += "  " + columnSql(t.columns[i], false);
    // A comma is written only when another part follows: a column, the hidden key or an index. A
    // table of one column and no index has no row key, so its column takes a comma and the hidden
    // key's line ends the list without one.
    if (i + 1 < t.columns.size() || !t.indexes.empty() || hidden) s += ",";
    s += "\n";
  }
  if (hidden) s += "  " + hiddenKeySql() + ",\n  PRIMARY KEY (" + db::quoteIdentifier(kHiddenKey) + ")" +
                   (t.indexes.empty() ? "" : ",") + "\n";
  for (std::size_t i = 0; i < t.indexes.size(); ++i) {
    s += "  " + indexSql(t.indexes[i]);
    if (i + 1 < t.indexes.size()) s += ",";
    s += "\n";
  }
  return s + ") ENGINE=InnoDB DEFAULT CHARSET=utf8mb4";
}

// OR REPLACE lets apply use one statement both for a missing trigger and for one whose body
// changed.
std::string triggerStatement(const Table& t, const Trigger& g) {
  return "CREATE OR REPLACE TRIGGER " + db::quoteIdentifier(g.name) + " " + g.timing + " ON " +
         db::quoteIdentifier(t.name) + " FOR EACH ROW " + g.body;
}

// MySQL commits DDL as it runs, so an error partway leaves the earlier changes in place. A new
// call reads the database again and carries on from there.
int apply(db::Connection& c, const std::vector<Table>& tables, const std::function<void(const std::string&)>& onTable) {
  auto live = liveColumns(c);
  auto idx = liveIndexes(c);
  int ran = 0;
  // Says once which table is about to change, before its first statement.
  std::string told;
  const auto changing = [&](const std::string& name) {
    if (!onTable || told == name) return;
    told = name;
    onTable(name);
  };
  for (const auto& t : tables) {
    auto it = live.find(lower(t.name));
    if (it == live.end()) {
      changing(t.name);
      c.execute(createStatement(t));
      ++ran;
      // The CREATE already holds the columns, indexes and hidden key; only the triggers remain,
      // for the last loop.
      continue;
    }
    // A reference to the snapshot and not a copy, so columns pushed into it below are seen by
    // later lookups.
    const auto& cols = it->second;
    const std::string qt = db::quoteIdentifier(t.name);
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
      const Column& col = t.columns[i];
      const LiveColumn* lc = findLive(cols, col.name);
      if (!lc) {
        // The predecessor exists by now, because columns are handled in declared order. With A, B,
        // C declared and only A live, B goes AFTER A and then C AFTER B.
        const std::string pos =
            i == 0 ? " FIRST" : " AFTER " + db::quoteIdentifier(t.columns[i - 1].name);
        changing(t.name);
        c.execute("ALTER TABLE " + qt + " ADD COLUMN " + columnSql(col, true) + pos);
        ++ran;
        // Later columns placed AFTER this one find it now; its unique key came with it.
        it->second.push_back({col.name, col.type});
        // The server names a column's own UNIQUE key after the column, as table() names its index.
        // Recording it makes the index loop below skip that index instead of adding a second one.
        if (col.autoIncrement) idx[lower(t.name)].insert(lower(col.name));
      } else if (wider(col.type, lc->type)) {
        changing(t.name);
        // MODIFY replaces the whole definition, so NOT NULL, DEFAULT and AUTO_INCREMENT must be
        // restated or they would be lost.
        c.execute("ALTER TABLE " + qt + " MODIFY COLUMN " + columnSql(col, false));
        ++ran;
      }
    }
    auto& have = idx[lower(t.name)];
    // Looks for the hidden column as well as the primary key, since adding a column that is
    // already there would fail.
    if (!hasRowKey(t) && !have.count("primary") && !findLive(cols, kHiddenKey)) {
      changing(t.name);
      c.execute("ALTER TABLE " + qt + " ADD COLUMN " + hiddenKeySql() + ", ADD PRIMARY KEY (" +
                db::quoteIdentifier(kHiddenKey) + ")");
      ++ran;
      have.insert("primary");
    }
    for (const auto& ix : t.indexes) {
      // Indexes are matched by name alone; one of the same name over other columns counts as
      // present.
      if (have.count(lower(ix.name))) continue;
      changing(t.name);
      c.execute("ALTER TABLE " + qt + " ADD " + indexSql(ix));
      ++ran;
    }
  }
  // Triggers last: their bodies may write any table of the list.
  const auto trg = liveTriggers(c);
  for (const auto& t : tables)
    for (const auto& g : t.triggers) {
      const auto it = trg.find(lower(g.name));
      // Bodies are compared byte for byte. Trigger names are unique within a database, so the
      // lookup needs no table name.
      if (it != trg.end() && it->second == g.body) continue;
      changing(t.name);
      c.execute(triggerStatement(t, g));
      ++ran;
    }
  return ran;
}

namespace {
// Numbers, dates and times: a column of one of these kinds converts to another of them
// without a text being read as a number.
bool numberOrDate(const std::string& type) {
  const std::string t = normaliseType(type);
  static const char* const bases[] = {"tinyint", "smallint", "mediumint", "int", "bigint", "decimal", "numeric",
                                      "float",   "double",   "real",      "date", "datetime", "time", "timestamp",
                                      "year"};
  for (const char* b : bases) {
    const std::size_t n = std::strlen(b);
    // The base name must be followed by the end, a parenthesis or "unsigned", so "int" does not
    // match a longer word that starts with it. "int(10) unsigned" passes by its parenthesis and
    // "intunsigned" by the last test.
    if (t.compare(0, n, b) == 0 && (t.size() == n || t[n] == '(' || t.compare(n, 9, "unsigned") == 0)) return true;
  }
  return false;
}
}  // namespace

// Unlike apply, this follows the declaration in either direction, so it may also narrow a column.
// Tables and columns the database lacks are passed over, so apply should run first.
int convertTypes(db::Connection& c, const std::vector<Table>& tables) {
  const auto live = liveColumns(c);
  int ran = 0;
  for (const auto& t : tables) {
    const auto it = live.find(lower(t.name));
    if (it == live.end()) continue;
    for (const auto& col : t.columns) {
      const LiveColumn* lc = findLive(it->second, col.name);
      if (!lc || normaliseType(lc->type) == normaliseType(col.type)) continue;
      // Both sides must be of these kinds: int(11) declared decimal(12,2) is converted,
      // varchar(10) declared int(11) is left alone.
      if (!numberOrDate(lc->type) || !numberOrDate(col.type)) continue;
      c.execute("ALTER TABLE " + db::quoteIdentifier(t.name) + " MODIFY COLUMN " + columnSql(col, false));
      ++ran;
    }
  }
  return ran;
}

std::vector<std::string> differences(db::Connection& c, const std::vector<Table>& tables) {
  std::vector<std::string> out;
  auto live = liveColumns(c);
  auto idx = liveIndexes(c);
  const auto trg = liveTriggers(c);
  for (const auto& t : tables) {
    // Checked before the table itself, so a missing table is reported along with its triggers.
    for (const auto& g : t.triggers) {
      const auto x = trg.find(lower(g.name));
      if (x == trg.end()) out.push_back("gatilho ausente: " + t.name + "." + g.name);
      else if (x->second != g.body) out.push_back("gatilho diferente: " + t.name + "." + g.name);
    }
    auto it = live.find(lower(t.name));
    if (it == live.end()) {
      out.push_back("tabela ausente: " + t.name);
      continue;
    }
    // operator[] gives a table without indexes an empty set, which is why idx is not const.
    if (!hasRowKey(t) && !idx[lower(t.name)].count("primary")) out.push_back("chave primária ausente: " + t.name);
    // Walks the declared columns only, so extra live columns, the hidden key among them, are not
    // reported. A live varchar longer than declared does show up as a different type, though apply
    // leaves it.
    for (const auto& col : t.columns) {
      const LiveColumn* lc = findLive(it->second, col.name);
      if (!lc)
        out.push_back("coluna ausente: " + t.name + "." + col.name);
      else if (normaliseType(lc->type) != normaliseType(col.type))
        out.push_back("tipo diferente: " + t.name + "." + col.name + " é " + lc->type +
                      ", esperado " + col.type);
    }
  }
  return out;
}

}  // namespace schema
