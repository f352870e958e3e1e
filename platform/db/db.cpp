#include "platform/db/db.h"
#include "platform/db/preparados.h"

#include <errmsg.h>
#include <mysql.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/db/schema.h"
#include "platform/db/trava.h"
#include "platform/rtl/plain_number.h"

namespace db {
namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

void libraryInit() {
  static std::once_flag once;
  std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

std::string paramText(const Param& p) {
  struct V {
    std::string operator()(std::nullptr_t) const { return {}; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(std::int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const { return rtl::toPlainText(v); }
    std::string operator()(bool v) const { return v ? "1" : "0"; }
    std::string operator()(const rtl::Date& d) const { return rtl::toIsoText(d); }
    std::string operator()(const rtl::Time& t) const { return rtl::toIsoText(t); }
    std::string operator()(const rtl::DateTime& dt) const { return rtl::toIsoText(dt); }
  };
  return std::visit(V{}, p);
}

bool paramIsNull(const Param& p) {
  if (std::holds_alternative<std::nullptr_t>(p)) return true;
  if (auto* d = std::get_if<rtl::Date>(&p)) return d->isNull();
  if (auto* dt = std::get_if<rtl::DateTime>(&p)) return dt->isNull();
  return false;
}

}  // namespace

// ---------------------------------------------------------------- Params

Params::Params(std::initializer_list<std::pair<std::string, Param>> list) {
  for (const auto& [k, v] : list) set(k, v);
}

Params& Params::set(const std::string& name, Param value) {
  values_[lower(name)] = std::move(value);
  return *this;
}

const Param* Params::find(const std::string& name) const {
  auto it = values_.find(lower(name));
  return it == values_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------- Field / Row

std::int64_t Field::asInt(std::int64_t def) const {
  if (!value_ || value_->empty()) return def;
  try {
    std::size_t pos = 0;
    auto v = std::stoll(*value_, &pos);
    if (pos < value_->size() && (*value_)[pos] == '.') return v;  // decimal column read as int
    return pos == value_->size() ? v : def;
  } catch (...) {
    return def;
  }
}

double Field::asDouble(double def) const {
  if (!value_ || value_->empty()) return def;
  return rtl::parsePlainDouble(*value_).value_or(def);
}

rtl::Decimal Field::asDecimal() const {
  if (!value_) return {};
  return rtl::Decimal::parsePlain(*value_).value_or(rtl::Decimal());
}

rtl::Date Field::asDate() const { return value_ ? rtl::parseIsoDate(*value_) : rtl::Date{}; }
rtl::Time Field::asTime() const { return value_ ? rtl::parseIsoTime(*value_) : rtl::Time{}; }
rtl::DateTime Field::asDateTime() const {
  return value_ ? rtl::parseIsoDateTime(*value_) : rtl::DateTime{};
}

const Field& Row::operator[](const std::string& name) const {
  const auto& n = *names_;
  for (std::size_t i = 0; i < n.size(); ++i)
    if (n[i].size() == name.size() && lower(n[i]) == lower(name)) return fields_[i];
  throw Error("Campo não encontrado: " + name);
}

bool Row::has(const std::string& name) const {
  for (const auto& n : *names_)
    if (lower(n) == lower(name)) return true;
  return false;
}

// ---------------------------------------------------------------- parameter rewriting

std::string rewriteParameters(const std::string& sql, std::vector<std::string>& names) {
  std::string out;
  out.reserve(sql.size());
  const std::size_t n = sql.size();
  std::size_t i = 0;
  while (i < n) {
    const char c = sql[i];
    if (c == '\'' || c == '"' || c == '`') {
      // Copy a quoted run as it stands, honouring backslash and doubled-quote escapes.
      out += c;
      ++i;
      while (i < n) {
        out += sql[i];
        if (sql[i] == '\\' && c != '`' && i + 1 < n) {
          out += sql[++i];
        } else if (sql[i] == c) {
          if (i + 1 < n && sql[i + 1] == c) {
            out += sql[++i];
          } else {
            ++i;
            break;
          }
        }
        ++i;
      }
      continue;
    }
    if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') out += sql[i++];
      continue;
    }
    if (c == '#') {
      while (i < n && sql[i] != '\n') out += sql[i++];
      continue;
    }
    if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      auto end = sql.find("*/", i + 2);
      end = end == std::string::npos ? n : end + 2;
      out.append(sql, i, end - i);
      i = end;
      continue;
    }
    if (c == ':' && i + 1 < n && (std::isalpha(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_') &&
        (i == 0 || sql[i - 1] != ':')) {
      std::size_t j = i + 1;
      while (j < n && (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_')) ++j;
      names.push_back(sql.substr(i + 1, j - i - 1));
      out += '?';
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

// ---------------------------------------------------------------- identifiers

bool isValidIdentifier(const std::string& name) {
  if (name.empty() || name.size() > 64) return false;
  bool allDigits = true;
  for (unsigned char ch : name) {
    if (!(std::isalnum(ch) || ch == '_' || ch == '$')) return false;
    if (!std::isdigit(ch)) allDigits = false;
  }
  return !allDigits;
}

std::string quoteIdentifier(const std::string& name) {
  if (!isValidIdentifier(name)) throw Error("Nome inválido: \"" + name + "\"");
  return "`" + name + "`";
}

// ---------------------------------------------------------------- Connection

struct Connection::Impl {
  MYSQL* mysql = nullptr;
  // A kept statement with the names of its parameters in their order, so that running it
  // again neither prepares it nor reads its text again (see preparados.h).
  struct Preparado {
    MYSQL_STMT* stmt;
    std::vector<std::string> nomes;
  };
  CachePreparados<Preparado> preparados{kPreparadosPorConexao, [](Preparado& p) { mysql_stmt_close(p.stmt); }};

  void fechaPreparados() { preparados.esvazia(); }

  [[noreturn]] void fail() const {
    throw Error(mysql_error(mysql), mysql_errno(mysql), mysql_sqlstate(mysql));
  }

  // Whether the server's last answer says a transaction is open on this session.
  bool transacaoAberta() const { return mysql && (mysql->server_status & SERVER_STATUS_IN_TRANS); }

  void requireOpen() const {
    if (!mysql) throw Error("Não conectado ao servidor de banco de dados.");
  }

  static Result readTextResult(MYSQL_RES* res) {
    auto names = std::make_shared<std::vector<std::string>>();
    const unsigned nf = mysql_num_fields(res);
    MYSQL_FIELD* fields = mysql_fetch_fields(res);
    for (unsigned f = 0; f < nf; ++f) names->emplace_back(fields[f].name);
    std::vector<Row> rows;
    while (MYSQL_ROW r = mysql_fetch_row(res)) {
      unsigned long* lengths = mysql_fetch_lengths(res);
      std::vector<Field> values;
      values.reserve(nf);
      for (unsigned f = 0; f < nf; ++f)
        values.emplace_back(r[f] ? std::optional<std::string>(std::string(r[f], lengths[f]))
                                 : std::nullopt);
      rows.emplace_back(names, std::move(values));
    }
    return Result(names, std::move(rows));
  }

  // Runs a kept statement again with the values of this run.
  ExecResult runKept(const std::string& sql, const Preparado& p, const Params& params, Result* result) {
    MYSQL_STMT* stmt = p.stmt;
    try {
      return execute(stmt, p.nomes, params, result);
    } catch (const Error& e) {
      // Whatever state the failure left the statement in, its next run prepares it afresh.
      preparados.esquece(sql);
      mysql_stmt_close(stmt);
      // The columns of its result changed since it was prepared (a table altered under a
      // "SELECT *"): the client refuses the new shape, so it runs again prepared anew. Only
      // a statement returning rows meets this, and its rows were never read.
      if (e.code() != CR_NEW_STMT_METADATA) throw;
      std::vector<std::string> nomes;
      const std::string text = rewriteParameters(sql, nomes);
      return runNew(sql, text, std::move(nomes), params, result);
    } catch (...) {
      preparados.esquece(sql);
      mysql_stmt_close(stmt);
      throw;
    }
  }

  // Prepares `text` (`sql` with its parameters `nomes` rewritten to "?"), keeps it and
  // runs it; every value travels as a bound parameter.
  ExecResult runNew(const std::string& sql, const std::string& text, std::vector<std::string> nomes,
                    const Params& params, Result* result) {
    MYSQL_STMT* stmt = mysql_stmt_init(mysql);
    if (!stmt) fail();
    if (mysql_stmt_prepare(stmt, text.data(), text.size())) {
      const Error e(mysql_stmt_error(stmt), mysql_stmt_errno(stmt), mysql_stmt_sqlstate(stmt));
      mysql_stmt_close(stmt);
      throw e;
    }
    const Preparado* guardado = preparados.guarda(sql, Preparado{stmt, nomes});
    try {
      const ExecResult r = execute(stmt, guardado ? guardado->nomes : nomes, params, result);
      if (!guardado) mysql_stmt_close(stmt);
      return r;
    } catch (...) {
      if (guardado) preparados.esquece(sql);
      mysql_stmt_close(stmt);
      throw;
    }
  }

  // One run of a prepared statement with `params` bound to its parameters `names`; its
  // result is read whole and freed, so the statement can run again.
  ExecResult execute(MYSQL_STMT* stmt, const std::vector<std::string>& names, const Params& params, Result* result) {
    struct Libera {
      MYSQL_STMT* s;
      ~Libera() { mysql_stmt_free_result(s); }
    } libera{stmt};
    auto stmtFail = [&]() {
      throw Error(mysql_stmt_error(stmt), mysql_stmt_errno(stmt), mysql_stmt_sqlstate(stmt));
    };

    std::vector<MYSQL_BIND> binds(names.size());
    std::vector<std::string> texts(names.size());
    std::vector<char> nulls(names.size(), 0);
    std::vector<unsigned long> lengths(names.size(), 0);
    for (std::size_t k = 0; k < names.size(); ++k) {
      const Param* p = params.find(names[k]);
      if (!p) throw Error("Parâmetro sem valor: :" + names[k]);
      std::memset(&binds[k], 0, sizeof(MYSQL_BIND));
      nulls[k] = paramIsNull(*p) ? 1 : 0;
      texts[k] = paramText(*p);
      lengths[k] = static_cast<unsigned long>(texts[k].size());
      // Every value goes as text, the server converts it to the column's type, the
      // way a typed value written in the statement would be read.
      binds[k].buffer_type = MYSQL_TYPE_STRING;
      binds[k].buffer = texts[k].data();
      binds[k].buffer_length = lengths[k];
      binds[k].length = &lengths[k];
      binds[k].is_null = reinterpret_cast<my_bool*>(&nulls[k]);
    }
    if (!binds.empty() && mysql_stmt_bind_param(stmt, binds.data())) stmtFail();
    if (mysql_stmt_execute(stmt)) stmtFail();

    ExecResult er;
    MYSQL_RES* meta = mysql_stmt_result_metadata(stmt);
    if (meta) {
      struct MetaGuard {
        MYSQL_RES* m;
        ~MetaGuard() { mysql_free_result(m); }
      } mg{meta};
      const unsigned nf = mysql_num_fields(meta);
      MYSQL_FIELD* fields = mysql_fetch_fields(meta);
      auto colNames = std::make_shared<std::vector<std::string>>();
      for (unsigned f = 0; f < nf; ++f) colNames->emplace_back(fields[f].name);

      std::vector<MYSQL_BIND> out(nf);
      std::vector<std::vector<char>> bufs(nf, std::vector<char>(256));
      std::vector<unsigned long> outLen(nf, 0);
      std::vector<char> outNull(nf, 0);
      std::vector<char> outErr(nf, 0);
      for (unsigned f = 0; f < nf; ++f) {
        std::memset(&out[f], 0, sizeof(MYSQL_BIND));
        out[f].buffer_type = MYSQL_TYPE_STRING;
        out[f].buffer = bufs[f].data();
        out[f].buffer_length = bufs[f].size();
        out[f].length = &outLen[f];
        out[f].is_null = reinterpret_cast<my_bool*>(&outNull[f]);
        out[f].error = reinterpret_cast<my_bool*>(&outErr[f]);
      }
      if (mysql_stmt_bind_result(stmt, out.data())) stmtFail();
      if (mysql_stmt_store_result(stmt)) stmtFail();
      std::vector<Row> rows;
      for (;;) {
        int rc = mysql_stmt_fetch(stmt);
        if (rc == MYSQL_NO_DATA) break;
        if (rc == 1) stmtFail();
        std::vector<Field> values;
        values.reserve(nf);
        for (unsigned f = 0; f < nf; ++f) {
          if (outNull[f]) {
            values.emplace_back(std::nullopt);
            continue;
          }
          std::string v;
          if (outLen[f] > bufs[f].size()) {
            // Truncated: fetch the whole column into a buffer of its real size.
            v.resize(outLen[f]);
            MYSQL_BIND one;
            std::memset(&one, 0, sizeof one);
            one.buffer_type = MYSQL_TYPE_STRING;
            one.buffer = v.data();
            one.buffer_length = v.size();
            unsigned long len = 0;
            one.length = &len;
            if (mysql_stmt_fetch_column(stmt, &one, f, 0)) stmtFail();
          } else {
            v.assign(bufs[f].data(), outLen[f]);
          }
          values.emplace_back(std::move(v));
        }
        rows.emplace_back(colNames, std::move(values));
      }
      if (result) *result = Result(colNames, std::move(rows));
    } else if (result) {
      *result = Result();
    }
    er.affectedRows = mysql_stmt_affected_rows(stmt);
    er.lastInsertId = mysql_stmt_insert_id(stmt);
    return er;
  }

  // Statements without parameters go through the text protocol, which every
  // statement kind supports.
  ExecResult runText(const std::string& sql, Result* result) {
    if (mysql_real_query(mysql, sql.data(), sql.size())) fail();
    ExecResult er;
    MYSQL_RES* res = mysql_store_result(mysql);
    if (res) {
      if (result) *result = readTextResult(res);
      mysql_free_result(res);
    } else {
      if (mysql_field_count(mysql) != 0) fail();
      if (result) *result = Result();
    }
    er.affectedRows = mysql_affected_rows(mysql);
    er.lastInsertId = mysql_insert_id(mysql);
    // Drain any further results so the connection stays usable.
    while (mysql_more_results(mysql)) {
      if (mysql_next_result(mysql) > 0) fail();
      if (MYSQL_RES* more = mysql_store_result(mysql)) mysql_free_result(more);
    }
    return er;
  }

  // A statement with parameters runs prepared (kept from an earlier run of its text, or
  // prepared now); one without, through the text protocol.
  ExecResult run(const std::string& sql, const Params& params, Result* result) {
    requireOpen();
    try {
      if (const Preparado* p = preparados.acha(sql)) return runKept(sql, *p, params, result);
      std::vector<std::string> names;
      const std::string text = rewriteParameters(sql, names);
      if (names.empty()) return runText(sql, result);
      return runNew(sql, text, std::move(names), params, result);
    } catch (const Error& e) {
      // The statements prepared on a session that is gone went with it.
      if (ConexaoPerdida(e)) fechaPreparados();
      throw;
    }
  }
};

Connection::Connection() : impl_(std::make_unique<Impl>()) {}
Connection::~Connection() { disconnect(); }

namespace {

std::vector<std::pair<std::string, unsigned>> listaServidores(const ConnectParams& p) {
  std::vector<std::pair<std::string, unsigned>> out;
  std::size_t i = 0;
  while (i <= p.host.size()) {
    std::size_t j = p.host.find(',', i);
    if (j == std::string::npos) j = p.host.size();
    std::string item = p.host.substr(i, j - i);
    while (!item.empty() && std::isspace(static_cast<unsigned char>(item.front()))) item.erase(0, 1);
    while (!item.empty() && std::isspace(static_cast<unsigned char>(item.back()))) item.pop_back();
    unsigned port = p.port;
    const auto colon = item.rfind(':');
    if (colon != std::string::npos && item.find(':') == colon) {
      const std::string digits = item.substr(colon + 1);
      if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
        throw Error("Porta inválida na lista de servidores: " + item + ".");
      port = static_cast<unsigned>(std::stoul(digits));
      item.erase(colon);
    }
    if (!item.empty()) out.emplace_back(item, port);
    i = j + 1;
  }
  if (out.empty()) out.emplace_back(p.host, p.port);
  return out;
}

}  // namespace

bool ConexaoPerdida(const Error& e) {
  switch (e.code()) {
    case CR_SERVER_GONE_ERROR:  // 2006
    case CR_SERVER_LOST:        // 2013
    case 2055:                  // lost at reading the answer
    case CR_CONN_HOST_ERROR:    // 2003
    case 1927:                  // the connection was killed
    case 1053:                  // the server is shutting down
    case 1047:                  // a cluster node not ready for clients (out of its group)
    case 4031:                  // disconnected by the server
      return true;
    default:
      return false;
  }
}

void Connection::connect(const ConnectParams& p) {
  libraryInit();
  disconnect();
  std::vector<Servidor> lista;
  for (auto& [h, port] : listaServidores(p)) lista.push_back({h, port});
  servidores_ = lista;
  idGravacao_.clear();
  bancoGravacao_.clear();
  gravacoes_ = 0;
  std::optional<Error> ultimo;
  for (std::size_t i = 0; i < servidores_.size(); ++i) {
    try {
      conecta(p, servidores_[i]);
      atual_ = i;
      return;
    } catch (const Error& e) {
      if (servidores_.size() == 1) throw;
      ultimo = e;
    }
  }
  throw *ultimo;
}

void Connection::conecta(const ConnectParams& p, const Servidor& s) {
  readCommittedAllowed_.reset();
  MYSQL* m = mysql_init(nullptr);
  if (!m) throw Error("Falha ao iniciar a biblioteca do MySQL.");
  unsigned timeout = p.connectTimeoutSeconds;
  mysql_options(m, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  if (p.readTimeoutSeconds) mysql_options(m, MYSQL_OPT_READ_TIMEOUT, &p.readTimeoutSeconds);
  if (p.writeTimeoutSeconds) mysql_options(m, MYSQL_OPT_WRITE_TIMEOUT, &p.writeTimeoutSeconds);
  mysql_options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  const bool useSocket = !p.unixSocket.empty() && (s.host.empty() || s.host == "localhost") && servidores_.size() == 1;
  if (!useSocket) {
    unsigned proto = MYSQL_PROTOCOL_TCP;
    mysql_options(m, MYSQL_OPT_PROTOCOL, &proto);
  }
  const std::string host = s.host == "localhost" && !useSocket ? "127.0.0.1" : s.host;
  if (!mysql_real_connect(m, useSocket ? "localhost" : host.c_str(), p.user.c_str(),
                          p.password.c_str(), p.database.empty() ? nullptr : p.database.c_str(),
                          s.port, useSocket ? p.unixSocket.c_str() : nullptr,
                          CLIENT_MULTI_STATEMENTS | CLIENT_FOUND_ROWS)) {
    Error e(mysql_error(m), mysql_errno(m), mysql_sqlstate(m));
    mysql_close(m);
    throw e;
  }
  impl_->mysql = m;
  params_ = p;
  inTransaction_ = false;
  deadlock_.reset();
}

std::string Connection::servidorAtual() const {
  if (servidores_.empty()) return params_.host + ":" + std::to_string(params_.port);
  return servidores_[atual_].host + ":" + std::to_string(servidores_[atual_].port);
}

// The server in use was lost: the next of the list that answers, the lost one last (it
// may have come back). Throws the last failure when none answers.
void Connection::trocaServidor() {
  impl_->fechaPreparados();
  if (impl_->mysql) {
    mysql_close(impl_->mysql);
    impl_->mysql = nullptr;
  }
  const ConnectParams p = params_;
  const std::size_t n = servidores_.size();
  std::optional<Error> ultimo;
  for (std::size_t k = 1; k <= n; ++k) {
    const std::size_t i = (atual_ + k) % n;
    try {
      conecta(p, servidores_[i]);
      atual_ = i;
      // Reads here wait for what the group ordered before them (a commit of the lost
      // server that reached the group included).
      try {
        impl_->run("SET SESSION wsrep_sync_wait = 1", {}, nullptr);
      } catch (const Error& e) {
        if (e.code() != 1193) throw;  // a server that is not a cluster's node
      }
      if (aoTrocar_) aoTrocar_(servidorAtual());
      return;
    } catch (const Error& e) {
      if (impl_->mysql) {
        mysql_close(impl_->mysql);
        impl_->mysql = nullptr;
      }
      ultimo = e;
    }
  }
  throw *ultimo;
}

// This connection's row of tgravacao in the current database, made before the first
// transaction there (a table is not made inside one).
void Connection::preparaGravacao() {
  const std::string banco = params_.database;
  if (banco.empty() || bancoGravacao_ == banco) return;
  Result r;
  impl_->run("SELECT 1 AS x FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'tgravacao'",
             {}, &r);
  if (r.empty()) impl_->run(schema::createStatement(TabelasTrava()[1]), {}, nullptr);
  if (idGravacao_.empty()) idGravacao_ = NovoToken();
  impl_->run("DELETE FROM tgravacao WHERE Data < UTC_TIMESTAMP() - INTERVAL 2 DAY", {}, nullptr);
  impl_->run("INSERT INTO tgravacao (Conexao, Gravacoes, Data) VALUES (:pC, :pG, UTC_TIMESTAMP()) "
             "ON DUPLICATE KEY UPDATE Gravacoes = Gravacoes",
             {{"pC", idGravacao_}, {"pG", gravacoes_}}, nullptr);
  bancoGravacao_ = banco;
}

void Connection::disconnect() {
  if (impl_) impl_->fechaPreparados();
  if (impl_ && impl_->mysql) {
    mysql_close(impl_->mysql);
    impl_->mysql = nullptr;
  }
  inTransaction_ = false;
  deadlock_.reset();
}

bool Connection::connected() const { return impl_->mysql != nullptr; }

void Connection::selectDatabase(const std::string& name) {
  impl_->requireOpen();
  quoteIdentifier(name);  // checks the name
  if (mysql_select_db(impl_->mysql, name.c_str())) impl_->fail();
  // A statement prepared before names the tables of the database it was prepared in.
  impl_->fechaPreparados();
  params_.database = name;
}

std::string Connection::currentDatabase() {
  auto r = query("SELECT DATABASE() AS db");
  return r.empty() ? std::string() : r[0]["db"].asString();
}

// Runs `f`, one round trip of the open transaction. A deadlock is kept until the
// transaction is rolled back, and raised again by every statement meanwhile; so is a
// transaction the server ended under a statement that is not its end (`terminaTransacao`).
// With a list of servers a lost one is left for the next (see the class); `repetivel`
// says `f` may run again there when no transaction is open.
template <typename F>
auto Connection::guarded(F f, bool repetivel, bool terminaTransacao) {
  if (deadlock_) throw *deadlock_;
  try {
    auto r = f();
    if (inTransaction_ && !terminaTransacao && !impl_->transacaoAberta())
      throw Error("O servidor " + servidorAtual() +
                      " desfez a transação em andamento (outra gravação nos mesmos registros veio antes); ela é "
                      "feita de novo.",
                  1213, "40001");
    return r;
  } catch (const Error& e) {
    if (inTransaction_ && VitimaDeImpasse(e)) deadlock_ = e;
    if (!variosServidores() || !ConexaoPerdida(e)) throw;
    const bool emTransacao = inTransaction_;
    trocaServidor();
    // Until the rollback the cut transaction stays open here, each statement refused.
    inTransaction_ = emTransacao;
    if (inTransaction_) {
      deadlock_ = Error("A conexão com o servidor " + servidorAtual() +
                            " foi retomada; a transação interrompida será feita de novo.",
                        kTransacaoPerdida);
      throw *deadlock_;
    }
    if (!repetivel) throw;
    return f();
  }
}

Result Connection::query(const std::string& sql, const Params& params) {
  Result r;
  guarded([&] { return impl_->run(sql, params, &r); }, true);
  return r;
}

ExecResult Connection::execute(const std::string& sql, const Params& params) {
  return guarded([&] { return impl_->run(sql, params, nullptr); }, false);
}

void Connection::executeScript(const std::string& sql) {
  impl_->requireOpen();
  // A script may change the current database (a template dump does): what was prepared
  // before it goes, whether it ran whole or not.
  struct Fecha {
    Impl& impl;
    ~Fecha() { impl.fechaPreparados(); }
  } fecha{*impl_};
  guarded([&] { return impl_->runText(sql, nullptr); }, false);
}

void Connection::begin(Isolation isolation) {
  if (inTransaction_) throw Error("Já existe uma transação em andamento nesta conexão.");
  deadlock_.reset();
  // Before the isolation level, which applies to the next transaction only (these
  // statements run each as one of their own).
  if (variosServidores()) guarded([&] { preparaGravacao(); return 0; }, true);
  if (isolation == Isolation::ReadCommitted) {
    if (!readCommittedAllowed_) {
      const auto r = query("SELECT @@log_bin AS b, @@binlog_format AS f");
      readCommittedAllowed_ = r.empty() || r[0]["b"].asInt() == 0 || r[0]["f"].asString() != "STATEMENT";
    }
    // Applies to the next transaction only; the session keeps its own level.
    if (*readCommittedAllowed_) execute("SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
  }
  guarded([&] { return impl_->run("START TRANSACTION", {}, nullptr); }, true);
  inTransaction_ = true;
}

void Connection::commit() {
  if (!variosServidores()) {
    guarded([&] { return impl_->run("COMMIT", {}, nullptr); }, false, true);
    inTransaction_ = false;
    return;
  }
  const std::int64_t esta = gravacoes_ + 1;
  if (!bancoGravacao_.empty() && bancoGravacao_ == params_.database)
    execute("UPDATE tgravacao SET Gravacoes = :pG, Data = UTC_TIMESTAMP() WHERE Conexao = :pC",
            {{"pG", esta}, {"pC", idGravacao_}});
  if (deadlock_) throw *deadlock_;
  try {
    impl_->run("COMMIT", {}, nullptr);
    inTransaction_ = false;
    gravacoes_ = esta;
    return;
  } catch (const Error& e) {
    if (VitimaDeImpasse(e)) deadlock_ = e;
    if (!ConexaoPerdida(e)) throw;
  }
  // The answer to the COMMIT was lost: it may have taken effect. Asked of the next server.
  inTransaction_ = false;
  deadlock_.reset();
  trocaServidor();
  Result r;
  impl_->run("SELECT Gravacoes FROM tgravacao WHERE Conexao = :pC", {{"pC", idGravacao_}}, &r);
  if (!r.empty() && r[0]["Gravacoes"].asInt() == esta) {
    gravacoes_ = esta;
    return;
  }
  throw Error("A conexão com o servidor caiu na gravação, que não foi concluída; ela é feita de novo no servidor " +
                  servidorAtual() + ".",
              kTransacaoPerdida);
}

void Connection::rollback() {
  inTransaction_ = false;
  deadlock_.reset();
  if (connected()) execute("ROLLBACK");
}

std::string Connection::serverVersion() {
  impl_->requireOpen();
  return mysql_get_server_info(impl_->mysql);
}

Transaction::~Transaction() {
  if (!done_) {
    try {
      c_.rollback();
    } catch (...) {
      // The connection is gone; the server rolls back on its own.
    }
  }
}

void Transaction::commit() {
  c_.commit();
  done_ = true;
}

}  // namespace db
