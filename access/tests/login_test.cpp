/*
 * Drives both login screens, the first start and the repeated login through real key presses and
 * clicks, then checks the logged user and role, the messages shown and how often the program was
 * asked to end. A fake fingerprint reader and a counter in place of the real shutdown let every
 * path run inside the test process. Screens opened with show() are driven directly; those opened
 * modally by the login functions are driven by an action scheduled beforehand.
 */
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "BaseAcesso.h"
#include "access/FLogin.h"
#include "access/FLoginBio.h"
#include "access/LoginSistema.h"
#include "screens/TelaComum.h"
#include "platform/devices/fake_fingerprint.h"

namespace {

class Login : public BaseAcesso {
 protected:
  void SetUp() override {
    BaseAcesso::SetUp();
    // Ending the program only adds to a counter here, so a test can check that it was asked for
    // exactly once, or not at all.
    acesso::EncerraAplicacao() = [this] { ++encerrou_; };
    devices::setFingerprintReader(&leitor_);
  }
  void TearDown() override {
    // The reader was registered by pointer to a member of this fixture, so it is withdrawn before
    // the fixture is destroyed.
    devices::setFingerprintReader(nullptr);
    BaseAcesso::TearDown();
  }
  // Types name and password as a user would and confirms.
  void entra(TF_Login* t, const QString& nome, const QString& senha) {
    // The fields are cleared first because a refused login leaves its text in them, and a second
    // attempt would be typed after it.
    t->EditLogin->clear();
    t->EditSenha->clear();
    QTest::keyClicks(t->EditLogin, nome);
    QTest::keyClicks(t->EditSenha, senha);
    t->BotaoConfirma->click();
  }
  int encerrou_ = 0;
  devices::FakeFingerprintReader leitor_;
};

TEST_F(Login, TypedLoginCases) {
  const auto ana = addUser("ANA", "Senha Certa");
  addUser("BETO", "beto123", 2, false);  // inactive
  addUser("DEDO", std::nullopt);         // fingerprint only
  addUser("DUPLO", "primeira", 1, false);
  // Two users share one name, and the password decides which of them is meant: "segunda" logs in
  // the active one, while "primeira" finds the inactive one and gets its message.
  const auto duplo = addUser("DUPLO", "segunda", 2);

  struct Caso {
    const char* nome;
    const char* senha;
    const char* mensagem;  // nullptr: logs in
    std::int64_t usuario;
    int papel;
  };
  // An inactive user learns of it only with the right password; with a wrong one BETO gets the
  // same message as an unknown name. Passwords are case sensitive, and DEDO, whose password is
  // NULL, is not let in by an empty one.
  const Caso casos[] = {
      {"ANA", "Senha Certa", nullptr, ana, 2},
      {"ana", "Senha Certa", nullptr, ana, 2},  // the edit upper-cases the name
      {"ANA", "senha certa", "Login e ou Senha invalido(s).", 0, 0},
      {"ANA", "", "Login e ou Senha invalido(s).", 0, 0},
      {"BETO", "beto123", "Usuario desativado no cadastro de usuarios.", 0, 0},
      {"BETO", "errada", "Login e ou Senha invalido(s).", 0, 0},
      {"DEDO", "", "Login e ou Senha invalido(s).", 0, 0},
      {"NINGUEM", "x", "Login e ou Senha invalido(s).", 0, 0},
      {"DUPLO", "segunda", nullptr, duplo, 2},
      {"DUPLO", "primeira", "Usuario desativado no cadastro de usuarios.", 0, 0},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.nome) + "/" + k.senha);
    UsuarioLogado = PapelLogado = 0;
    s_.clear();
    // QPointer turns null if the screen deletes itself on closing, which is why the checks below
    // accept either a null pointer or a hidden screen.
    QPointer<TF_Login> t = new TF_Login(c());
    t->show();
    entra(t, k.nome, k.senha);
    if (k.mensagem) {
      ASSERT_EQ(s_.boxes().size(), 1u);
      EXPECT_EQ(s_.boxes()[0].box.text, k.mensagem);
      EXPECT_EQ(s_.boxes()[0].box.caption, "Atenção");
      EXPECT_EQ(s_.boxes()[0].box.icon, ui::Icon::Error);
      // After a refusal the screen stays open with both fields as typed, so the user can correct
      // them.
      ASSERT_TRUE(t && t->isVisible());
      EXPECT_EQ(t->EditLogin->text(), QString(k.nome).toUpper());
      EXPECT_EQ(t->EditSenha->text(), k.senha);
      EXPECT_EQ(UsuarioLogado, 0);
      EXPECT_EQ(PapelLogado, 0);
      t->close();
      EXPECT_EQ(encerrou_, 1);  // closed without a login
      // The counter is shared by all the cases of the loop, so it goes back to zero for the next
      // one.
      encerrou_ = 0;
    } else {
      EXPECT_TRUE(s_.boxes().empty());
      EXPECT_EQ(UsuarioLogado, k.usuario);
      EXPECT_EQ(PapelLogado, k.papel);
      EXPECT_TRUE(!t || !t->isVisible());
      EXPECT_EQ(encerrou_, 0);
    }
    // Lets events still posted for the closed screen run before the next case opens another.
    QApplication::processEvents();
  }
}

TEST_F(Login, LegacyPlainPasswordIsReplacedByItsHashAtFirstLogin) {
  // The last argument stores the password as plain text, the way an old row would hold it.
  const auto velho = addUser("VELHO", "1234", 2, true, true);
  ASSERT_EQ(senhaDe(velho), "1234");
  QPointer<TF_Login> t = new TF_Login(c());
  t->show();
  entra(t, "VELHO", "9999");
  EXPECT_EQ(senhaDe(velho), "1234");  // a failed attempt changes nothing
  entra(t, "VELHO", "1234");
  EXPECT_EQ(UsuarioLogado, velho);
  const std::string agora = senhaDe(velho);
  // The successful login replaced the plain text with a hash that still matches the same password.
  EXPECT_TRUE(acesso::IsSenhaHash(agora));
  EXPECT_TRUE(acesso::VerificaSenha("1234", agora).confere);
  // The hash keeps working on the next login.
  UsuarioLogado = PapelLogado = 0;
  QPointer<TF_Login> t2 = new TF_Login(c());
  t2->show();
  entra(t2, "VELHO", "1234");
  EXPECT_EQ(UsuarioLogado, velho);
  // The stored value is the same after the second login, so a password already hashed is not
  // hashed again.
  EXPECT_EQ(senhaDe(velho), agora);
}

TEST_F(Login, KeysAndDatabaseError) {
  QPointer<TF_Login> t = new TF_Login(c());
  t->show();
  // Alt+F4 is caught by the screen, which shows a message and stays open instead of closing.
  QTest::keyClick(t->EditLogin, Qt::Key_F4, Qt::AltModifier);
  ASSERT_EQ(s_.boxes().size(), 1u);
  EXPECT_EQ(s_.boxes()[0].box.text, "Tecla bloqueada.");
  EXPECT_EQ(s_.boxes()[0].box.caption, "Informação do Sistema");
  EXPECT_TRUE(t->isVisible());
  t->EditLogin->setFocus();
  QTest::keyClick(t->EditLogin, Qt::Key_Return);
  EXPECT_EQ(t->focusWidget(), t->EditSenha);
  EXPECT_EQ(encerrou_, 0);
  // Esc closes the screen without a login, and that counts as ending the program.
  QTest::keyClick(t->EditSenha, Qt::Key_Escape);
  EXPECT_TRUE(!t || !t->isVisible());
  EXPECT_EQ(encerrou_, 1);

  encerrou_ = 0;
  s_.clear();
  // Without its table the user query fails. Unlike a wrong password, that error closes the screen
  // and ends the program, since no login could succeed.
  c().execute("DROP TABLE tusuario");
  QPointer<TF_Login> t2 = new TF_Login(c());
  t2->show();
  entra(t2, "ANA", "x");
  ASSERT_EQ(s_.boxes().size(), 1u);
  EXPECT_TRUE(s_.boxes()[0].box.text.starts_with("Ação: Tentativa de login.\n\nErro: "));
  EXPECT_EQ(s_.boxes()[0].box.caption, "Mensagem do sistema");
  EXPECT_EQ(encerrou_, 1);
  EXPECT_TRUE(!t2 || !t2->isVisible());
}

// A login by keyboard alone, on both login screens: Enter walks from the name to the
// password and confirms there, F12 confirms from anywhere, F11 cancels.
TEST_F(Login, KeyboardAloneLogsIn) {
  const auto ana = addUser("ANA", "Senha Certa");
  // Takes the dialog and its two fields separately because the two login screens are different
  // classes; the same key sequence then serves both.
  const auto porTeclado = [&](QDialog* t, QLineEdit* login, QLineEdit* senha, bool comF12) {
    SCOPED_TRACE(t->metaObject()->className());
    QPointer<QDialog> vivo = t;
    t->show();
    UsuarioLogado = PapelLogado = 0;
    login->setFocus();
    QTest::keyClicks(login, "ana");
    QTest::keyClick(login, Qt::Key_Return);
    EXPECT_EQ(t->focusWidget(), senha);
    QTest::keyClicks(senha, "Senha Certa");
    // F12 is sent to the name field although the password was typed last, so the key must work
    // without depending on which field receives it.
    if (comF12) QTest::keyClick(login, Qt::Key_F12);  // from the name field, too
    else QTest::keyClick(senha, Qt::Key_Return);
    EXPECT_EQ(UsuarioLogado, ana);
    EXPECT_EQ(PapelLogado, 2);
    EXPECT_TRUE(!vivo || !vivo->isVisible());
    EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
  };
  for (bool comF12 : {false, true}) {
    auto* t = new TF_Login(c());
    porTeclado(t, t->EditLogin, t->EditSenha, comF12);
    auto* b = new TF_LoginBio(c(), "");
    porTeclado(b, b->EditLogin, b->EditSenha, comF12);
  }
  // Four logins ran, two screens with two ways to confirm, and none of them may count as ending
  // the program.
  EXPECT_EQ(encerrou_, 0);
  QPointer<TF_Login> t = new TF_Login(c());
  t->show();
  PapelLogado = 0;
  QTest::keyClick(t->EditLogin, Qt::Key_F11);
  EXPECT_TRUE(!t || !t->isVisible());
  EXPECT_EQ(encerrou_, 1);
}

// Runs `acao` on the modal screen that the next exec() opens.
void naTelaModal(std::function<void(QWidget*)> acao) {
  // Must be called before the function that opens the screen, because exec() blocks its caller.
  // The zero timer waits until that modal loop runs and then acts on the screen from inside it.
  // The action must close the screen, or exec() would not return.
  QTimer::singleShot(0, [acao] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    acao(w);
  });
}

TEST_F(Login, FirstStartAsksForANewAdminPasswordInsteadOfLoggingInUnchecked) {
  // The admin is seeded with the same factory password that LoginInicial receives below; that
  // match is what makes the start ask for a new one.
  acesso::SemeiaTabelasAcesso(c(), "fabrica", "");
  const auto admin = c().query("SELECT Controle, Papel FROM tusuario WHERE Nome = 'ADMIN'")[0];
  // Refused: the factory password again, a mismatch; then accepted.
  for (const char* txt : {"fabrica", "Xy7-secreta", "outra", "Xy7-secreta", "Xy7-secreta"}) s_.queueInput(txt);
  ASSERT_TRUE(acesso::LoginInicial(c(), "", "fabrica"));
  EXPECT_EQ(UsuarioLogado, admin["Controle"].asInt());
  EXPECT_EQ(PapelLogado, 1);
  // The factory password is refused at once, without asking for a confirmation: 1 input. The
  // mismatched pair takes 2 and the accepted pair 2 more, so 5 in all, with one message for each
  // of the two refusals.
  ASSERT_EQ(s_.inputs().size(), 5u);
  for (const auto& i : s_.inputs()) EXPECT_TRUE(i.password);
  ASSERT_EQ(s_.boxes().size(), 2u);
  EXPECT_NE(s_.boxes()[0].box.text.find("diferente da senha de fábrica"), std::string::npos);
  EXPECT_EQ(s_.boxes()[1].box.text, "As senhas digitadas não conferem, tente novamente.");
  // No message may repeat the password that was typed.
  for (const auto& b : s_.boxes()) EXPECT_EQ(b.box.text.find("Xy7-secreta"), std::string::npos);
  const std::string hash = senhaDe(admin["Controle"].asInt());
  EXPECT_TRUE(acesso::VerificaSenha("Xy7-secreta", hash).confere);
  EXPECT_FALSE(acesso::VerificaSenha("fabrica", hash).confere);

  // The next start shows the login screen, where the new password works.
  UsuarioLogado = PapelLogado = 0;
  s_.clear();
  QString tela;
  // The admin's password is no longer the factory one, so this start opens the normal login screen
  // and has to be answered through it.
  naTelaModal([&](QWidget* w) {
    tela = w->metaObject()->className();
    auto* t = static_cast<TF_Login*>(w);
    t->EditLogin->setText("ADMIN");
    t->EditSenha->setText("Xy7-secreta");
    t->BotaoConfirma->click();
  });
  ASSERT_TRUE(acesso::LoginInicial(c(), "", "fabrica"));
  EXPECT_EQ(tela, "TF_Login");
  EXPECT_EQ(PapelLogado, 1);
  EXPECT_TRUE(s_.inputs().empty());
}

TEST_F(Login, FirstStartCancelledEndsAndInactiveAdminIsNotLoggedIn) {
  acesso::SemeiaTabelasAcesso(c(), "fabrica", "");
  // A queued nullopt stands for the user cancelling the question.
  s_.queueInput(std::nullopt);
  EXPECT_FALSE(acesso::LoginInicial(c(), "", "fabrica"));
  EXPECT_EQ(encerrou_, 1);
  EXPECT_EQ(PapelLogado, 0);
  // Cancelling leaves the factory password in place and logs nobody in.
  EXPECT_TRUE(acesso::VerificaSenha("fabrica", senhaDe(c().query("SELECT Controle FROM tusuario WHERE Nome='ADMIN'")[0]["Controle"].asInt())).confere);

  encerrou_ = 0;
  s_.clear();
  // The password is still the factory one, but an inactive admin is not offered the change: the
  // start falls back to the login screen, with no question asked.
  c().execute("UPDATE tusuario SET Ativo = 'N' WHERE Nome = 'ADMIN'");
  QString tela;
  naTelaModal([&](QWidget* w) {
    tela = w->metaObject()->className();
    static_cast<TF_Login*>(w)->BotaoCancela->click();
  });
  EXPECT_FALSE(acesso::LoginInicial(c(), "", "fabrica"));
  EXPECT_EQ(tela, "TF_Login");
  EXPECT_TRUE(s_.inputs().empty());
  EXPECT_EQ(encerrou_, 1);
}

TEST_F(Login, StartUpAndRepeatedLoginChooseTheScreenByReader) {
  addUser("ANA", "a1");
  struct Caso {
    const char* leitor;
    bool servico;
    const char* tela;
  };
  // With no reader configured the plain screen opens even if the service is up. The second and
  // third rows differ in the service alone, so that reader needs it, while the reader of the last
  // row gets the fingerprint screen without it.
  const Caso casos[] = {
      {"", true, "TF_Login"},
      {"DigitalPersona", false, "TF_Login"},
      {"DigitalPersona", true, "TF_LoginBio"},
      {"IDBio", false, "TF_LoginBio"},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.leitor) + (k.servico ? " com servico" : " sem servico"));
    leitor_.setServiceAvailable(k.servico);
    UsuarioLogado = PapelLogado = 0;
    QString tela;
    naTelaModal([&](QWidget* w) {
      tela = w->metaObject()->className();
      // The fields are found by object name, since the screen may be of either class.
      w->findChild<QLineEdit*>("EditLogin")->setText("ANA");
      w->findChild<QLineEdit*>("EditSenha")->setText("a1");
      w->findChild<QPushButton*>("BotaoConfirma")->click();
    });
    EXPECT_TRUE(acesso::LoginInicial(c(), k.leitor, "nao e esta"));
    EXPECT_EQ(tela, k.tela);
    EXPECT_EQ(PapelLogado, 2);
  }
  // Repeated login: the reader service alone decides; Esc then ends the program.
  for (bool servico : {false, true}) {
    leitor_.setServiceAvailable(servico);
    encerrou_ = 0;
    PapelLogado = 2;
    QString tela;
    naTelaModal([&](QWidget* w) {
      tela = w->metaObject()->className();
      // The role was 2 before the call and is already 0 when the screen appears, so nobody stays
      // logged while it waits.
      EXPECT_EQ(PapelLogado, 0);
      QTest::keyClick(w->findChild<QLineEdit*>("EditLogin"), Qt::Key_Escape);
    });
    // Giving up the repeated login does not bring the earlier role back: it stays 0 and the
    // program is asked to end.
    EXPECT_FALSE(acesso::NovoLogin(c(), "", nullptr));
    EXPECT_EQ(tela, servico ? "TF_LoginBio" : "TF_Login");
    EXPECT_EQ(encerrou_, 1);
    EXPECT_EQ(PapelLogado, 0);
  }
}

}  // namespace
