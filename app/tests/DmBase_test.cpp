#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <chrono>
#include <thread>

#include "access/FLogin.h"
#include "access/Logado.h"
#include "app/AtualizaBD.h"
#include "app/FLoginDB.h"
#include "app/FRamoNegocio.h"
#include "app/ProcuraServidor.h"
#include "app_fixture.h"
#include "platform/net/ping.h"
#include "platform/os/paths.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/caminhos.h"

namespace {

// Acts on the modal screen of type T once it is open, as the user would.
template <typename T, typename F>
void naTela(F acao) {
  // Acts once the screen is up: the start-up may process events (a step run off the
  // screen's thread) before it opens the screen.
  auto* vez = new QTimer;
  auto* desde = new QElapsedTimer;
  desde->start();
  QObject::connect(vez, &QTimer::timeout, [vez, desde, acao] {
    auto* tela = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!tela && desde->elapsed() < 60000) return;
    vez->stop();
    vez->deleteLater();
    delete desde;
    ASSERT_NE(tela, nullptr) << "the screen never opened";
    acao(*tela);
  });
  vez->start(10);
}

// The first-run choice: the stock template.
void escolheEstoque(TF_RamoNegocio& t) {
  t.ComboBox1->setCurrentIndex(0);
  emit t.ComboBox1->activated(0);
  t.BotaoConcluir->click();
}

class DataModule : public AppFixture {
 protected:
  void SetUp() override {
    server.Get("/ip", [](const httplib::Request&, httplib::Response& r) {
      r.set_content("<html><body>Current IP Address: 203.0.113.9</body></html>", "text/html");
    });
    const int p = server.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { server.listen_after_bind(); });
    // A stop before the server listens is lost and the join in TearDown would never end.
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ::setenv("VORLEN_PAGINA_IP", ("http://127.0.0.1:" + std::to_string(p) + "/ip").c_str(), 1);
    UsuarioLogado = PapelLogado = 0;
    std::filesystem::create_directories(dir / "tmp");
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("TMPDIR");
    server.stop();
    thread.join();
    ::unsetenv("VORLEN_PAGINA_IP");
  }
  // Filial 1 on the test server's own account, for a database the start creates.
  app::FilialIni filialAdministrador(const std::string& bd) const {
    const auto s = testing_support::testServer();
    return {"Loja", "127.0.0.1", "", std::to_string(s.port), bd, s.user, s.password};
  }
  void modelosAoLadoDoPrograma() {
    std::filesystem::create_directory_symlink(testing_support::CaminhoBuild("app/Database"), dir / "prog" / "Database");
  }

  httplib::Server server;
  std::thread thread;
};

struct DropOnExit {
  std::string nome;
  ~DropOnExit() {
    db::Connection d;
    d.connect(testing_support::testServer());
    d.execute("DROP DATABASE IF EXISTS " + db::quoteIdentifier(nome));
  }
};

TEST_F(DataModule, FirstStartCreatesTheDatabaseAndTheNextGoesStraightThrough) {
  DropOnExit novo{testing_support::uniqueDatabaseName("vs")};
  gravaIni({filialAdministrador(novo.nome)});
  modelosAoLadoDoPrograma();
  ui.queueInput("Segredo-1");
  ui.queueInput("Segredo-1");
  int escolhas = 0;
  naTela<TF_RamoNegocio>([&](TF_RamoNegocio& t) {
    ++escolhas;
    escolheEstoque(t);
  });
  {
    TDm_Base primeiro;
    ASSERT_TRUE(primeiro.DataModuleCreate()) << ui.lastText();
    EXPECT_EQ(escolhas, 1);
    EXPECT_EQ(primeiro.ZConnection1.currentDatabase(), novo.nome);
    EXPECT_EQ(primeiro.ZConnection1.query("SELECT Versao FROM tmanu")[0]["Versao"].asString(), app::kVersaoAtual);
    EXPECT_GT(UsuarioLogado, 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "work" / "NF-e" / "PathDownload"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "work" / "CF-e" / "Venda" / "XML"));
    const auto r = primeiro.ZConnection1.query("SELECT Status, IPExterno FROM tconexao");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["Status"].asString(), "Conectado");
    EXPECT_EQ(r[0]["IPExterno"].asString(), "203.0.113.9");

    // Every shared dataset whose table this build declares opens with its columns.
    for (const auto& c : app::ConjuntosDm()) {
      try {
        app::AbreConjunto(primeiro.ZConnection1, c.Nome);
      } catch (const db::Error& e) {
        EXPECT_EQ(e.code(), 1146u) << c.Nome << ": " << e.what();  // table not declared yet
      }
    }
  }
  db::Connection c;
  auto p = testing_support::testServer();
  p.database = novo.nome;
  c.connect(p);
  EXPECT_EQ(c.query("SELECT Status FROM tconexao")[0]["Status"].asString(), "Desconectado");

  // Second start: no choice screen; the login screen of the ADMIN chosen above. The
  // company row the first start created is now of São Paulo: the CF-e device kind
  // follows it.
  ASSERT_EQ(c.query("SELECT COUNT(*) AS n FROM tempresa")[0]["n"].asInt(), 1);
  c.execute("UPDATE tempresa SET Estado = 'SP'");
  ModoSAT.clear();
  ui.clear();
  UsuarioLogado = PapelLogado = 0;
  naTela<TF_Login>([](TF_Login& t) {
    t.EditLogin->setText("ADMIN");
    t.EditSenha->setText("Segredo-1");
    t.BotaoConfirma->click();
  });
  {
    TDm_Base segundo;
    ASSERT_TRUE(segundo.DataModuleCreate()) << ui.lastText();
    EXPECT_EQ(escolhas, 1);
    EXPECT_GT(UsuarioLogado, 0);
    EXPECT_TRUE(segundo.FDConnection1.connected());
    EXPECT_EQ(ModoSAT, "SAT");
  }
  ModoSAT.clear();

  // The opening check list refused: the program ends before the login. The start's
  // upgrade runs before that and does not bring back a deleted ADMIN.
  c.execute("DELETE FROM tusuario WHERE Nome = 'ADMIN'");
  c.execute("DELETE FROM tmensagem");
  c.execute("INSERT INTO tmensagem (Abertura, AberturaM) VALUES ('SIM', 'Conferir o troco.')");
  ui.clear();
  UsuarioLogado = 0;
  {
    TDm_Base terceiro;
    terceiro.PausaCheckList = std::chrono::milliseconds(10);
    EXPECT_FALSE(terceiro.DataModuleCreate());
    EXPECT_TRUE(ui.shownContaining("Confirma a execução do Check List?"));
    EXPECT_EQ(UsuarioLogado, 0);
  }
  EXPECT_TRUE(c.query("SELECT 1 FROM tusuario WHERE Nome = 'ADMIN'").empty());
}

TEST_F(DataModule, DailyBackupRunsOnceADayWhenTheWorkstationKeepsIt) {
  DropOnExit novo{testing_support::uniqueDatabaseName("vb")};
  gravaIni({filialAdministrador(novo.nome)});
  modelosAoLadoDoPrograma();
  int backups = 0;
  bool restauracaoPendente = false;
  auto inicia = [&] {
    TDm_Base d;
    d.RestauracaoPendente = [&](TDm_Base&) { return restauracaoPendente; };
    d.FazBackup = [&](TDm_Base&, const std::filesystem::path& pasta) {
      ++backups;
      EXPECT_EQ(pasta, dir / "work" / "Backup");
      return false;
    };
    return d.DataModuleCreate();
  };
  // The first start creates the database: no backup of it.
  naTela<TF_RamoNegocio>(escolheEstoque);
  ui.queueInput("Segredo-1");
  ui.queueInput("Segredo-1");
  ASSERT_TRUE(inicia()) << ui.lastText();
  EXPECT_EQ(backups, 0);

  naTela<TF_Login>([](TF_Login& t) { t.BotaoCancela->click(); });
  inicia();
  EXPECT_EQ(backups, 1);
  EXPECT_TRUE(ui.shownContaining("Erro na realização do backup."));
  // A restore cut off and not run again: no backup of a database that may be incomplete.
  restauracaoPendente = true;
  naTela<TF_Login>([](TF_Login& t) { t.BotaoCancela->click(); });
  inicia();
  EXPECT_EQ(backups, 1);
  restauracaoPendente = false;
  // Today's archive exists: no second backup.
  testing_support::writeFile(dir / "work" / "Backup" / ArquivosBackupDoDia(rtl::Date::today())[3], "x");
  naTela<TF_Login>([](TF_Login& t) { t.BotaoCancela->click(); });
  inicia();
  EXPECT_EQ(backups, 1);
  EXPECT_EQ(ArquivosBackupDoDia({2026, 12, 14})[0], "Backup_Vorlen_segunda-feira_14_de_dezembro_de_2026.zip");
}

TEST_F(DataModule, StartEndsWithItsMessage) {
  auto senhaErrada = filialOnline("Loja", banco.name());
  senhaErrada.senha = "errada";
  auto portaInvalida = filialOnline("Loja", banco.name());
  portaInvalida.porta = "33o6";
  const std::string zeos = "Ação: Tentativa de conectar ao servidor (Zeos).\n\nErro: ";
  struct Case {
    const char* nome;
    app::FilialIni filial;
    std::string inicio;
  } cases[] = {
      {"server down", filialOffline("Loja"), zeos},
      {"wrong password", senhaErrada, zeos},
      {"port that is not a number", portaInvalida, zeos},
      // The name is compared exactly: another letter case is another database, and its
      // creation needs the templates, which are not beside this program.
      {"database missing", filialOnline("Loja", "VT_" + banco.name().substr(3)),
       "Ação: Tentativa de indicar arquivo de Banco de Dados para inicialização."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nome);
    ui.clear();
    if (dm.ZConnection1.connected()) dm.ZConnection1.disconnect();
    gravaIni({c.filial});
    if (std::string(c.nome) == "database missing") naTela<TF_RamoNegocio>(escolheEstoque);
    EXPECT_FALSE(dm.DataModuleCreate());
    EXPECT_TRUE(boxStartsWith(c.inicio)) << ui.lastText();
  }
}

TEST_F(DataModule, UpgradeErrorEndsTheStartWithTheError) {
  banco.conn().execute("CREATE TABLE tseg (Qualquer INT)");
  banco.conn().execute("INSERT INTO tseg VALUES (1)");
  gravaIni({filialOnline("Loja", banco.name())});
  EXPECT_FALSE(dm.DataModuleCreate());
  ASSERT_FALSE(ui.boxes().empty());
  EXPECT_EQ(ui.boxes().back().box.icon, ui::Icon::Error);
  EXPECT_TRUE(ui.inputs().empty());  // no login
}

TEST_F(DataModule, SeveralBranchesOpenTheConnectionScreen) {
  gravaIni({filialOffline("Loja 2"), filialOnline("Matriz", banco.name())});
  naTela<TF_LoginDB>([](TF_LoginDB& tela) {
    tela.DBGrid1->setCurrentCell(1, 1);
    tela.BotaoConecta->click();
  });
  ui.queueInput(std::nullopt);             // the first-access password prompt is cancelled
  EXPECT_FALSE(dm.DataModuleCreate());
  EXPECT_EQ(dm.ZConnection1.currentDatabase(), banco.name());
  EXPECT_EQ(dm.SecaoConexao, "Filial 2");

  // Closed without a connection: the program ends.
  dm.ZConnection1.disconnect();
  naTela<TF_LoginDB>([](TF_LoginDB& tela) { tela.BotaoSair->click(); });
  EXPECT_FALSE(dm.DataModuleCreate());
}

// A workstation started from an access package: the installation key beside Vorlen.ini
// is imported before the file is read, so the server's sealed values open here.
TEST_F(DataModule, TheAccessPackagesKeyIsImportedAtStart) {
  secrets::setKeyFile(dir / "servidor" / "vorlen.key");
  gravaIni({filialOffline("Loja 2"), filialOnline("Matriz", banco.name())});
  secrets::exportKey(dir / "prog" / app::kArquivoChave);
  secrets::setKeyFile(dir / "work" / "vorlen.key");
  secrets::seal("valor desta estação");  // the workstation had made a key of its own
  std::size_t filiais = 0;
  naTela<TF_LoginDB>([&](TF_LoginDB& tela) {
    filiais = tela.FDMemTableFiliais.size();
    tela.BotaoSair->click();
  });
  EXPECT_FALSE(dm.DataModuleCreate());  // the connection screen was closed
  EXPECT_EQ(filiais, 2u);
  EXPECT_FALSE(ui.shownContaining("não tem a chave da instalação")) << ui.lastText();
  EXPECT_EQ(testing_support::readFile(dir / "work" / "vorlen.key"),
            testing_support::readFile(dir / "prog" / app::kArquivoChave));
}

// The signature-service token is kept sealed: a clear legacy value is read and stored
// sealed; a sealed one opens; one sealed with a key this workstation lacks is refused.
TEST_F(DataModule, TheSignatureTokenIsKeptSealed) {
  db::Connection& c = banco.conn();
  c.execute("CREATE TABLE tsign (Controle int(11) NOT NULL AUTO_INCREMENT UNIQUE, Companie int(11), Token text)");
  EXPECT_EQ(LeSignToken(c), "");
  c.execute("INSERT INTO tsign (Companie, Token) VALUES (7, 'tok-antigo-123')");
  EXPECT_EQ(LeSignToken(c), "tok-antigo-123");
  const std::string guardado = c.query("SELECT Token FROM tsign")[0]["Token"].asString();
  EXPECT_TRUE(secrets::isSealed(guardado)) << guardado;
  EXPECT_EQ(guardado.find("tok-antigo"), std::string::npos);
  EXPECT_EQ(LeSignToken(c), "tok-antigo-123");  // opened, and left as it was
  EXPECT_EQ(c.query("SELECT Token FROM tsign")[0]["Token"].asString(), guardado);
  secrets::setKeyFile(dir / "outra" / "vorlen.key");
  EXPECT_THROW(LeSignToken(c), secrets::MissingKey);
  secrets::setKeyFile(dir / "work" / "vorlen.key");
}

TEST_F(DataModule, NewWorkstationWithoutLocalServerAsksForTheSearchThenOpensTheEntryScreen) {
  if (std::filesystem::exists("/run/mysqld/mysqld.sock") || net::PingHost(500, "127.0.0.1", 3306) == 0)
    GTEST_SKIP() << "this machine has a server on the default local address";
  naTela<TF_LoginDB>([this](TF_LoginDB& tela) {
    EXPECT_TRUE(tela.GBEdits->isEnabled());
    const auto f = filialOnline("Loja", banco.name());
    tela.EditHost->setText(QString::fromStdString(f.host));
    tela.EditPorta->setText(QString::fromStdString(f.porta));
    tela.EditBancoDados->setText(QString::fromStdString(f.bancoDados));
    tela.EditLogin->setText(QString::fromStdString(f.login));
    tela.EditSenha->setText(QString::fromStdString(f.senha));
    tela.BotaoConecta->click();
  });
  ui.queueAnswer(ui::Answer::No);
  ui.queueInput(std::nullopt);
  dm.DataModuleCreate();
  EXPECT_TRUE(ui.shownContaining("Deseja procurar o servidor Vorlen na rede local?"));
  EXPECT_EQ(dm.ZConnection1.currentDatabase(), banco.name());
  EXPECT_EQ(app::LeFiliais(ini::IniFile(ini())).size(), 1u);
}

TEST(NetworkSearch, FirstAddressWhosePortAnswersInOrder) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(0x7F000005);  // 127.0.0.5
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::listen(fd, 4);
  const int porta = ntohs(a.sin_port);

  std::vector<std::string> vistos;
  auto aviso = [&](int pos, const std::string& e) {
    if (pos >= 0) vistos.push_back(e);
    return true;
  };
  EXPECT_EQ(app::ProcuraServidorRede("127.0.0.", porta, 1000, aviso), "127.0.0.5");
  EXPECT_EQ(vistos, (std::vector<std::string>{"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}));
  // Stopped by its caller, and no network at all: nothing found.
  EXPECT_EQ(app::ProcuraServidorRede("127.0.0.", porta, 1000, [](int, const std::string&) { return false; }), "");
  EXPECT_EQ(app::ProcuraServidorRede("", porta, 1000, aviso), "");
  ::close(fd);
  const std::string prefixo = app::PrefixoRedeLocal();
  if (!prefixo.empty()) {
    EXPECT_EQ(prefixo.back(), '.');
    EXPECT_NE(prefixo.rfind("127.", 0), 0u);
  }
}

}  // namespace
