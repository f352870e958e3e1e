/*
 * Copies chosen columns of one MySQL table into a Tabela. LeMysql asks the server's catalogue for
 * the table's columns first, fixes each field's kind from the answer, and only then builds and
 * runs the SELECT, so a wrong table or column name ends in a message naming it. ParametrosDoBanco
 * prepares the connection such a read runs on.
 */
#include "registry/import/LeitorMysql.h"

#include "platform/rtl/text.h"

namespace importacao {

namespace {

// DATA_TYPE holds the bare type name, "int" even for an int(10) unsigned column, so whole names
// are compared. A type not listed, such as "time" or "year", counts as text.
char tipoDe(const std::string& tipoServidor) {
  const std::string t = rtl::LowerCase(tipoServidor);
  if (t == "date" || t == "datetime" || t == "timestamp") return 'D';
  for (const char* n : {"tinyint", "smallint", "mediumint", "int", "bigint", "decimal", "float", "double"})
    if (t == n) return 'N';
  return 'C';
}

// "2019-03-15" or "2019-03-15 10:11:12" as "20190315"; a zero date as empty text.
std::string data(const std::string& v) {
  // The size test also catches the empty text of a NULL, on which substr(5, 2) would throw.
  if (v.size() < 10 || v.compare(0, 10, "0000-00-00") == 0) return {};
  return v.substr(0, 4) + v.substr(5, 2) + v.substr(8, 2);
}

}  // namespace

db::ConnectParams ParametrosDoBanco(const db::Connection& principal, const std::string& banco) {
  db::ConnectParams p = principal.params();
  p.database = banco;
  return p;
}

Tabela LeMysql(db::Connection& c, const std::string& tabela, const std::vector<std::string>& campos,
               const std::string& ordem) {
  const auto definicao = c.query(
      "SELECT COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
      "TABLE_NAME = :pT",
      {{"pT", tabela}});
  if (definicao.empty()) throw db::Error("A tabela " + tabela + " não existe no banco de dados " + c.currentDatabase() + ".");
  Tabela t;
  std::string lista;
  for (const auto& nome : campos) {
    Campo f;
    f.nome = nome;
    bool achou = false;
    // Column names in MySQL ignore case, so "descricao" finds DESCRICAO.
    for (const auto& d : definicao)
      if (rtl::SameText(d["COLUMN_NAME"].asString(), nome)) {
        f.tipo = tipoDe(d["DATA_TYPE"].asString());
        achou = true;
      }
    if (!achou) throw db::Error("A tabela " + tabela + " não tem o campo " + nome + ".");
    t.campos.push_back(f);
    // Identifiers cannot be bound as parameters, so they are quoted into the statement.
    lista += (lista.empty() ? "" : ", ") + db::quoteIdentifier(nome);
  }
  const auto linhas = c.query("SELECT " + lista + " FROM " + db::quoteIdentifier(tabela) + " ORDER BY " +
                              db::quoteIdentifier(ordem));
  for (const auto& l : linhas) {
    std::vector<std::string> valores;
    // The SELECT lists the columns in the order of t.campos, so position i is the same field in
    // both.
    for (std::size_t i = 0; i < t.campos.size(); ++i) {
      const std::string v = l.at(i).asString();
      valores.push_back(t.campos[i].tipo == 'D' ? data(v) : v);
    }
    t.registros.push_back(std::move(valores));
  }
  return t;
}

}  // namespace importacao
