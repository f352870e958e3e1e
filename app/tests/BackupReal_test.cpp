// Backup and restore as a shop meets them: the program's full schema with its triggers,
// rows with accents, quotes, a NUL, emoji and blobs, the real MariaDB tools, an account
// without SUPER, other connections selling during a dump, and the program killed in the
// middle of a restore.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "app/ListaTabelas.h"
#include "lib/ClienteMysql.h"
#include "lib/ManifestoBackup.h"
#include "lib/RestauraBackup.h"
#include "platform/db/schema.h"
#include "platform/testing/testing.h"
#include "platform/ui/messages.h"
#include "registry/products/BuscaProduto.h"

namespace {
namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempDir;
using testing_support::TestDatabase;
using testing_support::writeFile;

const rtl::DateTime kAgora{{2026, 12, 16}, {9, 15, 0}};

class BackupReal : public ::testing::Test {
 protected:
  void SetUp() override {
    app::RegistraTabelas();
    schema::apply(c(), schema::tables());  // as the installation's own account: triggers with its definer
    c().execute("INSERT INTO tproduto (Controle, Produto, CodigoBarras, Foto) VALUES "
                "(1, 'Pneu 175/70 R13 \"aro\" ção', '7891', :pF), (2, 'Óleo 5W30 \\'(a),(b)\\' 😀', '7892', NULL)",
                {{"pF", std::string("\0\x01\xff(')", 6)}});
    c().execute("INSERT INTO tcli (Controle, Nome) VALUES (1, :pN)", {{"pN", std::string("Zé \0 da Silva", 13)}});
  }

  db::Connection& c() { return banco.conn(); }

  // Rows and checksum of every table of the dump's manifest (for an older dump, of the
  // tables its statements create).
  std::string estado(const fs::path& dump) {
    std::string s;
    for (const auto& [t, n] : lib::ManifestoDoBackup(dump).tabelas)
      s += t + ":" + c().query("SELECT COUNT(*) AS n FROM " + db::quoteIdentifier(t))[0]["n"].asString() + ":" +
           c().query("CHECKSUM TABLE " + db::quoteIdentifier(t))[0]["Checksum"].asString() + ";";
    return s;
  }

  // A backup as earlier versions of the program wrote it, through the server's own account:
  // the dump tool's output with table locks and the triggers, each with that account as
  // its definer.
  fs::path dumpAntigo() {
    const fs::path p = pasta / "Backup_Vorlen_antigo.sql";
    const db::ConnectParams conta = banco.params();
    EXPECT_TRUE(conta.password.empty());
    std::vector<std::string> args{"mariadb-dump"};
    for (auto& a : lib::ArgumentosConexao(conta, {})) args.push_back(a);
    for (const char* a : {"--opt", "--hex-blob"}) args.push_back(a);
    args.push_back(conta.database);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, p.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int e = posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    EXPECT_EQ(e, 0);
    int status = -1;
    if (e == 0) waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return p;
  }

  // The triggers of the database: name and definer.
  std::vector<std::pair<std::string, std::string>> gatilhos() {
    std::vector<std::pair<std::string, std::string>> g;
    for (const auto& r : c().query("SELECT TRIGGER_NAME AS n, DEFINER AS d FROM information_schema.TRIGGERS "
                                   "WHERE TRIGGER_SCHEMA = DATABASE() ORDER BY TRIGGER_NAME"))
      g.emplace_back(r["n"].asString(), r["d"].asString());
    return g;
  }

  lib::LocalRestauracao local() const { return {temp.path(), vorlen.path(), std::string(64, 'a')}; }

  // An account of the shop's kind: every right on its database, none on the server.
  db::ConnectParams contaDaLoja() {
    const std::string conta = testing_support::uniqueDatabaseName("lj").substr(0, 30);
    c().execute("CREATE USER '" + conta + "'@'%' IDENTIFIED BY 'senha-da-loja'");
    c().execute("GRANT ALL ON " + db::quoteIdentifier(banco.name()) + ".* TO '" + conta + "'@'%'");
    contas.push_back(conta);
    db::ConnectParams p = banco.params();
    p.host = "127.0.0.1";
    p.unixSocket.clear();
    p.user = conta;
    p.password = "senha-da-loja";
    return p;
  }
  void TearDown() override {
    for (const auto& conta : contas) c().execute("DROP USER IF EXISTS '" + conta + "'@'%'");
  }

  TestDatabase banco;
  TempDir pasta, temp, vorlen;
  std::vector<std::string> contas;
};

// Loading through the shop's account creates the program's triggers from its own
// definitions, in both directions: the restore and the way back to the restore point.
TEST_F(BackupReal, TheProgramsTriggersComeBackThroughAnAccountWithoutSuper) {
  ASSERT_TRUE(produtos::TrigramasDisponiveis(c()));
  const db::ConnectParams loja = contaDaLoja();
  const fs::path dump = pasta / "backup.sql";
  const auto d = lib::ExecutaDumpMysql(loja, dump);
  ASSERT_TRUE(d.ok) << d.erro;
  const std::string antes = estado(dump);
  c().execute("DELETE FROM tproduto WHERE Controle = 2");

  auto r = lib::RestauraBackup(loja, dump, local(), kAgora);
  ASSERT_TRUE(r.ok) << r.erro;
  EXPECT_EQ(estado(dump), antes);
  EXPECT_TRUE(produtos::TrigramasDisponiveis(c()));
  const auto definidores = c().query(
      "SELECT DISTINCT DEFINER AS d FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = DATABASE()");
  ASSERT_EQ(definidores.size(), 1u);
  EXPECT_EQ(definidores[0]["d"].asString(), loja.user + "@%");
  // The search index is kept again.
  c().execute("INSERT INTO tproduto (Controle, Produto) VALUES (3, 'Bateria 60Ah')");
  EXPECT_FALSE(c().query("SELECT 1 FROM tprodutotrigrama WHERE Produto = 3 AND Trigrama = 'BAT'").empty());

  // A backup the client rejects half-way: the restore point goes back, triggers and all.
  std::string texto = readFile(dump);
  texto.insert(texto.find("INSERT INTO `tproduto`"), "INSERT INTO tabela_que_nao_existe VALUES (1);\n");
  writeFile(dump, texto.substr(0, texto.rfind("\n-- Vorlen manifesto\n") + 1));
  lib::GravaManifesto(dump);
  const std::string agora = estado(dump);
  r = lib::RestauraBackup(loja, dump, local(), kAgora);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.pontoReaplicado) << r.erro;
  EXPECT_EQ(estado(dump), agora);
  EXPECT_TRUE(produtos::TrigramasDisponiveis(c()));
}

// A backup of an earlier version holds the triggers with the definer of the account that
// made them, which the shop's account may not set: it restores through that account all the
// same, the program's triggers made again from its own definitions with the shop's account
// as their definer; and when such a backup fails half-way, the restore point goes back
// with the triggers too.
TEST_F(BackupReal, AnOlderBackupWithAnotherAccountsTriggersRestoresThroughAnAccountWithoutSuper) {
  const fs::path antigo = dumpAntigo();
  const std::string texto = readFile(antigo);
  ASSERT_EQ(texto.find("-- Vorlen manifesto"), std::string::npos);
  // The triggers' definer: the account that made them, as the old dump names it.
  const std::string dono = c().query("SELECT CURRENT_USER() AS u")[0]["u"].asString();
  const auto arroba = dono.find('@');
  ASSERT_NE(arroba, std::string::npos);
  ASSERT_NE(texto.find("/*!50017 DEFINER=`" + dono.substr(0, arroba) + "`@`" + dono.substr(arroba + 1) +
                       "`*/ /*!50003 TRIGGER"),
            std::string::npos);
  const db::ConnectParams loja = contaDaLoja();
  std::vector<std::pair<std::string, std::string>> esperados;
  for (const auto& [nome, definidor] : gatilhos()) {
    EXPECT_EQ(definidor, dono);
    esperados.emplace_back(nome, loja.user + "@%");
  }
  ASSERT_FALSE(esperados.empty());
  const std::string antes = estado(antigo);

  c().execute("DELETE FROM tproduto WHERE Controle = 2");
  c().execute("UPDATE tcli SET Nome = 'depois do backup'");
  auto r = lib::RestauraBackup(loja, antigo, local(), kAgora);
  ASSERT_TRUE(r.ok) << r.erro;
  EXPECT_EQ(estado(antigo), antes);
  EXPECT_EQ(gatilhos(), esperados);
  c().execute("INSERT INTO tproduto (Controle, Produto) VALUES (3, 'Bateria 60Ah')");
  EXPECT_FALSE(c().query("SELECT 1 FROM tprodutotrigrama WHERE Produto = 3 AND Trigrama = 'BAT'").empty());

  // The same older backup, which the client rejects half-way.
  std::string rejeitado = texto;
  rejeitado.insert(rejeitado.find("INSERT INTO `tproduto`"), "INSERT INTO tabela_que_nao_existe VALUES (1);\n");
  const fs::path antigoRejeitado = pasta / "Backup_Vorlen_antigo_rejeitado.sql";
  writeFile(antigoRejeitado, rejeitado);
  c().execute("DELETE FROM tproduto WHERE Controle = 3");
  const std::string agora = estado(antigo);
  r = lib::RestauraBackup(loja, antigoRejeitado, local(), kAgora);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.erro.find("tabela_que_nao_existe"), std::string::npos) << r.erro;
  EXPECT_TRUE(r.pontoReaplicado) << r.erro;
  EXPECT_EQ(estado(antigo), agora);
  EXPECT_EQ(gatilhos(), esperados);
}

// The dump reads one consistent snapshot and locks no table: a sale written while it runs
// goes through at once. The dump is held in the middle of its output (a wrapper around the
// real tool stops reading it) while the other connection inserts; that connection gives
// up on a lock after a while instead of waiting for the dump's end.
TEST_F(BackupReal, AnInsertFromAnotherConnectionCompletesWhileTheDumpRuns) {
  c().execute("INSERT INTO tcli (Controle, Nome, Obs) SELECT seq + 1, CONCAT('Cliente ', seq), "
              "REPEAT('x', 200) FROM seq_1_to_20000");
  std::string real;
  {
    std::stringstream caminhos(std::getenv("PATH") ? std::getenv("PATH") : "");
    for (std::string p; real.empty() && std::getline(caminhos, p, ':');)
      if (!p.empty() && ::access((fs::path(p) / "mariadb-dump").c_str(), X_OK) == 0) real = p + "/mariadb-dump";
  }
  ASSERT_FALSE(real.empty());
  TempDir ferramentas;
  const fs::path lendo = pasta / "lendo", segue = pasta / "segue";
  writeFile(ferramentas / "mariadb-dump", "#!/bin/sh\n\"" + real + "\" \"$@\" | { dd bs=4096 count=50 status=none; touch '" +
                                              lendo.string() + "'; while [ ! -e '" + segue.string() +
                                              "' ]; do sleep 0.05; done; cat; }\n");
  fs::permissions(ferramentas / "mariadb-dump", fs::perms::owner_all);
  const std::string antes = std::getenv("PATH");
  ::setenv("PATH", (ferramentas.path().string() + ":" + antes).c_str(), 1);
  lib::ResultadoCliente r;
  std::atomic<bool> terminou{false};
  std::thread dump([&] {
    r = lib::ExecutaDumpMysql(banco.params(), pasta / "backup.sql");
    terminou = true;
  });
  while (!fs::exists(lendo) && !terminou) std::this_thread::sleep_for(std::chrono::milliseconds(20));

  // The dump is now stopped in the middle of tcli, with whatever it holds.
  db::Connection venda;
  venda.connect(banco.params());
  venda.execute("SET SESSION lock_wait_timeout = 10, innodb_lock_wait_timeout = 10");
  std::string erro;
  try {
    venda.execute("INSERT INTO tvenda (Controle) VALUES (777)");
  } catch (const std::exception& e) {
    erro = e.what();
  }
  const bool parado = !fs::exists(segue);  // the dump had not been let go
  writeFile(segue, "");
  dump.join();
  ::setenv("PATH", antes.c_str(), 1);
  EXPECT_TRUE(erro.empty()) << erro;
  EXPECT_TRUE(parado);
  EXPECT_TRUE(r.ok) << r.erro;
  EXPECT_EQ(venda.query("SELECT COUNT(*) AS n FROM tvenda WHERE Controle = 777")[0]["n"].asInt(), 1);
  // The dump is the snapshot it began with: the sale is not in it, every client is.
  const auto m = lib::LeManifesto(pasta / "backup.sql");
  for (const auto& [t, n] : m.tabelas) {
    if (t == "tvenda") EXPECT_EQ(n, 0u);
    if (t == "tcli") EXPECT_EQ(n, 20001u);
  }
}

// The program killed while the client loads the dump: the client ends with it, the next
// start says the database may be incomplete and runs the same restore again to an exact
// result. (A dump of some 10 MB: enough for the client to be killed half-way.)
TEST_F(BackupReal, ARestoreCutOffIsToldAtTheNextStartAndRunsAgainToAnExactResult) {
  c().execute("INSERT INTO tcli (Controle, Nome, Obs) SELECT seq + 1, CONCAT('Cliente ção ', seq), "
              "REPEAT('x', 150) FROM seq_1_to_60000");
  const fs::path dump = pasta / "Backup_Vorlen_grande.sql";
  const auto d = lib::ExecutaDumpMysql(banco.params(), dump);
  ASSERT_TRUE(d.ok) << d.erro;
  const std::string esperado = estado(dump);

  for (const bool grupo : {true, false}) {
    SCOPED_TRACE(grupo ? "the whole process group killed" : "the program alone killed");
    c().execute("DELETE FROM tcli WHERE Controle > 100");
    c().execute("UPDATE tproduto SET Produto = 'alterado'");
    ASSERT_NE(estado(dump), esperado);

    const pid_t programa = ::fork();
    ASSERT_GE(programa, 0);
    if (programa == 0) {
      ::setpgid(0, 0);
      lib::RestauraBackup(banco.params(), dump, local(), kAgora);
      ::_exit(0);
    }
    ::setpgid(programa, programa);
    // Killed once the client is inserting the clients' rows.
    const std::string carregando =
        "SELECT COUNT(*) AS n FROM information_schema.PROCESSLIST WHERE DB = :pB AND INFO LIKE 'INSERT INTO `tcli`%'";
    bool visto = false;
    for (int i = 0; i < 6000 && !visto; ++i) {
      visto = c().query(carregando, {{"pB", banco.name()}})[0]["n"].asInt() > 0;
      if (!visto) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(grupo ? -programa : programa, SIGKILL);
    int status = 0;
    ::waitpid(programa, &status, 0);
    ASSERT_TRUE(visto);
    // The client is gone too: its connection leaves and the load stays unfinished.
    const std::string conexoes = "SELECT COUNT(*) AS n FROM information_schema.PROCESSLIST WHERE DB = :pB AND "
                                 "ID <> CONNECTION_ID()";
    for (int i = 0; i < 3000 && c().query(conexoes, {{"pB", banco.name()}})[0]["n"].asInt() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(c().query(conexoes, {{"pB", banco.name()}})[0]["n"].asInt(), 0);
    EXPECT_NE(estado(dump), esperado);
    const auto pendente = lib::LeRestauracaoPendente(vorlen.path());
    ASSERT_TRUE(pendente);
    EXPECT_EQ(pendente->arquivo, dump);

    // The next start.
    ui::ScriptedService tela;
    ui::ScopedService instalada{tela};
    tela.queueAnswer(ui::Answer::Yes);
    EXPECT_FALSE(lib::OfereceRestauracaoPendente(banco.params(), local(), kAgora));
    ASSERT_GE(tela.boxes().size(), 2u);
    const std::string& pergunta = tela.boxes()[0].box.text;
    EXPECT_NE(pergunta.find("A restauração do backup " + dump.string() + " iniciada em 16/12/2026 09:15:00 não "
                            "terminou: o banco de dados pode estar incompleto."),
              std::string::npos)
        << pergunta;
    EXPECT_NE(pergunta.find("Deseja restaurar este backup novamente?"), std::string::npos);
    EXPECT_EQ(tela.lastText(), "Restauração realizada com sucesso.");
    EXPECT_EQ(estado(dump), esperado);
    EXPECT_TRUE(produtos::TrigramasDisponiveis(c()));
    EXPECT_FALSE(lib::LeRestauracaoPendente(vorlen.path()));
  }
}

}  // namespace
