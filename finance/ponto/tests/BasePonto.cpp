/*
 * Prepares the database behind each time-clock test and offers short SQL helpers over it. The
 * first use of the template seeds a scratch database, reads the seeded rows back as INSERT
 * statements and keeps them together with the schema; each fixture is then constructed from that
 * template. The helpers insert rows straight into the tables, so a test states its starting data
 * without going through the screens.
 */
#include "BasePonto.h"

#include "access/Senha.h"
#include "app/AtualizaBD.h"
#include "app/ListaTabelas.h"
#include "platform/db/schema.h"

namespace {

// The seeded rows of a new installation, as made by the program's own seeding, written
// back as statements for the template.
std::vector<std::string> Sementes() {
  testing_support::TestDatabase t;
  schema::apply(t.conn(), schema::tables());
  app::SemeiaBancoNovo(t.conn(), "fabrica", "suporte");
  std::vector<std::string> s;
  for (const char* tabela : {"tpontoclassificacaojornada", "tpontohorario", "tpontoescala", "tconfiguracao"}) {
    const auto colunas = t.conn().query("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                                        "DATABASE() AND TABLE_NAME = :pT ORDER BY ORDINAL_POSITION",
                                        {{"pT", std::string(tabela)}});
    // For columns A and B, nomes becomes "A,B" and valores becomes "QUOTE(`A`),',',QUOTE(`B`)", so
    // CONCAT puts a comma between the values. QUOTE turns a NULL into the word NULL; a bare NULL
    // would make the whole CONCAT NULL.
    std::string nomes, valores;
    for (const auto& col : colunas) {
      const std::string n = col.at(0).asString();
      nomes += (nomes.empty() ? "" : ",") + n;
      valores += std::string(valores.empty() ? "" : ",',',") + "QUOTE(`" + n + "`)";
    }
    // Of the settings, just the rows of the module Ponto are carried into the template.
    const std::string onde = std::string(tabela) == "tconfiguracao" ? " WHERE Modulo = 'Ponto'" : "";
    for (const auto& r : t.conn().query("SELECT CONCAT('INSERT INTO " + std::string(tabela) + " (" + nomes +
                                        ") VALUES (', " + valores + ", ')') FROM " + tabela + onde))
      s.push_back(r.at(0).asString());
  }
  return s;
}

}  // namespace

const testing_support::Template& BasePonto::modelo() {
  // The static runs this once per process. RegistraTabelas comes first because the schema list is
  // read both here and inside Sementes().
  static const testing_support::Template t = [] {
    app::RegistraTabelas();
    return testing_support::Template{"ponto", schema::tables(), Sementes()};
  }();
  return t;
}

BasePonto::BasePonto() : tdb(modelo()) {}

std::int64_t BasePonto::funcionario(const std::string& nome, std::int64_t escala, const std::string& usuario,
                                    const std::string& senha) {
  db::Param u = nullptr;
  if (!usuario.empty())
    u = static_cast<std::int64_t>(c.execute("INSERT INTO tusuario (Nome, Senha, Papel) VALUES (:pN, :pS, 1)",
                                            {{"pN", usuario}, {"pS", acesso::HashSenha(senha)}})
                                      .lastInsertId);
  db::Params p{{"pN", nome}};
  // A schedule of 0 is stored as NULL, and so is the user when no user name was given.
  p.set("pE", escala ? db::Param(escala) : db::Param(nullptr)).set("pU", u);
  return static_cast<std::int64_t>(
      c.execute("INSERT INTO tfunc (Nome, Escala, Usuario) VALUES (:pN, :pE, :pU)", p).lastInsertId);
}

std::int64_t BasePonto::usuarioDe(std::int64_t func) {
  return c.query("SELECT Usuario FROM tfunc WHERE Controle = :pF", {{"pF", func}})[0]["Usuario"].asInt();
}

std::int64_t BasePonto::marca(std::int64_t func, const std::string& dia, const std::string& hora,
                              const std::string& tipo, const std::string& origem) {
  return static_cast<std::int64_t>(
      c.execute("INSERT INTO tpontomarcacao (Funcionario, DataMarcacao, HoraMarcacao, TipoMarcacaoDescricao, "
                "TipoRegistroDescricao) VALUES (:pF, :pD, :pH, :pT, :pO)",
                {{"pF", func}, {"pD", dia}, {"pH", hora}, {"pT", tipo}, {"pO", origem}})
          .lastInsertId);
}

void BasePonto::config(const std::string& chave, const std::string& valor) {
  // Deleting first lets a test set a key that the seeding already holds, without leaving two rows
  // for it.
  c.execute("DELETE FROM tconfiguracao WHERE Configuracao = :pC", {{"pC", chave}});
  c.execute("INSERT INTO tconfiguracao (Modulo, Configuracao, Definicao) VALUES ('Ponto', :pC, :pD)",
            {{"pC", chave}, {"pD", valor}});
}

std::string BasePonto::campo(const std::string& sql, const db::Params& p) {
  const auto r = c.query(sql, p);
  if (r.empty()) return "<nenhum>";
  return r[0].at(0).isNull() ? "<NULL>" : r[0].at(0).asString();
}

// The query must return a row, as COUNT(*) does even when nothing matches; there is no check for
// an empty result.
std::int64_t BasePonto::conta(const std::string& sql, const db::Params& p) { return c.query(sql, p)[0].at(0).asInt(); }
