/*
 * Runs one query on a Firebird server and returns its result as text in a Tabela. LeFirebird
 * attaches, starts a read-only transaction, prepares the statement, describes its columns, binds a
 * buffer to each and fetches until the rows end; this order is required, as each step uses the
 * handle or description made before it. Calls report through the shared status vector, which
 * confere turns into an exception, and the local Fecha then releases whatever had been opened.
 */
#include "registry/import/LeitorFirebird.h"

#include <ibase.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

namespace importacao {

namespace {

std::string mensagem(const ISC_STATUS* status) {
  std::string texto;
  char linha[512];
  // fb_interpret moves this pointer forward by one message per call and returns 0 at the end, so
  // the loop joins the chain of messages with blanks.
  const ISC_STATUS* p = status;
  while (fb_interpret(linha, sizeof linha, &p) > 0) texto += (texto.empty() ? "" : " ") + std::string(linha);
  return texto;
}

void confere(const ISC_STATUS* status, const std::string& oque) {
  // A first element of 1 with a code other than zero after it marks an error; a status that
  // carries only a warning passes.
  if (status[0] == 1 && status[1]) throw std::runtime_error(oque + ": " + mensagem(status));
}

// A database parameter block: user, password and the character set of the texts.
std::string dpb(const ConexaoFirebird& c) {
  std::string b(1, static_cast<char>(isc_dpb_version1));
  const auto poe = [&](char item, const std::string& v) {
    b += item;
    // The length takes a single byte, so a value can be at most 255 bytes long.
    b += static_cast<char>(v.size());
    b += v;
  };
  poe(isc_dpb_user_name, c.usuario);
  poe(isc_dpb_password, c.senha);
  poe(isc_dpb_lc_ctype, "UTF8");
  return b;
}

// A scaled integer (NUMERIC/DECIMAL) as its exact decimal text.
std::string escalado(std::int64_t v, int escala) {
  // A scale of zero or above appends zeros: 7 with scale 2 is "700". A negative scale counts
  // decimals: 12345 with scale -2 is "123.45".
  if (escala >= 0) {
    std::string s = std::to_string(v);
    if (v != 0) s.append(static_cast<std::size_t>(escala), '0');
    return s;
  }
  const bool negativo = v < 0;
  // The sign is removed in unsigned arithmetic, because the lowest 64-bit value has no positive
  // counterpart in the signed type.
  std::string d = std::to_string(negativo ? -static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v));
  const auto casas = static_cast<std::size_t>(-escala);
  // Leaves at least one digit before the point: 5 with scale -2 is padded to "005" and becomes
  // "0.05".
  if (d.size() <= casas) d.insert(0, casas - d.size() + 1, '0');
  d.insert(d.size() - casas, ".");
  return (negativo ? "-" : "") + d;
}

std::string dataDe(const ISC_DATE& dt) {
  tm t{};
  isc_decode_sql_date(&dt, &t);
  // The tm structure counts years from 1900 and months from 0.
  return TextoData(rtl::Date{t.tm_year + 1900, t.tm_mon + 1, t.tm_mday});
}

// Only the blanks on the right go, which are the padding of a CHAR column; leading ones belong to
// the text.
std::string apara(const std::string& s) {
  const auto fim = s.find_last_not_of(' ');
  return fim == std::string::npos ? std::string() : s.substr(0, fim + 1);
}

// XSQLDA ends in an array whose length is known only at run time, so it lives in a byte buffer
// sized for n columns. The version and the number of slots must be set before the library fills
// it.
struct Sqlda {
  explicit Sqlda(int n) : b(XSQLDA_LENGTH(n), 0) {
    da()->version = SQLDA_VERSION1;
    da()->sqln = static_cast<short>(n);
  }
  XSQLDA* da() { return reinterpret_cast<XSQLDA*>(b.data()); }
  std::vector<char> b;
};

}  // namespace

Tabela LeFirebird(const ConexaoFirebird& c, const std::string& sql) {
  ISC_STATUS_ARRAY st{};
  isc_db_handle db = 0;
  isc_tr_handle tr = 0;
  isc_stmt_handle stmt = 0;
  const std::string banco = c.servidor + "/" + std::to_string(c.porta) + ":" + c.arquivo.string();
  const std::string parametros = dpb(c);
  isc_attach_database(st, 0, banco.c_str(), &db, static_cast<short>(parametros.size()), parametros.data());
  confere(st, "Não foi possível abrir o banco de dados " + c.arquivo.string());
  // Whatever ends the read, the statement, the transaction and the attachment are let go.
  struct Fecha {
    isc_db_handle* db;
    isc_tr_handle* tr;
    isc_stmt_handle* stmt;
    // Goes from the innermost handle outwards, skipping those still zero. The transaction only
    // read, so rolling it back loses nothing.
    ~Fecha() {
      ISC_STATUS_ARRAY s{};
      if (*stmt) isc_dsql_free_statement(s, stmt, DSQL_drop);
      if (*tr) isc_rollback_transaction(s, tr);
      if (*db) isc_detach_database(s, db);
    }
  } fecha{&db, &tr, &stmt};

  static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_nowait};
  isc_start_transaction(st, &tr, 1, &db, static_cast<unsigned short>(sizeof tpb), tpb);
  confere(st, "Não foi possível ler o banco de dados " + c.arquivo.string());
  isc_dsql_allocate_statement(st, &db, &stmt);
  confere(st, "Não foi possível ler o banco de dados " + c.arquivo.string());
  // One slot is enough for the first pass, which only has to learn the number of columns from
  // sqld. The second descriptor is then made to that size and described in full.
  Sqlda saida(1);
  isc_dsql_prepare(st, &tr, &stmt, 0, sql.c_str(), SQL_DIALECT_V6, saida.da());
  confere(st, "Não foi possível ler o banco de dados " + c.arquivo.string());
  const int n = saida.da()->sqld;
  Sqlda colunas(n > 0 ? n : 1);
  isc_dsql_describe(st, &stmt, SQL_DIALECT_V6, colunas.da());
  confere(st, "Não foi possível ler o banco de dados " + c.arquivo.string());

  Tabela t;
  std::vector<std::vector<char>> dados(static_cast<std::size_t>(n));
  std::vector<short> nulos(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    XSQLVAR& v = colunas.da()->sqlvar[i];
    // The lowest bit of sqltype says whether the column may be null; it is masked off to compare
    // the types.
    const int tp = v.sqltype & ~1;
    char tipo = 'C';
    if (tp == SQL_TYPE_DATE || tp == SQL_TIMESTAMP) tipo = 'D';
    if (tp == SQL_SHORT || tp == SQL_LONG || tp == SQL_INT64 || tp == SQL_FLOAT || tp == SQL_DOUBLE) tipo = 'N';
    if (tp == SQL_BOOLEAN) tipo = 'L';
    // Firebird gives decimals as a negative scale, so -2 is stored as 2.
    t.campos.push_back({std::string(v.aliasname, static_cast<std::size_t>(v.aliasname_length)), tipo, v.sqllen, -v.sqlscale});
    // A VARCHAR puts a short with its length before the text, and sqllen does not count it.
    dados[static_cast<std::size_t>(i)].assign(static_cast<std::size_t>(v.sqllen) + sizeof(short) + 8, '\0');
    v.sqldata = dados[static_cast<std::size_t>(i)].data();
    v.sqlind = &nulos[static_cast<std::size_t>(i)];
    // Marked as nullable, so that each fetch sets the indicator tested in the row loop.
    v.sqltype = static_cast<short>(v.sqltype | 1);
  }
  isc_dsql_execute(st, &tr, &stmt, SQL_DIALECT_V6, nullptr);
  confere(st, "Não foi possível ler o banco de dados " + c.arquivo.string());

  const auto blob = [&](ISC_QUAD id) {
    isc_blob_handle h = 0;
    isc_open_blob2(st, &db, &tr, &h, &id, 0, nullptr);
    confere(st, "Não foi possível ler o banco de dados " + c.arquivo.string());
    std::string texto;
    char parte[4096];
    unsigned short lido = 0;
    for (;;) {
      const ISC_STATUS r = isc_get_segment(st, &h, &lido, sizeof parte, parte);
      // isc_segment means that the segment was larger than the buffer: the part read is kept and
      // the next call brings the rest.
      if (r != 0 && r != isc_segment) break;
      texto.append(parte, lido);
    }
    ISC_STATUS_ARRAY s{};
    isc_close_blob(s, &h);
    return texto;
  };

  for (;;) {
    const ISC_STATUS r = isc_dsql_fetch(st, &stmt, SQL_DIALECT_V6, colunas.da());
    // 100 is the fetch's answer when no row is left, not an error.
    if (r == 100) break;
    confere(st, "Não foi possível ler o banco de dados " + c.arquivo.string());
    std::vector<std::string> linha;
    for (int i = 0; i < n; ++i) {
      const XSQLVAR& v = colunas.da()->sqlvar[i];
      // A null becomes an empty text, and still takes its place so that values and fields stay
      // aligned.
      if (*v.sqlind < 0) {
        linha.emplace_back();
        continue;
      }
      const char* d = v.sqldata;
      std::string valor;
      switch (v.sqltype & ~1) {
        case SQL_TEXT:
          valor = apara(std::string(d, static_cast<std::size_t>(v.sqllen)));
          break;
        case SQL_VARYING: {
          short tam = 0;
          // Copied with memcpy, as are the numbers and dates below, since a char buffer promises
          // no alignment for wider types.
          std::memcpy(&tam, d, sizeof tam);
          valor = std::string(d + sizeof(short), static_cast<std::size_t>(tam));
          break;
        }
        case SQL_SHORT: {
          ISC_SHORT x;
          std::memcpy(&x, d, sizeof x);
          valor = escalado(x, v.sqlscale);
          break;
        }
        case SQL_LONG: {
          ISC_LONG x;
          std::memcpy(&x, d, sizeof x);
          valor = escalado(x, v.sqlscale);
          break;
        }
        case SQL_INT64: {
          ISC_INT64 x;
          std::memcpy(&x, d, sizeof x);
          valor = escalado(x, v.sqlscale);
          break;
        }
        case SQL_FLOAT: {
          float x;
          std::memcpy(&x, d, sizeof x);
          valor = TextoNumero(x);
          break;
        }
        case SQL_DOUBLE: {
          double x;
          std::memcpy(&x, d, sizeof x);
          valor = TextoNumero(x);
          break;
        }
        case SQL_TYPE_DATE: {
          ISC_DATE x;
          std::memcpy(&x, d, sizeof x);
          valor = dataDe(x);
          break;
        }
        case SQL_TIMESTAMP: {
          ISC_TIMESTAMP x;
          std::memcpy(&x, d, sizeof x);
          // The time of day is dropped.
          valor = dataDe(x.timestamp_date);
          break;
        }
        case SQL_BOOLEAN:
          valor = *d ? "T" : "F";
          break;
        case SQL_BLOB: {
          ISC_QUAD id;
          std::memcpy(&id, d, sizeof id);
          // Subtype 1 is text; a blob of another subtype leaves the value empty.
          if (v.sqlsubtype == 1) valor = blob(id);
          break;
        }
        default:
          break;  // times and binary columns carry nothing an import reads
      }
      linha.push_back(std::move(valor));
    }
    t.registros.push_back(std::move(linha));
  }
  return t;
}

}  // namespace importacao
