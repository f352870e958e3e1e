#include "lib/FazBackup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "lib/ClienteMysql.h"
#include "lib/system_helpers.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"

namespace {
namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::TestDatabase;

bool temTabela(TestDatabase& banco, const std::string& tabela) {
  return !banco.conn()
              .query("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = :pT",
                     {{"pT", tabela}})
              .empty();
}

TEST(FazBackupNomes, DateNameAndSizeText) {
  EXPECT_EQ(lib::NomeBackup({{2026, 12, 14}, {23, 59, 59}}), "Backup_Vorlen_segunda-feira_14_de_dezembro_de_2026");
  EXPECT_EQ(lib::NomeBackup({{2024, 3, 5}, {}}), "Backup_Vorlen_terça-feira_05_de_março_de_2024");
  const std::pair<std::uintmax_t, const char*> sizes[] = {
      {12345678, "12.345"}, {999999, "0.999"}, {1000000, "1.000"}, {0, "0.000"}, {1000999, "1.000"}};
  for (const auto& [bytes, text] : sizes) EXPECT_EQ(lib::TamanhoMB(bytes), text) << bytes;
}

TEST(FazBackupArgumentos, ThePasswordNeverReachesTheCommandLine) {
  db::ConnectParams p{.host = "10.0.0.5", .port = 3307, .user = "vorlen", .password = "segredo\"x", .database = "loja"};
  const auto com = lib::ArgumentosConexao(p, "/tmp/opcoes");
  ASSERT_FALSE(com.empty());
  EXPECT_EQ(com.front(), "--defaults-extra-file=/tmp/opcoes");
  for (const auto& a : com) EXPECT_EQ(a.find("segredo"), std::string::npos) << a;
  EXPECT_NE(std::find(com.begin(), com.end(), "--port=3307"), com.end());
  p.password.clear();
  for (const auto& a : lib::ArgumentosConexao(p, {})) EXPECT_EQ(a.find("defaults-extra-file"), std::string::npos);
  // Nothing in a password ends the option line: a newline cannot add an option.
  EXPECT_EQ(lib::LinhaSenhaOpcoes("a\"b\\c"), "password=\"a\\\"b\\\\c\"");
  EXPECT_EQ(lib::LinhaSenhaOpcoes("x\nhost=evil\r\t"), "password=\"x\\nhost=evil\\r\\t\"");
  EXPECT_THROW(lib::LinhaSenhaOpcoes(std::string("a\0b", 3)), std::runtime_error);
}

// Passwords with the characters an option file treats specially reach the server as typed.
TEST(ClienteMysqlSenha, EveryCharacterOfThePasswordReachesTheServer) {
  TestDatabase banco;
  const std::string conta = testing_support::uniqueDatabaseName("cm").substr(0, 30);
  for (const std::string senha : {"a\"b\\c#d", "linha\nuser=root", "tab\tfim ", "'aspas' \\n"}) {
    SCOPED_TRACE(senha);
    db::ConnectParams p = banco.params();
    p.user = conta;
    p.password = senha;
    p.host = "127.0.0.1";
    p.unixSocket.clear();
    banco.conn().execute("CREATE USER '" + conta + "'@'%'");
    banco.conn().execute("ALTER USER '" + conta + "'@'%' IDENTIFIED BY PASSWORD '" +
                         banco.conn().query("SELECT PASSWORD(:p) AS h", {{"p", senha}})[0]["h"].asString() + "'");
    banco.conn().execute("GRANT ALL ON " + db::quoteIdentifier(banco.name()) + ".* TO '" + conta + "'@'%'");
    TempDir d;
    testing_support::writeFile(d / "s.sql", "CREATE TABLE tcliente_ok (Controle INT);\n");
    const auto r = lib::ExecutaScriptMysql(p, d / "s.sql");
    EXPECT_TRUE(r.ok) << r.erro;
    banco.conn().execute("DROP TABLE IF EXISTS tcliente_ok");
    banco.conn().execute("DROP USER '" + conta + "'@'%'");
  }
}

// A script runs as SQL only: the client's own commands in it (a shell command, another
// file read in) fail the run and do nothing, however they are spelled.
TEST(ClienteMysqlSandbox, ClientCommandsInAScriptNeitherRunNorSucceed) {
  TestDatabase banco;
  TempDir d;
  testing_support::writeFile(d / "outro.sql", "CREATE TABLE tlido_de_outro (Controle INT);\n");
  const std::string marca = (d / "executado").string();
  const struct {
    const char* nome;
    std::string comando;
  } casos[] = {
      {"\\!", "\\! touch " + marca},
      {"system", "system touch " + marca},
      {"source", "source " + (d / "outro.sql").string()},
      {"\\.", "\\. " + (d / "outro.sql").string()},
      {"after a statement on the same line", "SELECT 1; \\! touch " + marca},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    testing_support::writeFile(d / "s.sql", "CREATE TABLE tantes (Controle INT);\n" + k.comando +
                                                 "\nCREATE TABLE tdepois (Controle INT);\n");
    const auto r = lib::ExecutaScriptMysql(banco.params(), d / "s.sql");
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(fs::exists(marca));
    EXPECT_FALSE(temTabela(banco, "tlido_de_outro"));
    EXPECT_FALSE(temTabela(banco, "tdepois"));  // the run stopped there
    banco.conn().execute("DROP TABLE IF EXISTS tantes");
  }
}

// The wait screen is served while the client runs, and the wait ends with the client.
// (How soon the end is seen is measured in bench/cliente_mysql_bench.)
TEST(ClienteMysqlEspera, TheWaitScreenIsServedWhileTheClientRuns) {
  TempDir ferramentas, d;
  const fs::path marca = d / "terminou";
  for (const char* nome : {"mariadb", "mysql"}) {
    testing_support::writeFile(ferramentas / nome,
                               "#!/bin/sh\nsleep 0.35\ncat >/dev/null\necho ok > '" + marca.string() + "'\n");
    fs::permissions(ferramentas / nome, fs::perms::owner_all);
  }
  testing_support::writeFile(d / "s.sql", "SELECT 1;\n");
  const std::string antes = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (ferramentas.path().string() + ":" + antes).c_str(), 1);
  db::ConnectParams p{.host = "127.0.0.1", .port = 3306, .user = "x"};
  int chamadas = 0;
  const auto r = lib::ExecutaScriptMysql(p, d / "s.sql", [&] { ++chamadas; });
  ::setenv("PATH", antes.c_str(), 1);
  EXPECT_TRUE(r.ok) << r.erro;
  EXPECT_GE(chamadas, 2);          // a 100 ms beat over at least 350 ms
  EXPECT_TRUE(fs::exists(marca));  // returned only once the client had ended
}

struct FazBackupDb : ::testing::Test {
  ui::ScriptedService ui;
  ui::ScopedService installed{ui};
  TestDatabase banco;
  TempDir vorlen, destino;

  // About 1.3 MB of rows, with text that a dump must carry exactly.
  void enche() {
    auto& c = banco.conn();
    c.execute("CREATE TABLE tproduto (Controle INT PRIMARY KEY, Descricao VARCHAR(200), Foto BLOB)");
    for (int i = 1; i <= 1300; ++i)
      c.execute("INSERT INTO tproduto VALUES (:pC, :pD, :pF)",
                {{"pC", i}, {"pD", "Pneu 175/70 R13 'aro' \"13\" ção \\ " + std::to_string(i)},
                 {"pF", std::string(900, static_cast<char>(i % 256))}});
  }
  std::string soma(db::Connection& c) {
    return c.query("SELECT COUNT(*) AS n, SUM(CRC32(CONCAT(Controle, Descricao, HEX(Foto)))) AS s FROM tproduto")[0]["s"]
        .asString();
  }
  fs::path arquivo(const char* ext) {
    for (const auto& e : fs::directory_iterator(destino.path()))
      if (e.path().extension() == ext) return e.path();
    return {};
  }
};

TEST_F(FazBackupDb, ABackupRestoresIntoANewDatabaseWithTheSameRows) {
  enche();
  ASSERT_TRUE(lib::FazBackup(banco.params(), vorlen.path(), destino.path()));
  EXPECT_TRUE(ui.boxes().empty()) << ui.lastText();
  EXPECT_EQ(ui.openWaitScreens(), 0);
  const fs::path zip = arquivo(".zip");
  ASSERT_FALSE(zip.empty());
  EXPECT_EQ(zip.filename().string().rfind("Backup_Vorlen_", 0), 0u);
  EXPECT_TRUE(arquivo(".sql").empty());  // the dump was deleted after compressing

  TempDir aberto;
  ASSERT_TRUE(lib::DescompactaArquivo(zip, aberto.path()));
  const fs::path sql = aberto / (zip.stem().string() + ".sql");
  ASSERT_TRUE(fs::exists(sql));

  db::ConnectParams novo = banco.params();
  novo.database = testing_support::uniqueDatabaseName("vtrest");
  banco.conn().execute("CREATE DATABASE " + db::quoteIdentifier(novo.database));
  const auto r = lib::ExecutaScriptMysql(novo, sql);
  EXPECT_TRUE(r.ok) << r.erro;
  db::Connection restaurado;
  restaurado.connect(novo);
  EXPECT_EQ(restaurado.query("SELECT COUNT(*) AS n FROM tproduto")[0]["n"].asInt(), 1300);
  EXPECT_EQ(soma(restaurado), soma(banco.conn()));
  restaurado.disconnect();
  banco.conn().execute("DROP DATABASE " + db::quoteIdentifier(novo.database));
}

TEST_F(FazBackupDb, AFailedDumpIsReportedAsFailed) {
  enche();
  struct Case {
    const char* name;
    db::ConnectParams conexao;
    fs::path destino;
  };
  db::ConnectParams senhaErrada = banco.params();
  senhaErrada.password = "nao-e-a-senha";
  senhaErrada.host = "127.0.0.1";  // over TCP so the password is asked for
  db::ConnectParams semBanco = banco.params();
  semBanco.database = "vt_nao_existe";
  const Case cases[] = {
      {"wrong password", senhaErrada, destino.path()},
      {"database missing", semBanco, destino.path()},
      {"destination folder missing", banco.params(), destino / "nao-existe"},
  };
  const std::string acao = "Ação: Tentativa de fazer backup em " + (vorlen.path() / "Backup").string() + "\n\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.clear();
    EXPECT_FALSE(lib::FazBackup(c.conexao, vorlen.path(), c.destino));
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.lastText().rfind(acao + "Erro: algum fator do seu computador não permitiu que o backup fosse realizado.", 0), 0u)
        << ui.lastText();
    EXPECT_EQ(ui.boxes()[0].box.icon, ui::Icon::Error);
    EXPECT_TRUE(arquivo(".zip").empty());
    EXPECT_TRUE(arquivo(".sql").empty());
    EXPECT_EQ(ui.openWaitScreens(), 0);
  }
}

// A new shop's database dumps to far less than a megabyte: that is a backup, not a
// failure box at every start. A dump the tool did not finish is a failure whatever its
// size (a stand-in for the tool that writes much and stops without its closing line).
TEST_F(FazBackupDb, ASmallWholeDumpIsABackupAndACutOneIsNot) {
  banco.conn().execute("CREATE TABLE tpequena (Controle INT PRIMARY KEY)");
  ASSERT_TRUE(lib::FazBackup(banco.params(), vorlen.path(), destino.path())) << ui.lastText();
  EXPECT_TRUE(ui.boxes().empty()) << ui.lastText();
  EXPECT_FALSE(arquivo(".zip").empty());
  fs::remove(arquivo(".zip"));

  TempDir ferramentas;
  const fs::path falso = ferramentas / "mariadb-dump";
  testing_support::writeFile(falso, "#!/bin/sh\nhead -c 2000000 /dev/zero | tr '\\0' x\necho\necho '-- Dump'\nexit 0\n");
  fs::permissions(falso, fs::perms::owner_all);
  const std::string antes = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (ferramentas.path().string() + ":" + antes).c_str(), 1);
  const bool feito = lib::FazBackup(banco.params(), vorlen.path(), destino.path());
  ::setenv("PATH", antes.c_str(), 1);
  EXPECT_FALSE(feito);
  EXPECT_TRUE(ui.shownContaining("não permitiu que o backup fosse realizado"));
  EXPECT_FALSE(ui.shownContaining("Arquivos de Programas"));
  EXPECT_TRUE(arquivo(".zip").empty());
  EXPECT_TRUE(arquivo(".sql").empty());
}

// The compression and the check of the archive run off the screen's thread: the screen
// gets its passes while the archive is written, before its size is shown.
TEST_F(FazBackupDb, TheScreenKeepsRepaintingWhileTheDumpIsCompressed) {
  auto& c = banco.conn();
  c.execute("CREATE TABLE tfoto (Controle INT PRIMARY KEY, Foto LONGBLOB)");
  std::mt19937 sorteio(3);
  for (int i = 1; i <= 160; ++i) {
    std::string bytes(100000, '\0');
    for (auto& b : bytes) b = static_cast<char>(sorteio());
    c.execute("INSERT INTO tfoto VALUES (:pC, :pF)", {{"pC", i}, {"pF", bytes}});
  }
  // Each pass of the screen with the wait screen's message and detail line at the time.
  struct Servico : ui::ScriptedService {
    std::vector<std::pair<std::string, std::string>> passos;
    void processEvents() override {
      passos.emplace_back(waitMessages().empty() ? "" : waitMessages().back(),
                          waitDetails().empty() ? "" : waitDetails().back());
    }
  } servico;
  ui::ScopedService instalado{servico};
  ASSERT_TRUE(lib::FazBackup(banco.params(), vorlen.path(), destino.path()));
  EXPECT_TRUE(servico.boxes().empty()) << servico.lastText();
  ASSERT_FALSE(servico.waitDetails().empty());
  // The passes under the compression's message before the archive's final size was shown.
  const std::string tamanhoFinal = servico.waitDetails().back();
  int duranteCompactacao = 0;
  for (const auto& [mensagem, detalhe] : servico.passos) {
    if (detalhe == tamanhoFinal) break;
    if (mensagem == "Compactando arquivo de backup aguarde...") ++duranteCompactacao;
  }
  EXPECT_GE(duranteCompactacao, 2);
  EXPECT_EQ(servico.waitDetails().back().rfind("Tamanho do arquivo de backup compactado ", 0), 0u);
}

}  // namespace
