#include "access/TabelasAcesso.h"

#include "access/Senha.h"
#include "platform/db/db.h"

namespace acesso {

const std::vector<std::string>& TabelasAcesso() {
  static const std::vector<std::string> tabelas = {
      "CREATE TABLE IF NOT EXISTS tusuario ("
      " Controle int(11) NOT NULL AUTO_INCREMENT,"
      " Nome varchar(50) DEFAULT NULL,"
      " Senha varchar(255) DEFAULT NULL,"
      " Papel int(11) DEFAULT NULL,"
      " Ativo char(1) DEFAULT NULL,"
      " Edit char(1) DEFAULT NULL,"
      " BiometriaDedo int(11) DEFAULT NULL,"
      " BiometriaDigital blob DEFAULT NULL,"
      " Celular varchar(11) DEFAULT NULL,"
      " BiometriaDigitalIDBio text DEFAULT NULL,"
      " PRIMARY KEY (Controle))",
      "CREATE TABLE IF NOT EXISTS tpapel ("
      " Controle int(11) NOT NULL AUTO_INCREMENT,"
      " Nome varchar(80) DEFAULT NULL,"
      " Descricao varchar(150) DEFAULT NULL,"
      " AcessoCompleto char(1) DEFAULT NULL,"
      " Edit char(1) DEFAULT NULL,"
      " Ativo char(1) DEFAULT NULL,"
      " PRIMARY KEY (Controle))",
      "CREATE TABLE IF NOT EXISTS tfuncao ("
      " Controle int(11) NOT NULL AUTO_INCREMENT,"
      " Nome varchar(35) DEFAULT NULL,"
      " Formulario varchar(35) DEFAULT NULL,"
      " Descricao varchar(50) DEFAULT NULL,"
      " PRIMARY KEY (Controle),"
      " KEY IdxNomeFormulario (Nome, Formulario))",
      "CREATE TABLE IF NOT EXISTS tpapelfuncao ("
      " Controle int(11) NOT NULL AUTO_INCREMENT,"
      " Papel int(11) DEFAULT NULL,"
      " Funcao int(11) DEFAULT NULL,"
      " Habilitado char(1) DEFAULT NULL,"
      " PRIMARY KEY (Controle),"
      " KEY IdxPapelFuncao (Papel, Funcao))",
  };
  return tabelas;
}

namespace {

std::int64_t papel(db::Connection& conn, const std::string& nome, const std::string& descricao) {
  auto r = conn.query("SELECT Controle FROM tpapel WHERE Nome = :pNome", {{"pNome", nome}});
  if (!r.empty()) return r[0]["Controle"].asInt();
  return static_cast<std::int64_t>(
      conn.execute("INSERT INTO tpapel (Nome, Descricao, AcessoCompleto) VALUES (:pNome, :pDesc, 'S')",
                   {{"pNome", nome}, {"pDesc", descricao}})
          .lastInsertId);
}

void usuario(db::Connection& conn, const std::string& nome, std::int64_t papel, const db::Param& hash) {
  if (!conn.query("SELECT Controle FROM tusuario WHERE Nome = :pNome", {{"pNome", nome}}).empty()) return;
  conn.execute("INSERT INTO tusuario (Nome, Senha, Papel) VALUES (:pNome, :pSenha, :pPapel)",
               {{"pNome", nome}, {"pSenha", hash}, {"pPapel", papel}});
}

}  // namespace

void SemeiaTabelasAcesso(db::Connection& conn, const std::string& senhaFabrica,
                         const std::string& senhaSuporte) {
  db::Transaction t(conn);
  auto admin = papel(conn, "ADMINISTRADOR",
                     "ADMINISTRADOR RESPONSAVEL COM ACESSO COMPLETO AO SISTEMA - DEFINI O CONTROLE DE "
                     "ACESSO DE TODOS OS USUARIOS");
  // The factory password's hash is what tells the first start that ADMIN still has to
  // choose a password of its own.
  usuario(conn, "ADMIN", admin, HashSenha(senhaFabrica));
  auto suporte = papel(conn, "VORLEN", "EXCLUSIVO PARA PRESTAÇÃO DE SUPORTE VORLEN");
  usuario(conn, "VORLEN", suporte,
          senhaSuporte.empty() ? db::Param(nullptr) : db::Param(HashSenha(senhaSuporte)));
  t.commit();
}

}  // namespace acesso
