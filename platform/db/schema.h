#pragma once
// The schema as data: every area declares the final shape of the tables it owns (name,
// columns with their MySQL types, keys and indexes) and adds them to the one schema list
// at start-up. From the list the program creates a database from nothing, brings an
// older database to the declared shapes (missing tables created, missing columns added,
// narrower text columns widened; nothing is ever dropped), and generic routines check
// the table and column names they receive.
//
//   schema::add({schema::table("tnumero", {
//       schema::controle(),
//       {"Documento", "varchar(5)"},
//       {"Numero", "varchar(9)"}})});
//   schema::apply(conn, schema::tables());
//   schema::requireColumn("tnumero", "Numero");   // throws db::Error for unknown names
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace schema {

struct Column {
  Column(std::string n, std::string t, bool nn = false, bool ai = false, std::string def = {})
      : name(std::move(n)), type(std::move(t)), notNull(nn), autoIncrement(ai),
        defaultSql(std::move(def)) {}
  std::string name;
  std::string type;            // as MySQL writes it: "int(11)", "varchar(50)", "date", "text"
  bool notNull = false;
  bool autoIncrement = false;  // also gets a unique key of its own
  std::string defaultSql;      // a SQL literal ("'N'", "0") or empty for none
  // The table whose `Controle` this column holds ("tproduto" for a sale item's product);
  // empty when none. Deleting a row of that table asks every such column first.
  std::string references;
  // The row belongs to the referenced row (a customer's optical prescription): it is
  // deleted with it instead of keeping it from being deleted.
  bool ownedByReference = false;
};

// `c` holding the key of a row of `table`, which it keeps from being deleted.
Column refersTo(Column c, std::string table);
// `c` holding the key of the row of `table` it belongs to, deleted with that row.
Column belongsTo(Column c, std::string table);

struct Index {
  std::string name;
  std::vector<std::string> columns;
  bool unique = false;
};

// A row trigger the server runs inside the writing statement (and so inside its
// transaction), whatever program or connection writes the table.
struct Trigger {
  std::string name;    // "tproduto_ai"
  std::string timing;  // "AFTER INSERT", "AFTER UPDATE", "AFTER DELETE", ...
  std::string body;    // "BEGIN ... END", without a closing delimiter
};

struct Table {
  std::string name;
  std::vector<Column> columns;
  std::vector<Index> indexes;
  std::vector<Trigger> triggers;  // created after every table of the list exists

  const Column* column(const std::string& name) const;  // case-insensitive
};

// The key every table of the system starts with: `Controle` int(11) not null
// auto_increment with a unique key (no declared primary key).
Column controle();
// A table whose auto-increment columns get their unique key ("Controle" is named like
// its column).
Table table(std::string name, std::vector<Column> columns, std::vector<Index> indexes = {});

// The schema list. add() registers tables (a table of the same name is replaced, so an
// area may register twice). Names are compared without regard to case, as the server
// does on the platforms the shops use.
void add(const std::vector<Table>& tables);
const std::vector<Table>& tables();
const Table* find(const std::string& name);
bool hasColumn(const std::string& table, const std::string& column);
// The columns of the list that hold the key of a row of `table` (refersTo, belongsTo),
// in the list's order.
struct Reference {
  std::string table, column;
  bool owned = false;
};
std::vector<Reference> referencesTo(const std::string& table);
// Throws db::Error naming the table or column when it is not in the list.
void requireTable(const std::string& table);
void requireColumn(const std::string& table, const std::string& column);

// The connected database itself, asked through information_schema: for features that
// must also work on a database restored from a shop's backup, whatever this build
// declares. Names are compared without regard to case.
bool tableExists(db::Connection& c, const std::string& table);
bool columnExists(db::Connection& c, const std::string& table, const std::string& column);
// Throws db::Error naming the table or column when the connected database lacks it.
void requireLiveColumn(db::Connection& c, const std::string& table, const std::string& column);

// "CREATE TABLE IF NOT EXISTS ..." for one table, InnoDB, utf8mb4. A table that declares
// no unique key over columns that are never null gets a primary key of its own: an
// invisible numbered column "ChaveLinha" (rows of a cluster are applied by their key).
std::string createStatement(const Table& t);
// "CREATE OR REPLACE TRIGGER ..." for one trigger of `t` (a script read by the command
// line client wraps it in DELIMITER lines, as its body holds semicolons).
std::string triggerStatement(const Table& t, const Trigger& g);

// Brings the connected database to the shapes of `tables`, in their order: creates the
// missing tables, adds the missing columns (after their declared predecessor), widens
// char/varchar columns shorter than declared and decimal columns with fewer places or
// digits than declared, adds missing indexes and the primary key of a table without one
// (see createStatement); then creates the declared triggers that
// are missing and replaces those whose body differs. Never drops a table, column or
// index, nor narrows anything. Returns the number of statements it ran (0 when all was in
// shape). `onTable`, when given, hears the name of each table before its first change.
int apply(db::Connection& c, const std::vector<Table>& tables,
          const std::function<void(const std::string& table)>& onTable = {});

// Converts the columns of `tables` whose number, date or time type differs from the
// declared one (an "int" price declared "decimal(12,2)") to the declared type; columns of
// text types are left to apply (which only widens them). A value the declared type
// refuses fails the statement. Returns the number of columns converted.
int convertTypes(db::Connection& c, const std::vector<Table>& tables);

// What differs between the connected database and `tables`: one line per missing table,
// missing primary key, missing column, column of another type or missing or different trigger (types compared as the server writes them;
// an "int" without width matches "int(11)"). Empty when the database is in shape.
std::vector<std::string> differences(db::Connection& c, const std::vector<Table>& tables);

// The type text normalised for comparison: lower case, no blanks, "int" as "int(11)".
std::string normaliseType(const std::string& type);

}  // namespace schema
