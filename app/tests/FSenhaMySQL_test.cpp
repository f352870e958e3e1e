/*
 * Changes the password of a MySQL account through TF_SenhaMySQL on a real server. The fixture
 * creates the account, writes its password to the second branch section of the ini file and
 * connects dm with it. The tests then fill the edits, click BotaoSalvar and compare the message
 * with what the ini file holds, and after a success also with what the server accepts. Reinicia is
 * replaced by a flag, so the restart is observed instead of carried out.
 */
#include "app/FSenhaMySQL.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app_fixture.h"
#include "lib/system_helpers.h"

namespace {

// A server account of its own with a password, defined for two hosts, allowed to change
// its own password; the workstation connected through "Filial 2".
class ServerPassword : public AppFixture {
 protected:
  void SetUp() override {
    // MySQL treats one user name under two hosts as two accounts, each with its own password and
    // rights, so both are created and granted.
    for (const char* host : {"%", "localhost"}) {
      const std::string conta = "'" + conta_ + "'@'" + host + "'";
      banco.conn().execute("CREATE USER " + conta + " IDENTIFIED BY 'Antiga-123'");
      banco.conn().execute("GRANT SELECT ON mysql.* TO " + conta);
      // CREATE USER is the right that lets an account alter accounts; the second test revokes it
      // to make the change fail.
      banco.conn().execute("GRANT CREATE USER, RELOAD ON *.* TO " + conta);
    }
    gravaIni({filialOffline("Matriz"), {"Loja", "127.0.0.1", "", porta, banco.name(), conta_, "Antiga-123"}});
    dm.ZConnection1.connect(params("Antiga-123"));
    // Names the section whose password the screen must rewrite; section 1 has to stay as it is.
    dm.SecaoConexao = "Filial 2";
  }
  void TearDown() override {
    // Accounts belong to the server and not to the test database, so they would outlive the test
    // if not dropped here.
    for (const char* host : {"%", "localhost"}) banco.conn().execute("DROP USER '" + conta_ + "'@'" + host + "'");
  }
  db::ConnectParams params(const std::string& senha) const {
    auto p = testing_support::testServer();
    p.user = conta_;
    p.password = senha;
    // Without a socket and with a numeric host the client connects over TCP, to the same address
    // the ini section holds.
    p.unixSocket.clear();
    p.host = "127.0.0.1";
    return p;
  }
  std::string senhaNoArquivo(int n) const {
    // The file is opened anew on each call, so it shows what the screen last wrote; the "D" call
    // gives back the plain text the tests compare.
    return lib::CodificaTexto("D", ini::IniFile(ini()).readString(app::SecaoFilial(n), "Senha"));
  }
  // The cut keeps the name within MySQL's limit of 32 characters for user names.
  const std::string conta_ = testing_support::uniqueDatabaseName("sp").substr(0, 30);
};

TEST_F(ServerPassword, ChecksInOrderThenChangesTheAccountAndTheSectionInUse) {
  TF_SenhaMySQL tela(dm);
  bool reiniciado = false;
  tela.Reinicia = [&] { reiniciado = true; };
  tela.show();
  EXPECT_TRUE(tela.EditSenhaAtual->isEnabled());
  // Each case passes the checks before its own: "Nova-12" has seven characters but is repeated
  // correctly, and "Nova-1235" differs from a new password that is long enough.
  struct Case {
    const char *atual, *nova, *repetida, *mensagem;
    QLineEdit* foco;
  } cases[] = {
      {"errada", "Nova-1234", "Nova-1234", "A Senha atual esta errada.", tela.EditSenhaAtual},
      {"Antiga-123", "Nova-12", "Nova-12", "A Nova senha deve ter no minimo 8 digitos.", tela.EditNovaSenha},
      {"Antiga-123", "Nova-1234", "Nova-1235", "A Nova senha esta diferente da digitada no campo repetir.",
       tela.EditNovaSenhaRepetir},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mensagem);
    ui.clear();
    tela.EditSenhaAtual->setText(c.atual);
    tela.EditNovaSenha->setText(c.nova);
    tela.EditNovaSenhaRepetir->setText(c.repetida);
    tela.BotaoSalvar->click();
    EXPECT_EQ(ui.lastText(), c.mensagem);
    EXPECT_EQ(ui.boxes().back().box.icon, ui::Icon::Error);
    // Without an active window Qt reports no focus widget, which is accepted as well.
    EXPECT_EQ(QApplication::focusWidget() == c.foco || !QApplication::focusWidget(), true);
    EXPECT_FALSE(reiniciado);
  }
  EXPECT_EQ(senhaNoArquivo(2), "Antiga-123");

  // Eight characters are enough.
  ui.clear();
  tela.EditSenhaAtual->setText("Antiga-123");
  tela.EditNovaSenha->setText("Nova-123");
  tela.EditNovaSenhaRepetir->setText("Nova-123");
  tela.BotaoSalvar->click();
  EXPECT_EQ(ui.lastText(), "Senha alterada com sucesso o sistema sera reiniciado.");
  EXPECT_TRUE(reiniciado);
  EXPECT_EQ(senhaNoArquivo(2), "Nova-123");
  EXPECT_EQ(senhaNoArquivo(1), "");  // the other branch keeps its own
  // Only a new login shows which password the server accepts, since an open session survives the
  // change.
  db::Connection nova;
  EXPECT_NO_THROW(nova.connect(params("Nova-123")));
  db::Connection antiga;
  EXPECT_THROW(antiga.connect(params("Antiga-123")), db::Error);
}

TEST_F(ServerPassword, EmptyCurrentPasswordDisablesItsEditAndAFailureIsReported) {
  dm.ZConnection1.disconnect();
  banco.conn().execute("ALTER USER '" + conta_ + "'@'%' IDENTIFIED BY ''");
  dm.ZConnection1.connect(params(""));
  TF_SenhaMySQL tela(dm);
  bool reiniciado = false;
  tela.Reinicia = [&] { reiniciado = true; };
  tela.show();
  // There is no current password to type, so the save below leaves this edit empty.
  EXPECT_FALSE(tela.EditSenhaAtual->isEnabled());
  EXPECT_FALSE(tela.Label5->isEnabled());
  // Without the right to change accounts the change fails with its box; the file stays.
  for (const char* host : {"%", "localhost"})
    banco.conn().execute("REVOKE CREATE USER ON *.* FROM '" + conta_ + "'@'" + host + "'");
  // MySQL applies changed global rights to new sessions only, so the revoke needs a reconnect to
  // take effect.
  dm.ZConnection1.disconnect();
  dm.ZConnection1.connect(params(""));
  tela.EditNovaSenha->setText("Outra-999");
  tela.EditNovaSenhaRepetir->setText("Outra-999");
  tela.BotaoSalvar->click();
  EXPECT_TRUE(boxStartsWith("Ação: Tentativa de alterar senha do servidor MySQL.")) << ui.lastText();
  EXPECT_FALSE(reiniciado);
  EXPECT_EQ(senhaNoArquivo(2), "Antiga-123");
}

}  // namespace
