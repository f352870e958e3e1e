#pragma once
// The database layer: one connection to a MariaDB/MySQL server, SQL text with named
// parameters (":pName") that are always sent to the server as bound values, rows read
// by field name, and transactions.
//
//   db::Connection c;
//   c.connect({.host = "127.0.0.1", .port = 3306, .user = "root", .database = "loja"});
//   auto rows = c.query("SELECT Nome FROM tcli WHERE Controle = :pC", {{"pC", 7}});
//   if (!rows.empty()) std::string nome = rows[0]["Nome"].asString();
//   db::Transaction t(c);
//   c.execute("UPDATE tproduto SET Qtd = Qtd - :pQtd WHERE Controle = :pC", {{"pQtd", 2}, {"pC", 7}});
//   t.commit();   // anything not committed is rolled back when `t` goes out of scope
//
// A connection belongs to the thread that uses it; a worker opens its own.
//
// Given a list of servers (ConnectParams::host), connect() takes the first that answers,
// and when the one in use is lost the connection moves to the next that answers (the
// listener of aoTrocarServidor hears it) with the same database:
// - a read outside a transaction runs again there;
// - a write outside a transaction raises the error (its outcome is not known);
// - inside a transaction every statement raises kTransacaoPerdida until the rollback (the
//   server rolled it back; RepeteNoImpasse runs it again);
// - a lost COMMIT has an unknown outcome: every commit writes this connection's count of
//   commits to its row of "tgravacao" within the transaction, so the new server is asked
//   whether that count is there: if it is the commit took effect and commit() returns; if
//   not it raises kTransacaoPerdida. A transaction is never run again blindly.
//
// A statement inside a transaction after which the server says it has none open raises
// ER_LOCK_DEADLOCK (kept until the rollback, as a deadlock is): a cluster node that gives
// up a local transaction for another node's write of the same rows may answer the next
// read as if nothing happened, and every statement after it would run on its own, each
// committed at once.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/rtl/decimal.h"
#include "platform/rtl/datetime.h"

namespace db {

// The server's (or the client library's) error: its message is what the error box shows.
class Error : public std::runtime_error {
 public:
  Error(const std::string& message, unsigned code = 0, std::string sqlState = {})
      : std::runtime_error(message), code_(code), sqlState_(std::move(sqlState)) {}
  unsigned code() const { return code_; }
  const std::string& sqlState() const { return sqlState_; }

 private:
  unsigned code_;
  std::string sqlState_;
};

// The open transaction was cut by the loss of its server and nothing of it committed (the
// connection has moved to another server of its list): run it again whole.
inline constexpr unsigned kTransacaoPerdida = 90001;

// Whether `e` says the whole transaction was given up and may run again from the start:
// ER_LOCK_DEADLOCK (an InnoDB deadlock, or a cluster's certification failure at commit,
// another node's write of the same rows having been ordered first), ER_AUTOINC_READ_FAILED,
// which the server answers instead when the deadlock struck while an insert waited for a
// table's key counter, and a transaction lost with its server (kTransacaoPerdida).
inline bool VitimaDeImpasse(const Error& e) {
  return e.code() == 1213 || e.code() == 1467 || e.code() == kTransacaoPerdida;
}

// Whether `e` says the server stopped answering or cannot serve (gone away, lost during a
// statement, killed, shutting down, a cluster node out of its group).
bool ConexaoPerdida(const Error& e);

struct ConnectParams {
  // One server, or a list of the servers of a cluster, "host[:port],host[:port],..." (a
  // host without a port uses `port`). With a list the connection moves to the next one
  // that answers when the one in use is lost (see Connection).
  std::string host = "localhost";
  unsigned port = 3306;
  std::string user;
  std::string password;
  std::string database;       // empty: connect without selecting one
  std::string unixSocket;     // used when host is "localhost" and this is set
  unsigned connectTimeoutSeconds = 10;
  // Time-outs of each read from and write to the server once connected; 0: none.
  unsigned readTimeoutSeconds = 0;
  unsigned writeTimeoutSeconds = 0;
};

// A value bound to a ":pName" parameter.
using Param = std::variant<std::nullptr_t, std::string, std::int64_t, double, bool, rtl::Date,
                           rtl::Time, rtl::DateTime>;

class Params {
 public:
  Params() = default;
  Params(std::initializer_list<std::pair<std::string, Param>> list);
  Params& set(const std::string& name, Param value);
  // Convenience overloads so callers can write {"pC", 7} or {"pNome", "ANA"}.
  const Param* find(const std::string& name) const;
  bool empty() const { return values_.empty(); }

 private:
  std::map<std::string, Param> values_;
};

// One field of a result row: NULL or the server's text of the value.
class Field {
 public:
  Field() = default;
  explicit Field(std::optional<std::string> v) : value_(std::move(v)) {}
  bool isNull() const { return !value_.has_value(); }
  std::string asString() const { return value_.value_or(std::string()); }
  std::int64_t asInt(std::int64_t def = 0) const;
  double asDouble(double def = 0.0) const;
  // A DECIMAL column read exactly; NULL (or text that is not a plain decimal) reads as zero.
  rtl::Decimal asDecimal() const;
  bool asBool() const { return asInt() != 0; }
  rtl::Date asDate() const;
  rtl::Time asTime() const;
  rtl::DateTime asDateTime() const;

 private:
  std::optional<std::string> value_;
};

class Row {
 public:
  Row(std::shared_ptr<const std::vector<std::string>> names, std::vector<Field> fields)
      : names_(std::move(names)), fields_(std::move(fields)) {}
  // By name, compared without regard to case as the server does; throws db::Error for
  // a name the result does not have.
  const Field& operator[](const std::string& name) const;
  const Field& at(std::size_t index) const { return fields_.at(index); }
  bool has(const std::string& name) const;
  std::size_t size() const { return fields_.size(); }
  const std::vector<std::string>& names() const { return *names_; }

 private:
  std::shared_ptr<const std::vector<std::string>> names_;
  std::vector<Field> fields_;
};

class Result {
 public:
  Result() : names_(std::make_shared<std::vector<std::string>>()) {}
  Result(std::shared_ptr<const std::vector<std::string>> names, std::vector<Row> rows)
      : names_(std::move(names)), rows_(std::move(rows)) {}
  bool empty() const { return rows_.empty(); }
  std::size_t size() const { return rows_.size(); }
  const Row& operator[](std::size_t i) const { return rows_.at(i); }
  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }
  const std::vector<std::string>& columns() const { return *names_; }

 private:
  std::shared_ptr<const std::vector<std::string>> names_;
  std::vector<Row> rows_;
};

struct ExecResult {
  // Rows the statement matched (the connection asks the server for found rows), so a
  // conditional UPDATE reports 1 when its WHERE held, even if the value was unchanged.
  std::uint64_t affectedRows = 0;
  std::uint64_t lastInsertId = 0;
};

// How a transaction sees rows others change. The server's default (repeatable read) locks
// the gaps between index entries that a locking read or a delete walks, which is what
// keeps a checked-then-inserted key unique. `ReadCommitted` locks only the rows met: a
// save that rewrites one document it already owns takes it, so that another workstation
// inserting the next document beside it never waits for it (and a lock cycle through
// that gap cannot form). A server logging statements (binlog_format STATEMENT) cannot
// replicate such a transaction, so there it runs at the default level.
enum class Isolation { Default, ReadCommitted };

class Connection {
 public:
  Connection();
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void connect(const ConnectParams& params);
  void disconnect();
  bool connected() const;
  const ConnectParams& params() const { return params_; }
  // Selects the current database ("USE"), checking the name first.
  void selectDatabase(const std::string& name);
  std::string currentDatabase();

  // Runs a statement that returns rows. Named parameters are bound, never pasted.
  Result query(const std::string& sql, const Params& params = {});
  // Runs a statement that changes data.
  ExecResult execute(const std::string& sql, const Params& params = {});
  // Runs a script of several statements separated by ";" (no parameters), as a
  // template dump or a schema step is run.
  void executeScript(const std::string& sql);

  void begin(Isolation isolation = Isolation::Default);
  void commit();
  void rollback();
  bool inTransaction() const { return inTransaction_; }

  // The server's version text ("10.11.6-MariaDB").
  std::string serverVersion();

  // The server in use, "host:port".
  std::string servidorAtual() const;
  // Hears the server a lost connection moved to ("host:port").
  void aoTrocarServidor(std::function<void(const std::string&)> ouvinte) { aoTrocar_ = std::move(ouvinte); }

 private:
  struct Servidor {
    std::string host;
    unsigned port;
  };
  std::vector<Servidor> servidores_;
  std::size_t atual_ = 0;
  std::function<void(const std::string&)> aoTrocar_;
  // This connection's row of tgravacao and its count of commits (a list of servers only).
  std::string idGravacao_;
  std::int64_t gravacoes_ = 0;
  std::string bancoGravacao_;
  void conecta(const ConnectParams& p, const Servidor& s);
  void trocaServidor();
  void preparaGravacao();
  bool variosServidores() const { return servidores_.size() > 1; }
  struct Impl;
  std::unique_ptr<Impl> impl_;
  ConnectParams params_;
  bool inTransaction_ = false;
  // The deadlock that ended the open transaction on the server, if one did. Until the
  // transaction is rolled back, every statement and the commit raise it again: the
  // server has already undone the transaction, so whatever ran after it would not be
  // part of one, and a caller that caught the first error must not go on as if it were.
  std::optional<Error> deadlock_;
  // Whether this server can run a read-committed transaction; asked once per connection.
  std::optional<bool> readCommittedAllowed_;
  template <typename F>
  auto guarded(F f, bool repetivel, bool terminaTransacao = false);
};

// A scoped transaction: begun on construction, rolled back on destruction unless
// commit() was called. Saves that write more than one row use it.
class Transaction {
 public:
  explicit Transaction(Connection& c, Isolation isolation = Isolation::Default) : c_(c) { c_.begin(isolation); }
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Connection& c_;
  bool done_ = false;
};

// Identifiers (database, table, column names) cannot be bound. Names that a routine
// receives are checked: letters, digits, "_" and "$", 1 to 64 characters, not all
// digits. Throws db::Error for anything else. quoteIdentifier returns `name`.
bool isValidIdentifier(const std::string& name);
std::string quoteIdentifier(const std::string& name);

// Rewrites ":pName" parameters to "?" and lists their names in order. Text inside
// quotes, backticks and comments is left alone. Exposed for tests.
std::string rewriteParameters(const std::string& sql, std::vector<std::string>& names);

}  // namespace db
