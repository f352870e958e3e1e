#include "app/CriaBanco.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "access/Login.h"
#include "access/SenhasInstalacao.h"
#include "app/AtualizaBD.h"
#include "app/ClienteMysql.h"
#include "app/ListaTabelas.h"
#include "app/ModeloBanco.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"
#include "platform/testing/caminhos.h"

namespace {

using testing_support::TempDir;

const std::filesystem::path kModelos = testing_support::CaminhoBuild("app/Database");

// A server connection without a database, and the database name the test creates.
struct Creation : ::testing::Test {
  db::Connection c;
  std::string nome = testing_support::uniqueDatabaseName("vc");
  ui::ScriptedService boxes;
  ui::ScopedService scoped{boxes};
  void SetUp() override {
    app::RegistraTabelas();
    c.connect(testing_support::testServer());
  }
  void TearDown() override {
    db::Connection d;
    d.connect(testing_support::testServer());
    d.execute("DROP DATABASE IF EXISTS " + db::quoteIdentifier(nome));
  }
  bool existe(const std::string& n) {
    return !c.query("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = :p", {{"p", n}}).empty();
  }
};

TEST(Templates, EveryBusinessTypeHasItsDumpFromTheBuild) {
  for (const auto& f : app::ArquivosModelo()) {
    ASSERT_TRUE(std::filesystem::exists(kModelos / f)) << f;
    EXPECT_EQ(testing_support::readFile(kModelos / f), app::ScriptModelo()) << f;
  }
  EXPECT_EQ(app::LiteralSql("it's a \\ test\n"), "'it\\'s a \\\\ test\\n'");
}

TEST_F(Creation, FreshDatabaseFromTheTemplateIsCurrentAndMatchesAnUpgradedOne) {
  TempDir tmp;
  const auto dump = tmp / "Backup_Vorlen_Inicializacao_x.sql";
  std::filesystem::copy_file(kModelos / "Backup_Vorlen_Estoque.sql", dump);
  ASSERT_TRUE(app::CriaBancoDados(c, nome, dump)) << boxes.lastText();
  EXPECT_EQ(c.currentDatabase(), nome);
  EXPECT_EQ(boxes.waitMessages(),
            (std::vector<std::string>{"Criando banco de dados aguarde...", "Inicializando banco de dados aguarde..."}));
  EXPECT_TRUE(schema::differences(c, schema::tables()).empty());
  EXPECT_EQ(c.query("SELECT Versao FROM tmanu")[0]["Versao"].asString(), "1.0.3.77");
  EXPECT_EQ(c.query("SELECT Controle FROM tseg")[0]["Controle"].asInt(), 1);
  EXPECT_EQ(c.query("SELECT * FROM tconfiguracao").size(), 305u);
  // Its cash desk is closed: no cycle is open until the first day opens one.
  EXPECT_EQ(c.query("SELECT COUNT(*) AS n FROM tcaixaabertfecham")[0]["n"].asInt(), 0);

  // The start that follows finds nothing to do.
  app::ContextoAtualizacao ctx{c, {}, {}, {}};
  auto r = app::AtualizaBancoDados(ctx);
  EXPECT_EQ(r.passos, 0);
  EXPECT_EQ(r.gruposLegados, 0);
  EXPECT_EQ(r.configuracoes.ConsultaCNPJMecanismo, "2");
  EXPECT_EQ(r.configuracoes.TipoSistema, "1");

  // The same tables, columns and keys as a database walked up from the oldest state.
  testing_support::TestDatabase velho;
  auto& v = velho.conn();
  v.execute("CREATE TABLE tseg (Controle int)");
  v.execute("CREATE TABLE tmanu (Controle int)");
  TempDir scripts;
  testing_support::writeFile(scripts / "vazio.sql", "SELECT 1;\n");
  const std::string soma = app::Sha256Arquivo(scripts / "vazio.sql");
  app::ContextoAtualizacao cv{v, {}, {}, [&](const std::string&) { return app::ScriptBaixado{scripts / "vazio.sql", soma}; }};
  ASSERT_EQ(app::AtualizaBancoDados(cv).versao, "1.0.3.77");
  auto shape = [](db::Connection& x) {
    std::vector<std::string> out;
    for (const auto& row : x.query("SELECT TABLE_NAME AS t, COLUMN_NAME AS n, COLUMN_TYPE AS ty FROM "
                                   "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                   "ORDER BY TABLE_NAME, ORDINAL_POSITION"))
      out.push_back(row["t"].asString() + "." + row["n"].asString() + " " + row["ty"].asString());
    return out;
  };
  auto keys = [](db::Connection& x) {
    std::vector<std::string> out;
    for (const auto& row : x.query("SELECT Configuracao, Modulo, Ativo FROM tconfiguracao ORDER BY Configuracao"))
      out.push_back(row["Configuracao"].asString() + "|" + row["Modulo"].asString() + "|" + row["Ativo"].asString());
    return out;
  };
  EXPECT_EQ(shape(c), shape(v));
  EXPECT_EQ(keys(c), keys(v));
  // The banks an agreement is chosen from.
  auto bancos = [](db::Connection& x) {
    std::vector<std::string> out;
    for (const auto& row : x.query("SELECT CODIGO, NOME FROM tbancos ORDER BY CODIGO"))
      out.push_back(row["CODIGO"].asString() + " " + row["NOME"].asString());
    return out;
  };
  EXPECT_FALSE(bancos(v).empty());
  EXPECT_EQ(bancos(c), bancos(v));
}

TEST_F(Creation, MissingDumpIsReportedAndNothingIsCreated) {
  TempDir tmp;
  const auto dump = tmp / "Backup_Vorlen_Inicializacao_y.sql";
  EXPECT_FALSE(app::CriaBancoDados(c, nome, dump));
  auto semExt = dump;
  semExt.replace_extension();
  EXPECT_EQ(boxes.lastText(), "Ação: Tentativa de inicializar o Banco de Dados.\n\nErro: Arquivo " +
                                  semExt.string() + ".sql não foi encontrado.\n\n" + ui::kSupportSolution);
  EXPECT_FALSE(existe(nome));
}

TEST_F(Creation, FailedRestoreIsReportedAndTheDatabaseIsNotKept) {
  TempDir tmp;
  const auto dump = tmp / "ruim.sql";
  testing_support::writeFile(dump, "CREATE TABLE ok (n int);\nINSERT INTO nao_existe VALUES (1);\n");
  EXPECT_FALSE(app::CriaBancoDados(c, nome, dump));
  EXPECT_TRUE(boxes.shownContaining("Ação: Tentativa de inicializar o Banco de Dados."));
  EXPECT_TRUE(boxes.shownContaining("nao_existe"));
  EXPECT_FALSE(existe(nome));
  // A name that is not a plain identifier never reaches the server.
  EXPECT_THROW(app::CriaBancoDados(c, "loja`; DROP DATABASE mysql; --", dump), db::Error);
}

// The seed of a new database is one transaction. A seed that fails on the first run takes
// the database with it; a first run cut off between the restore and the seed leaves a
// database nobody can log into, which the next start seeds.
TEST_F(Creation, ASeedCutOffIsCompletedAtTheNextStartAndAFailedOneLeavesNothing) {
  // The last table the seed writes refuses its row.
  const std::string recusa =
      "CREATE TRIGGER recusa_banco BEFORE INSERT ON tbancos FOR EACH ROW "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'banco recusado'";
  TempDir tmp;
  const auto dump = tmp / "Backup_Vorlen_Inicializacao_z.sql";
  testing_support::writeFile(dump, testing_support::readFile(kModelos / "Backup_Vorlen_Estoque.sql") +
                                       "DELIMITER ;;\n" + recusa + ";;\nDELIMITER ;\n");
  EXPECT_FALSE(app::CriaBancoDados(c, nome, dump));
  EXPECT_TRUE(boxes.shownContaining("banco recusado"));
  EXPECT_FALSE(existe(nome));  // the next start shows the first-run screen again

  // The program ended right after the restore.
  c.execute("CREATE DATABASE " + db::quoteIdentifier(nome));
  c.selectDatabase(nome);
  ASSERT_TRUE(app::ExecutaScriptMysql(c.params(), kModelos / "Backup_Vorlen_Estoque.sql").ok);
  acesso::UsuarioLogin u;
  EXPECT_EQ(acesso::LoginDigitado(c, "ADMIN", acesso::SenhaFabrica(), u), acesso::ResultadoLogin::Invalido);
  const auto linhas = [&] {
    std::string out;
    for (const char* t : {"tusuario", "tpapel", "tfaixacontrole", "tmodem", "tbancos"})
      out += std::string(t) + "=" + c.query(std::string("SELECT COUNT(*) AS n FROM ") + t)[0]["n"].asString() + " ";
    return out;
  };
  const std::string vazio = linhas();
  // A seed that fails at its last row keeps none of the others.
  c.execute(recusa);
  boxes.clear();
  EXPECT_FALSE(app::SemeiaSeFaltar(c));
  EXPECT_TRUE(boxes.shownContaining("banco recusado"));
  EXPECT_EQ(linhas(), vazio);
  // The next start seeds it whole, and ADMIN logs in with the factory password.
  c.execute("DROP TRIGGER recusa_banco");
  EXPECT_TRUE(app::SemeiaSeFaltar(c));
  EXPECT_EQ(acesso::LoginDigitado(c, "ADMIN", acesso::SenhaFabrica(), u), acesso::ResultadoLogin::Ok);
  const std::string semeado = linhas();
  EXPECT_NE(semeado, vazio);
  // A seeded database is left as it is.
  EXPECT_TRUE(app::SemeiaSeFaltar(c));
  EXPECT_EQ(linhas(), semeado);
}

TEST_F(Creation, ClientGetsThePasswordFromItsOptionFileAndAWrongOneFails) {
  const std::string user = "u" + nome.substr(nome.size() - 8);
  const std::string senha = "c3rta \"senha\\ 'x";
  c.execute("CREATE DATABASE " + db::quoteIdentifier(nome));
  c.execute("CREATE USER " + app::LiteralSql(user) + "@'%' IDENTIFIED BY " + app::LiteralSql(senha));
  c.execute("GRANT ALL ON " + db::quoteIdentifier(nome) + ".* TO " + app::LiteralSql(user) + "@'%'");
  TempDir tmp;
  testing_support::writeFile(tmp / "s.sql", "CREATE TABLE feito (n int);\n");
  auto p = testing_support::testServer();
  p.host = "127.0.0.1";
  p.user = user;
  p.database = nome;
  p.password = "errada";
  // The option files go to a temporary folder of this test alone, so tests running
  // beside it cannot leave theirs where this one looks.
  TempDir pastaTemp;
  const char* tmpAntes = std::getenv("TMPDIR");
  const std::string tmpAnterior = tmpAntes ? tmpAntes : "";
  setenv("TMPDIR", pastaTemp.path().c_str(), 1);
  auto ruim = app::ExecutaScriptMysql(p, tmp / "s.sql");
  EXPECT_FALSE(ruim.ok);
  EXPECT_NE(ruim.erro.find("Access denied"), std::string::npos) << ruim.erro;
  EXPECT_EQ(ruim.erro.find("errada"), std::string::npos);
  p.password = senha;
  auto bom = app::ExecutaScriptMysql(p, tmp / "s.sql");
  EXPECT_TRUE(bom.ok) << bom.erro;
  c.selectDatabase(nome);
  EXPECT_FALSE(c.query("SHOW TABLES LIKE 'feito'").empty());
  c.execute("DROP USER " + app::LiteralSql(user) + "@'%'");
  // No option file is left behind.
  for (const auto& e : std::filesystem::directory_iterator(pastaTemp.path()))
    EXPECT_EQ(e.path().filename().string().rfind("vorlen-cliente-", 0), std::string::npos) << e.path();
  if (tmpAntes) setenv("TMPDIR", tmpAnterior.c_str(), 1); else unsetenv("TMPDIR");
}

}  // namespace
