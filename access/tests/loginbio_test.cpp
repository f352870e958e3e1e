/*
 * Drives the login window with a fake fingerprint reader and checks which input groups appear, who
 * ends up logged in and when closing ends the program. The fixture installs the reader and swaps
 * the end-of-application hook for a counter. A test enrols users, opens the window and places a
 * finger, then either polls the DigitalPersona control itself or waits for the timer and
 * background worker of the IDBio route. Results are read from the recorded message boxes, the
 * label and the globals UsuarioLogado and PapelLogado. No worker may still be running when the
 * reader is taken away.
 */
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "BaseAcesso.h"
#include "access/ControlesDigital.h"
#include "access/FLoginBio.h"
#include "access/Login.h"
#include "screens/TelaComum.h"
#include "platform/devices/fake_fingerprint.h"

namespace {

using devices::FakeFingerprintReader;

class LoginBio : public BaseAcesso {
 protected:
  void SetUp() override {
    BaseAcesso::SetUp();
    // Counts instead of quitting, so the test process survives a cancelled login and can check
    // that the end was requested.
    acesso::EncerraAplicacao() = [this] { ++encerrou_; };
    devices::setFingerprintReader(&leitor_);
    setConfig("LoginDigitadoDisponivel", "SIM");
    setConfig("LoginBiometricoDisponivel", "SIM");
  }
  void TearDown() override {
    // A worker may still be using leitor_, so the reader stays installed until the count reaches
    // 0. The wait's own result is dropped because the next line reports a timeout.
    QTest::qWaitFor([&] { return TF_LoginBio::workersRunning() == 0; }, 5000);
    EXPECT_EQ(TF_LoginBio::workersRunning(), 0);
    QApplication::processEvents();
    devices::setFingerprintReader(nullptr);
    BaseAcesso::TearDown();
  }
  // Writes the template to BiometriaDigital, the column the DigitalPersona route compares. With
  // senha left out, the user can be reached by finger only.
  std::int64_t addDigital(const std::string& nome, const std::string& dedo, int papel = 2, bool ativo = true,
                          std::optional<std::string> senha = std::nullopt) {
    auto id = addUser(nome, senha, papel, ativo);
    c().execute("UPDATE tusuario SET BiometriaDedo = 3, BiometriaDigital = :pB WHERE Controle = :pC",
                {{"pB", acesso::BlocoDigital(FakeFingerprintReader::templateOf(dedo, 700))}, {"pC", id}});
    return id;
  }
  // Fills only BiometriaDigitalIDBio. Such a user does not count as enrolled for DigitalPersona
  // and can type a password without the special grant.
  std::int64_t addIDBio(const std::string& nome, const std::string& dedo, std::optional<std::string> senha = std::nullopt) {
    auto id = addUser(nome, senha);
    c().execute("UPDATE tusuario SET BiometriaDedo = 0, BiometriaDigitalIDBio = :pB WHERE Controle = :pC",
                {{"pB", acesso::TextoIDBio(FakeFingerprintReader::templateOf(dedo))}, {"pC", id}});
    return id;
  }
  // Callers keep the result in a QPointer, because the window may already be destroyed after it
  // closes and the pointer then reads as null.
  TF_LoginBio* abre(const std::string& leitor) {
    auto* t = new TF_LoginBio(c(), leitor);
    t->show();
    return t;
  }
  int encerrou_ = 0;
  FakeFingerprintReader leitor_;
};

TEST_F(LoginBio, GroupsFollowTheSettingsAndCaptionNamesTheReader) {
  struct Caso {
    const char* digitado;
    const char* biometrico;
    bool bio;
    int topoBio;
    bool dig;
    int topoDig;
  };
  // A group left alone on the window moves: with SIM/NAO the typed group goes up from 84 to 45,
  // and with NAO/SIM the fingerprint group goes down from 8 to 60. The position of a hidden group
  // is not compared.
  const Caso casos[] = {
      {"SIM", "SIM", true, 8, true, 84},
      {"SIM", "NAO", false, 8, true, 45},
      {"NAO", "SIM", true, 60, false, 84},
      {"NAO", "NAO", false, 8, false, 84},
      {"", "SIM", true, 8, true, 84},  // any other pair: as designed
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(std::string(k.digitado) + "/" + k.biometrico);
    setConfig("LoginDigitadoDisponivel", k.digitado);
    setConfig("LoginBiometricoDisponivel", k.biometrico);
    QPointer<TF_LoginBio> t = abre("IDBio");
    EXPECT_EQ(t->GBBiometrico->isVisible(), k.bio);
    EXPECT_EQ(t->GBDigitado->isVisible(), k.dig);
    if (k.bio) {
      EXPECT_EQ(t->GBBiometrico->y(), k.topoBio);
    }
    if (k.dig) {
      EXPECT_EQ(t->GBDigitado->y(), k.topoDig);
    }
    EXPECT_EQ(t->windowTitle(), "Login [IDBio]");
    EXPECT_TRUE(t->TimerIDBio->isActive());
    // With a role set, closing counts as a finished login and encerrou_ stays 0. Without this, the
    // check for exactly 1 after the loop would also count these closes.
    PapelLogado = 1;  // close without ending
    t->close();
    PapelLogado = 0;
    QApplication::processEvents();
  }
  // The settings left by the last case show both groups, so EditLogin can take the Escape key
  // below.
  QPointer<TF_LoginBio> t = abre("DigitalPersona");
  EXPECT_EQ(t->windowTitle(), "Login [DigitalPersona]");
  EXPECT_TRUE(t->DPFPVerificationControl1->Active());
  EXPECT_FALSE(t->ImageIDBio->isVisible());
  EXPECT_FALSE(t->TimerIDBio->isActive());
  QTest::keyClick(t->EditLogin, Qt::Key_Escape);  // Cancel without a login ends the program
  EXPECT_EQ(encerrou_, 1);
  // With no reader kind, neither the control nor the timer starts and the title has no bracketed
  // suffix.
  QPointer<TF_LoginBio> semLeitor = abre("");
  EXPECT_EQ(semLeitor->windowTitle(), "Login");
  EXPECT_FALSE(semLeitor->DPFPVerificationControl1->Active());
  EXPECT_FALSE(semLeitor->TimerIDBio->isActive());
  semLeitor->close();
}

TEST_F(LoginBio, DigitalPersonaFingerLogsInTheFirstMatchingActiveUser) {
  addDigital("INATIVA", "dedo-x", 2, false);
  const auto ana = addDigital("ANA", "dedo-a", 1);
  addDigital("GEMEA", "dedo-a", 2);  // same finger, read after ANA
  QPointer<TF_LoginBio> t = abre("DigitalPersona");

  leitor_.placeFinger("dedo-x");  // only an inactive user has it
  // poll() delivers its result before it returns, so the checks follow directly without waiting.
  t->DPFPVerificationControl1->poll();
  ASSERT_EQ(s_.boxes().size(), 1u);
  EXPECT_EQ(s_.boxes()[0].box.text, "Digital não localizada no cadastro.");
  EXPECT_EQ(s_.boxes()[0].box.caption, "Atenção");
  EXPECT_EQ(t->LabelBiometrico->text(), "Não Encontrado");
  // A miss leaves the reader active, which lets the same window accept the next finger.
  EXPECT_TRUE(t->DPFPVerificationControl1->Active());
  EXPECT_EQ(PapelLogado, 0);

  s_.clear();
  leitor_.placeFinger("dedo-a");
  t->DPFPVerificationControl1->poll();
  EXPECT_TRUE(s_.boxes().empty());
  EXPECT_EQ(t->LabelBiometrico->text(), "ANA");
  // ANA and GEMEA match equally well. The first one read wins, so the role must be 1 and not 2.
  EXPECT_EQ(UsuarioLogado, ana);
  EXPECT_EQ(PapelLogado, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !t || !t->isVisible(); }, 5000));  // closes after a moment
  EXPECT_EQ(encerrou_, 0);
}

TEST_F(LoginBio, WithoutEnrolledUsersTheFingerprintGroupGoesAway) {
  addIDBio("SOIDBIO", "dedo-i");  // an iDBio template is not a DigitalPersona one
  QPointer<TF_LoginBio> t = abre("DigitalPersona");
  leitor_.placeFinger("dedo-i");
  t->DPFPVerificationControl1->poll();
  ASSERT_EQ(s_.boxes().size(), 1u);
  EXPECT_EQ(s_.boxes()[0].box.text, "Não existe nenhum usuario com biometria digital cadastrada.");
  EXPECT_EQ(s_.boxes()[0].box.caption, "Mensagem do sistema");
  EXPECT_FALSE(t->GBBiometrico->isVisible());
  // This is the same position as in the SIM/NAO case: losing the fingerprint group at run time
  // lays the window out as if the setting had turned it off.
  EXPECT_EQ(t->GBDigitado->y(), 45);
  EXPECT_FALSE(t->DPFPVerificationControl1->Active());
  t->close();
  EXPECT_EQ(encerrou_, 1);
}

TEST_F(LoginBio, TypedLoginOfAFingerprintUserNeedsTheGrant) {
  // The function is only catalogued here. Role 2 has no grant row for it yet, so the first attempt
  // must be refused.
  c().execute("INSERT INTO tfuncao (Controle, Nome, Formulario) VALUES (5, 'Funcao Perm. Login Digitado Sempre', 'TF_LoginBio')");
  const auto dedo = addDigital("DEDO", "d1", 2, true, "s1");
  const auto chefe = addDigital("CHEFE", "d2", 1, true, "s2");
  const auto idbio = addIDBio("IDB", "d3", "s3");
  addUser("INATIVO", "s4", 2, false);
  auto digita = [&](TF_LoginBio* t, const char* n, const char* s) {
    t->EditLogin->setText(n);
    t->EditSenha->setText(s);
    t->BotaoConfirma->click();
  };
  QPointer<TF_LoginBio> t = abre("DigitalPersona");
  // The password is correct. The refusal comes from the stored DigitalPersona template, and both
  // fields are emptied.
  digita(t, "DEDO", "s1");
  ASSERT_EQ(s_.boxes().size(), 1u);
  EXPECT_EQ(s_.boxes()[0].box.text, "Login digitado não permitido, use a biometria.");
  EXPECT_EQ(s_.boxes()[0].box.caption, "Atenção");
  EXPECT_TRUE(t->EditLogin->text().isEmpty());
  EXPECT_TRUE(t->EditSenha->text().isEmpty());
  EXPECT_EQ(PapelLogado, 0);
  s_.clear();
  digita(t, "INATIVO", "s4");  // not told apart on this screen
  EXPECT_EQ(s_.lastText(), "Login e ou Senha invalido(s).");
  t->close();
  EXPECT_EQ(encerrou_, 1);

  // CHEFE passes although a finger is enrolled, because role 1 has full access. IDB passes because
  // an IDBio template does not trigger the rule.
  for (auto [nome, senha, esperado] : {std::tuple{"CHEFE", "s2", chefe}, {"IDB", "s3", idbio}}) {
    UsuarioLogado = PapelLogado = 0;
    s_.clear();
    QPointer<TF_LoginBio> u = abre("DigitalPersona");
    digita(u, nome, senha);
    EXPECT_TRUE(s_.boxes().empty()) << nome;
    EXPECT_EQ(UsuarioLogado, esperado);
  }
  // With the grant, the fingerprint user may type.
  c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, 5, 'S')");
  UsuarioLogado = PapelLogado = 0;
  QPointer<TF_LoginBio> v = abre("DigitalPersona");
  // The same name and password that were refused at the start now log in, since role 2 holds
  // function 5.
  digita(v, "DEDO", "s1");
  EXPECT_EQ(UsuarioLogado, dedo);
  EXPECT_EQ(PapelLogado, 2);
}

TEST_F(LoginBio, IDBioReaderIsPolledByAWorkerWithItsOwnConnection) {
  const auto bia = addIDBio("BIA", "dedo-b");
  QPointer<TF_LoginBio> t = abre("IDBio");
  ASSERT_TRUE(t->TimerIDBio->isActive());
  // No finger yet: the worker re-enables the timer, one worker at a time.
  EXPECT_TRUE(QTest::qWaitFor([&] { return leitor_.captures() >= 2; }, 5000));
  EXPECT_LE(TF_LoginBio::workersRunning(), 1);
  EXPECT_EQ(PapelLogado, 0);

  leitor_.placeFinger("dedo-estranho");
  QTest::qWaitFor([&] { return s_.boxes().size() == 1u; }, 5000);
  EXPECT_EQ(s_.boxes().size(), 1u);
  EXPECT_EQ(s_.boxes()[0].box.text, "Digital não localizada no cadastro.");
  // Unlike the DigitalPersona route, which writes "Não Encontrado", a miss here leaves the label
  // at its normal text.
  EXPECT_EQ(t->LabelBiometrico->text(), "Login biometrico");
  // Polling must go on after the box. Depending on the moment, either the timer is armed or a
  // worker is already capturing, so both states are accepted.
  EXPECT_TRUE(QTest::qWaitFor([&] { return t->TimerIDBio->isActive() || TF_LoginBio::workersRunning() > 0; }, 5000));

  leitor_.placeFinger("dedo-b");
  QTest::qWaitFor([&] { return UsuarioLogado == bia; }, 5000);
  EXPECT_EQ(UsuarioLogado, bia);
  EXPECT_EQ(PapelLogado, 2);
  EXPECT_EQ(t->LabelBiometrico->text(), "BIA");
  EXPECT_TRUE(QTest::qWaitFor([&] { return !t || !t->isVisible(); }, 5000));
  EXPECT_EQ(encerrou_, 0);
}

TEST_F(LoginBio, ReaderFailureIsShownAndEndsTheProgram) {
  addIDBio("BIA", "dedo-b");
  // The failure is armed before the window opens, because polling starts with the window and the
  // first capture must be the one that fails.
  leitor_.failNextCapture("leitor desconectado");
  QPointer<TF_LoginBio> t = abre("IDBio");
  QTest::qWaitFor([&] { return s_.boxes().size() == 1u; }, 5000);
  EXPECT_EQ(s_.boxes().size(), 1u);
  EXPECT_EQ(s_.boxes()[0].box.text,
            "Ação: Tentativa de login biometrico.\n\nErro: leitor desconectado\n\n"
            "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.");
  EXPECT_EQ(encerrou_, 1);
  EXPECT_TRUE(!t || !t->isVisible());
}

}  // namespace
