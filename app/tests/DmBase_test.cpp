#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <filesystem>

#include "app/FLoginDB.h"
#include "app_fixture.h"
#include "platform/net/ping.h"
#include "platform/os/paths.h"

namespace {

class DataModule : public AppFixture {
 protected:
  // Acts on the connection screen once it is open (modal), as the user would.
  template <typename F>
  static void naTelaDeConexao(F acao) {
    QTimer::singleShot(0, [acao] {
      auto* tela = qobject_cast<TF_LoginDB*>(QApplication::activeModalWidget());
      ASSERT_NE(tela, nullptr);
      acao(*tela);
    });
  }
};

TEST_F(DataModule, FilialOneIsConnectedAndTheDatabaseSelected) {
  gravaIni({filialOnline("Loja", banco.name())});
  {
    ini::IniFile f(ini());
    app::GravaBackupLocal(f, false);
    f.save();
  }
  ASSERT_TRUE(dm.DataModuleCreate());
  EXPECT_TRUE(ui.boxes().empty()) << ui.lastText();
  EXPECT_EQ(dm.NomeBD, banco.name());
  EXPECT_EQ(dm.ZConnection1.currentDatabase(), banco.name());
  EXPECT_EQ(dm.BackupLocal, "NAO");
  EXPECT_EQ(dm.CaminhoPadraoVorlen, dir / "work");
  EXPECT_TRUE(std::filesystem::is_directory(dm.CaminhoPadraoVorlen));
}

TEST_F(DataModule, StartEndsWithItsMessage) {
  auto senhaErrada = filialOnline("Loja", banco.name());
  senhaErrada.senha = "errada";
  auto portaInvalida = filialOnline("Loja", banco.name());
  portaInvalida.porta = "33o6";
  struct Case {
    const char* nome;
    app::FilialIni filial;
    std::string inicio;
  } cases[] = {
      {"wrong password", senhaErrada, "Ação: Tentativa de conectar ao servidor (Zeos).\n\nErro: "},
      {"port that is not a number", portaInvalida,
       "Ação: Tentativa de conectar ao servidor (Zeos).\n\nErro: "},
      // The name is compared exactly: another letter case is another database.
      {"database missing", filialOnline("Loja", "VT_" + banco.name().substr(3)),
       "O banco de dados \"VT_"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nome);
    ui.clear();
    if (dm.ZConnection1.connected()) dm.ZConnection1.disconnect();
    gravaIni({c.filial});
    EXPECT_FALSE(dm.DataModuleCreate());
    EXPECT_TRUE(boxStartsWith(c.inicio)) << ui.lastText();
  }
}

TEST_F(DataModule, SeveralBranchesOpenTheConnectionScreen) {
  gravaIni({filialOffline("Loja 2"), filialOnline("Matriz", banco.name())});
  naTelaDeConexao([](TF_LoginDB& tela) {
    tela.DBGrid1->setCurrentCell(1, 1);
    tela.BotaoConecta->click();
  });
  ASSERT_TRUE(dm.DataModuleCreate());
  EXPECT_EQ(dm.ZConnection1.currentDatabase(), banco.name());

  // Closed without a connection: the program ends.
  dm.ZConnection1.disconnect();
  naTelaDeConexao([](TF_LoginDB& tela) { tela.BotaoSair->click(); });
  EXPECT_FALSE(dm.DataModuleCreate());
}

TEST_F(DataModule, VortempRedirectsOneStart) {
  gravaIni({filialOffline("Loja")});
  app::GravaVortemp(dir / "prog", filialOnline("Temporario", banco.name()));
  ASSERT_TRUE(dm.DataModuleCreate());
  EXPECT_EQ(dm.ZConnection1.currentDatabase(), banco.name());
  EXPECT_FALSE(std::filesystem::exists(dir / "prog" / app::kVortempIni));
}

TEST_F(DataModule, NewWorkstationWithoutLocalServerOpensTheEntryScreen) {
  if (std::filesystem::exists("/run/mysqld/mysqld.sock") ||
      net::PingHost(500, "127.0.0.1", 3306) == 0)
    GTEST_SKIP() << "this machine has a server on the default local address";
  naTelaDeConexao([this](TF_LoginDB& tela) {
    EXPECT_TRUE(tela.GBEdits->isEnabled());
    const auto f = filialOnline("Loja", banco.name());
    tela.EditHost->setText(QString::fromStdString(f.host));
    tela.EditPorta->setText(QString::fromStdString(f.porta));
    tela.EditBancoDados->setText(QString::fromStdString(f.bancoDados));
    tela.EditLogin->setText(QString::fromStdString(f.login));
    tela.EditSenha->setText(QString::fromStdString(f.senha));
    tela.BotaoConecta->click();
  });
  ASSERT_TRUE(dm.DataModuleCreate());
  EXPECT_EQ(dm.ZConnection1.currentDatabase(), banco.name());
  EXPECT_EQ(app::LeFiliais(ini::IniFile(ini())).size(), 1u);
}

}  // namespace
