/*
 * Describes the four access tables to the schema code and plants their first roles and users. Each
 * seed finds or creates its role first, because the user row stores the role's key in Papel. Both
 * helpers search by Nome before inserting, so running a seed again leaves existing rows as they
 * are.
 */
#include "access/TabelasAcesso.h"

#include "access/Senha.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"

namespace acesso {

std::vector<schema::Table> TabelasAcesso() {
  using schema::controle;
  using schema::table;
  return {
      table("tusuario", {controle(),
                         {"Nome", "varchar(50)"},
                         // A hash text (algorithm, iterations, salt and hash) or NULL.
                         {"Senha", "varchar(255)"},
                         {"Papel", "int(11)"},
                         {"Ativo", "char(1)"},
                         {"Edit", "char(1)"},
                         {"BiometriaDedo", "int(11)"},
                         {"BiometriaDigital", "blob"},
                         {"Celular", "varchar(11)"},
                         {"BiometriaDigitalIDBio", "text"}},
            {{"IdxNome", {"Nome"}}}),
      table("tpapel", {controle(),
                       {"Nome", "varchar(80)"},
                       {"Descricao", "varchar(150)"},
                       {"AcessoCompleto", "char(1)"},
                       {"Edit", "char(1)"},
                       {"Ativo", "char(1)"}}),
      table("tfuncao", {controle(),
                        {"Nome", "varchar(35)"},
                        {"Formulario", "varchar(35)"},
                        {"Descricao", "varchar(50)"}},
            {{"IdxNomeFormulario", {"Nome", "Formulario"}}}),
      table("tpapelfuncao", {controle(),
                             {"Papel", "int(11)"},
                             {"Funcao", "int(11)"},
                             {"Habilitado", "char(1)"}},
            {{"IdxPapelFuncao", {"Papel", "Funcao"}}}),
  };
}

namespace {

// Gives the key of the role of that name, or inserts the role with full access and gives the new
// key. A role already there is returned untouched, even when its AcessoCompleto is no longer 'S'.
std::int64_t papel(db::Connection& conn, const std::string& nome, const std::string& descricao) {
  auto r = conn.query("SELECT Controle FROM tpapel WHERE Nome = :pNome", {{"pNome", nome}});
  if (!r.empty()) return r[0]["Controle"].asInt();
  return static_cast<std::int64_t>(
      conn.execute("INSERT INTO tpapel (Nome, Descricao, AcessoCompleto) VALUES (:pNome, :pDesc, 'S')",
                   {{"pNome", nome}, {"pDesc", descricao}})
          .lastInsertId);
}

// An existing user of that name keeps its password and role, so a rerun cannot put the factory
// password back over a chosen one. The insert leaves Ativo NULL, which the login counts as active.
void usuario(db::Connection& conn, const std::string& nome, std::int64_t papel, const db::Param& hash) {
  if (!conn.query("SELECT Controle FROM tusuario WHERE Nome = :pNome", {{"pNome", nome}}).empty()) return;
  conn.execute("INSERT INTO tusuario (Nome, Senha, Papel) VALUES (:pNome, :pSenha, :pPapel)",
               {{"pNome", nome}, {"pSenha", hash}, {"pPapel", papel}});
}

}  // namespace

void SemeiaAdministrador(db::Connection& conn, const std::string& senhaFabrica) {
  auto admin = papel(conn, "ADMINISTRADOR",
                     "ADMINISTRADOR RESPONSAVEL COM ACESSO COMPLETO AO SISTEMA - DEFINI O CONTROLE DE "
                     "ACESSO DE TODOS OS USUARIOS");
  // The factory password's hash is what tells the first start that ADMIN still has to
  // choose a password of its own.
  usuario(conn, "ADMIN", admin, HashSenha(senhaFabrica));
}

void SemeiaSuporte(db::Connection& conn, const std::string& senhaSuporte) {
  auto suporte = papel(conn, "VORLEN", "EXCLUSIVO PARA PRESTAÇÃO DE SUPORTE VORLEN");
  // NULL rather than the hash of an empty text: such a hash would verify when nothing is typed,
  // whereas a user without a stored password never does.
  usuario(conn, "VORLEN", suporte,
          senhaSuporte.empty() ? db::Param(nullptr) : db::Param(HashSenha(senhaSuporte)));
}

void SemeiaTabelasAcesso(db::Connection& conn, const std::string& senhaFabrica,
                         const std::string& senhaSuporte) {
  // The commit is reached only when both seeds have returned without throwing.
  db::Transaction t(conn);
  SemeiaAdministrador(conn, senhaFabrica);
  SemeiaSuporte(conn, senhaSuporte);
  t.commit();
}

}  // namespace acesso
