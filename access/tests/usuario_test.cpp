/*
 * Drives the user registry screen through its widgets, with a test database and a fake fingerprint
 * reader, and checks both what the screen shows and what the tusuario rows then hold. The fixture
 * seeds a logged-in administrator and a support user; a test opens the screen, fills fields,
 * clicks, and reads the message boxes recorded in s_. Answers to questions are queued before the
 * click that asks them. Work inside a modal dialog is posted before the click that opens it, since
 * that click returns only when the dialog ends.
 */
#include <QApplication>
#include <QHeaderView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "BaseAcesso.h"
#include "TabelasTeste.h"
#include "access/ControlesDigital.h"
#include "access/FBioDigitalIDBio.h"
#include "access/FBiometriaDigital.h"
#include "access/FLoginBio.h"
#include "access/FUsuario.h"
#include "access/Login.h"
#include "screens/TelaComum.h"
#include "platform/devices/fake_fingerprint.h"

namespace {

using devices::FakeFingerprintReader;

// Schedules acao for the modal dialog that the next click opens. The zero timer fires only once an
// event loop runs, and that loop is the dialog's own, so activeModalWidget() is then the new
// dialog. Call it before the click: afterwards is too late, because the click blocks until the
// dialog closes.
void naTelaModal(std::function<void(QWidget*)> acao) {
  // acao is captured by copy because this function returns before the timer fires. What acao
  // itself holds by reference stays alive in the test, which is then blocked in the click.
  QTimer::singleShot(0, [acao] {
    QWidget* w = QApplication::activeModalWidget();
    // The assertion returns from this lambda only: without a dialog a failure is recorded, acao is
    // skipped and the test goes on.
    ASSERT_NE(w, nullptr);
    acao(w);
  });
}

class Usuario : public BaseAcesso {
 protected:
  void SetUp() override {
    BaseAcesso::SetUp();
    // Only role 3 is added here. The tests also rely on roles 1 and 2, which have to exist once
    // the base SetUp has run, so that call comes first.
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (3, 'VORLEN', 'S')");
    admin_ = addUser("ADMIN", "admin1", 1);
    suporte_ = addUser("VORLEN", "sup", 3);
    // The administrator is the logged-in user by default; a test that needs a restricted role
    // overwrites both values after this.
    UsuarioLogado = static_cast<int>(admin_);
    PapelLogado = 1;
    // The reader is registered by address, so TearDown unregisters it before leitor_ is destroyed
    // with the fixture.
    devices::setFingerprintReader(&leitor_);
    // Code that calls this hook gets an empty function, so the test process goes on running.
    acesso::EncerraAplicacao() = [] {};
  }
  void TearDown() override {
    // A worker may still be using leitor_, so the count must reach zero before the reader is
    // unregistered. The wait processes events and gives up after 5000 ms; the next line turns a
    // timeout into a failure.
    QTest::qWaitFor([&] { return TF_BioDigitalIDBio::workersRunning() == 0; }, 5000);
    EXPECT_EQ(TF_BioDigitalIDBio::workersRunning(), 0);
    // Delivers what is still queued before the reader and the base fixture are taken down.
    QApplication::processEvents();
    devices::setFingerprintReader(nullptr);
    BaseAcesso::TearDown();
  }
  // Nothing here deletes the screen. The tests hold it in a QPointer, which turns null if the
  // widget is destroyed when it closes. leitor names the reader kind and stays empty in the tests
  // that use no fingerprint.
  TF_Usuario* abre(const std::string& leitor = "") {
    auto* t = new TF_Usuario(c(), leitor);
    t->show();
    return t;
  }
  // Selects the grid row of a user by name.
  void seleciona(TF_Usuario* t, const QString& nome) {
    // Finds the row by the name in column 1, since row positions shift as users are added or
    // renamed.
    for (int i = 0; i < t->DBGrid1->rowCount(); ++i)
      if (t->DBGrid1->item(i, 1)->text() == nome) {
        t->DBGrid1->selectRow(i);
        return;
      }
    // FAIL() returns from this helper only, so after an unknown name the test goes on with the
    // previous selection.
    FAIL() << nome.toStdString();
  }
  void preenche(TF_Usuario* t, const QString& nome, const QString& senha, const QString& papel) {
    t->EditNome->setText(nome);
    t->EditSenha->setText(senha);
    // A text that is not in the list gives index -1, which deselects the combo without an error,
    // so papel must equal an item's text exactly.
    t->DBPapel->setCurrentIndex(t->DBPapel->findText(papel));
  }
  // The name must exist: the first result row is taken without a check for an empty result.
  db::Row linha(const std::string& nome) {
    return c().query("SELECT * FROM tusuario WHERE Nome = :pN", {{"pN", nome}})[0];
  }
  std::int64_t admin_ = 0, suporte_ = 0;
  FakeFingerprintReader leitor_;
};

// One screen goes through listing, filtering and viewing, so each block starts from the state the
// previous one left.
TEST_F(Usuario, ListFilterAndButtonsByState) {
  // The final false makes this user inactive, which greys its row and leaves CheckBoxAtivo
  // unchecked further down.
  addUser("BETO", "b", 2, false);
  QPointer<TF_Usuario> t = abre();
  EXPECT_EQ(t->windowTitle(), "Cadastro de Usuarios");
  EXPECT_EQ(t->PanelStatus->text(), "STATUS:  Navegando");
  ASSERT_EQ(t->DBGrid1->rowCount(), 3);
  EXPECT_EQ(t->DBGrid1->item(0, 1)->text(), "ADMIN");  // ordered by name
  EXPECT_EQ(t->DBGrid1->item(1, 1)->text(), "BETO");
  EXPECT_EQ(t->DBGrid1->item(1, 3)->text(), "BALCAO");
  EXPECT_EQ(t->DBGrid1->item(0, 5)->text(), "S");
  EXPECT_EQ(t->DBGrid1->item(1, 0)->background().color(), QColor(0xC8, 0xC8, 0xC8));  // inactive
  EXPECT_NE(t->DBGrid1->item(0, 0)->background().color(), QColor(0xC8, 0xC8, 0xC8));
  EXPECT_EQ(t->LabelRegistros->text(), "3 Registros encontrados.");
  for (auto* b : {t->BotaoInserir, t->BotaoAlterar, t->BotaoExcluir, t->BotaoVisualizar, t->BotaoImprimir,
                  t->BotaoExportar, t->BotaoSair})
    EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
  EXPECT_FALSE(t->BotaoSalvar->isVisible());

  QTest::keyClicks(t->EditCriterioRapido, "bet");  // upper-cased, re-queried on each key
  EXPECT_EQ(t->EditCriterioRapido->text(), "BET");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  // The text "BET" now filters the role column, where nothing matches. With no row there is no
  // record to alter, so that button hides while inserting stays possible.
  t->ComboBoxCampos->setCurrentText("Papel");
  EXPECT_EQ(t->DBGrid1->rowCount(), 0);
  EXPECT_FALSE(t->BotaoAlterar->isVisible());
  EXPECT_TRUE(t->BotaoInserir->isVisible());
  // Part of a role name is enough: "BALC" finds the one user whose role is BALCAO.
  t->EditCriterioRapido->setText("BALC");
  EXPECT_EQ(t->DBGrid1->rowCount(), 1);
  // The quotes must be matched as plain text. Read as SQL, the condition would hold for all rows
  // and the grid would show 3 instead of 0.
  t->EditCriterioRapido->setText("x' OR '1'='1");
  EXPECT_EQ(t->DBGrid1->rowCount(), 0);
  t->EditCriterioRapido->clear();
  EXPECT_EQ(t->DBGrid1->rowCount(), 3);

  seleciona(t, "BETO");
  // The same button opens the view and leaves it, hence the caption change; the disabled panel
  // lets the fields be read but not edited.
  t->BotaoVisualizar->click();
  EXPECT_EQ(t->Estado(), "Visualizando");
  EXPECT_EQ(t->BotaoVisualizar->text(), "&Voltar");
  EXPECT_FALSE(t->PanelPrincipal->isEnabled());
  EXPECT_EQ(t->EditNome->text(), "BETO");
  EXPECT_TRUE(t->EditSenha->text().isEmpty());  // a stored password is never shown
  EXPECT_FALSE(t->CheckBoxAtivo->isChecked());
  EXPECT_FALSE(t->BotaoInserir->isVisible());
  QTest::keyClick(t->EditCriterioRapido, Qt::Key_Escape);  // Esc while viewing: back
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_EQ(t->PageControl->currentWidget(), t->PaginaGrid);
  t->close();
}

// The registry's list shows its texts whole, the last column taking the width left.
TEST_F(Usuario, ListColumnsShowTheirTexts) {
  // A name far wider than its column title, so the width has to follow the content as well as the
  // header.
  addUser("UM NOME DE USUARIO BEM COMPRIDO PARA A COLUNA", "x");
  QPointer<TF_Usuario> t = abre();
  int ocupada = 0;
  for (int j = 0; j < t->DBGrid1->columnCount(); ++j)
    if (!t->DBGrid1->isColumnHidden(j)) ocupada += t->DBGrid1->columnWidth(j);
  // The visible widths must at least fill the viewport: equal when the last column takes up the
  // rest, larger when the texts need scrolling.
  EXPECT_GE(ocupada, t->DBGrid1->viewport()->width());
  const QFontMetrics fm(t->DBGrid1->font());
  // Stops before the last column, whose width comes from the space left and not from its text.
  for (int j = 0; j + 1 < t->DBGrid1->columnCount(); ++j) {
    EXPECT_GE(t->DBGrid1->columnWidth(j), t->DBGrid1->horizontalHeader()->sectionSizeHint(j)) << j;
    // The width must be strictly greater than the text's advance, because a cell needs some margin
    // around its text.
    for (int i = 0; i < t->DBGrid1->rowCount(); ++i)
      EXPECT_GT(t->DBGrid1->columnWidth(j), fm.horizontalAdvance(t->DBGrid1->item(i, j)->text()))
          << t->DBGrid1->item(i, j)->text().toStdString();
  }
  t->close();
}

TEST_F(Usuario, InsertValidatesInOrderAndStoresOnlyAHash) {
  addUser("BETO", "b");
  QPointer<TF_Usuario> t = abre();
  t->BotaoInserir->click();
  EXPECT_EQ(t->Estado(), "Inserindo");
  EXPECT_TRUE(t->BotaoSalvar->isVisible());
  EXPECT_FALSE(t->BotaoInserir->isVisible());
  EXPECT_TRUE(t->CheckBoxAtivo->isChecked());
  struct Caso {
    const char* controle;
    const char* nome;
    const char* senha;
    const char* papel;
    const char* mensagem;
  };
  // Each row breaks one rule and keeps the other fields valid, so a single box is expected.
  // Controle 1 is already taken, "AN" has two letters where three are the minimum, and the empty
  // papel means no role was chosen.
  const Caso casos[] = {
      {"", "", "x", "BALCAO", "Nome inválido, tente novamente."},
      {"1", "ANA", "x", "BALCAO",
       "Já existe um Usuario cadastrado com este Controle, digite outro controle ou deixe em branco para que o "
       "Sistema defina um para você."},
      {"", "AN", "x", "BALCAO", "Nome deve conter entre 3 e 50 digitos."},
      {"", "BETO", "x", "BALCAO", "Já existe um usuario cadastrado exatamente com este Nome."},
      {"", "ANA", "", "BALCAO", "Senha inválida, tente novamente."},
      {"", "ANA", "x", "", "Papel inválido, tente novamente."},
  };
  // A refusal leaves the screen inserting, so the same open record serves all the cases. Clearing
  // s_ makes the size check count this case's box alone.
  for (const auto& k : casos) {
    s_.clear();
    t->EditControle->setText(k.controle);
    preenche(t, k.nome, k.senha, k.papel);
    t->BotaoSalvar->click();
    ASSERT_EQ(s_.boxes().size(), 1u) << k.mensagem;
    EXPECT_EQ(s_.boxes()[0].box.text, k.mensagem);
    EXPECT_EQ(s_.boxes()[0].box.icon, ui::Icon::Error);
    EXPECT_EQ(t->Estado(), "Inserindo");
  }
  EXPECT_TRUE(t->EditControle->text().isEmpty());  // the taken Controle was cleared
  // Still the fixture's two users plus the one added above, so no refused case wrote a row.
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tusuario")[0]["n"].asInt(), 3);

  s_.clear();
  // A free number typed by hand must become the key, with no generated one in its place.
  t->EditControle->setText("40");
  preenche(t, "ANA", "Minha Senha", "BALCAO");
  // Typed key by key, so the mask is applied while the text grows; the column checked below holds
  // the bare digits.
  QTest::keyClicks(t->EditCelular, "11987654321");
  EXPECT_EQ(t->EditCelular->text(), "(11)9.8765-4321");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(t->Estado(), "Navegando");
  auto ana = linha("ANA");
  EXPECT_EQ(ana["Controle"].asInt(), 40);
  EXPECT_EQ(ana["Celular"].asString(), "11987654321");
  // An active user is stored as NULL in Ativo; the box was checked when the record was saved.
  EXPECT_TRUE(ana["Ativo"].isNull());
  EXPECT_TRUE(ana["BiometriaDedo"].isNull());
  EXPECT_TRUE(acesso::IsSenhaHash(ana["Senha"].asString()));
  EXPECT_TRUE(acesso::VerificaSenha("Minha Senha", ana["Senha"].asString()).confere);
  for (const auto& b : s_.boxes()) EXPECT_EQ(b.box.text.find("Minha Senha"), std::string::npos);

  // The row is also tried through the login itself, which shows that what the screen stored is
  // accepted there and leads to the same key, 40.
  acesso::UsuarioLogin u;
  EXPECT_EQ(acesso::LoginDigitado(c(), "ANA", "Minha Senha", u), acesso::ResultadoLogin::Ok);
  EXPECT_EQ(u.controle, 40);
  t->close();
}

TEST_F(Usuario, RestrictedRoleCannotTouchAdministrators) {
  const auto balcao = addUser("BALCONISTA", "b", 2);
  UsuarioLogado = static_cast<int>(balcao);
  PapelLogado = 2;
  // A grant takes two rows: tfuncao names a button of the form, and tpapelfuncao links it to a
  // role with 'S' or 'N'. Role 2 may insert and alter but not delete, so the first two actions get
  // as far as the administrator rule and the third stops at the grant.
  c().execute(
      "INSERT INTO tfuncao (Controle, Nome, Formulario) VALUES (1, 'Botao Inserir', 'TF_Usuario'),"
      " (2, 'Botao Alterar', 'TF_Usuario'), (3, 'Botao Excluir', 'TF_Usuario');"
      "INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, 1, 'S'), (2, 2, 'S'), (2, 3, 'N')");
  QPointer<TF_Usuario> t = abre();
  seleciona(t, "ADMIN");
  // Altering is granted, so this refusal comes from the selected row being an administrator.
  t->BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Somente um administrador pode alterar outro administrador.");
  EXPECT_EQ(t->Estado(), "Navegando");
  s_.clear();
  t->BotaoExcluir->click();  // refused by the grant before anything else
  EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
  s_.clear();
  t->BotaoInserir->click();
  preenche(t, "NOVO", "n", "ADMINISTRADOR");
  // The grant allowed the insertion to start; the rule about administrators applies at saving,
  // when the chosen role is known.
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Somente um administrador pode cadastrar outro administrador.");
  // The refused role is also deselected. The -1 is the data of an item, since a combo without a
  // current item would convert to 0.
  EXPECT_EQ(t->DBPapel->currentData().toLongLong(), -1);
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tusuario WHERE Nome = 'NOVO'")[0]["n"].asInt(), 0);
  t->BotaoCancelar->click();
  t->close();
}

// The Edit column is the record lock: NULL is free, 'A' is held for altering and 'E' for deleting.
// The test goes through another user's lock, the unlock action, a declined and a confirmed
// question, and the release after saving and after cancelling.
TEST_F(Usuario, AlterTakesTheLockAndKeepsTheStoredPassword) {
  const auto beto = addUser("BETO", "senha-antiga");
  // The stored hash, kept to show later that saving with an empty password field left the column
  // untouched.
  const std::string antes = senhaDe(beto);
  QPointer<TF_Usuario> t = abre();

  seleciona(t, "VORLEN");
  t->BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Este registro é exclusivo da Vorlen.");

  // Sets the lock by hand, as another session deleting the record would.
  c().execute("UPDATE tusuario SET Edit = 'E' WHERE Controle = :pC", {{"pC", beto}});
  seleciona(t, "BETO");
  t->BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Este registro esta sendo excluido por outro usuario.");
  s_.queueAnswer(ui::Answer::Yes);  // the unlock asks first
  t->EfetuarDesbloqueio->trigger();
  EXPECT_EQ(s_.lastText(), "Desbloqueio efetuado com sucesso.");
  EXPECT_TRUE(c().query("SELECT Edit FROM tusuario WHERE Controle = :pC", {{"pC", beto}})[0]["Edit"].isNull());

  // "No" to the question releases the lock.
  s_.clear();
  // With no answer queued the question counts as declined, and the lock must be free again
  // afterwards.
  t->BotaoAlterar->click();
  EXPECT_NE(s_.lastText().find("Confirma a alteração do registro?"), std::string::npos);
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_TRUE(c().query("SELECT Edit FROM tusuario WHERE Controle = :pC", {{"pC", beto}})[0]["Edit"].isNull());

  // Queued ahead because the question is asked and answered inside the click.
  s_.queueAnswer(ui::Answer::Yes);
  seleciona(t, "BETO");
  t->BotaoAlterar->click();
  EXPECT_EQ(t->Estado(), "Alterando");
  EXPECT_EQ(c().query("SELECT Edit FROM tusuario WHERE Controle = :pC", {{"pC", beto}})[0]["Edit"].asString(), "A");
  EXPECT_FALSE(t->EditControle->isEnabled());
  t->EditNome->setText("BETO SILVA");
  // EditSenha was left empty, which when altering means keep the stored password; when inserting,
  // an empty field is refused unless a finger is enrolled.
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  auto b = c().query("SELECT Nome, Senha, Edit FROM tusuario WHERE Controle = :pC", {{"pC", beto}})[0];
  EXPECT_EQ(b["Nome"].asString(), "BETO SILVA");
  EXPECT_EQ(b["Senha"].asString(), antes);
  EXPECT_TRUE(b["Edit"].isNull());

  // A typed password replaces the stored one.
  s_.queueAnswer(ui::Answer::Yes);
  seleciona(t, "BETO SILVA");
  t->BotaoAlterar->click();
  t->EditSenha->setText("nova");
  t->BotaoSalvar->click();
  EXPECT_TRUE(acesso::VerificaSenha("nova", senhaDe(beto)).confere);

  // Esc while altering asks before cancelling; the logged-in user cannot be deactivated.
  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  seleciona(t, "ADMIN");
  t->BotaoAlterar->click();
  // This row is the logged-in administrator, so the handler has to put the check mark back as well
  // as show the message.
  t->CheckBoxAtivo->setChecked(false);
  EXPECT_EQ(s_.lastText(), "Não pode desabilitar o Usuario com o qual voce esta logado.");
  EXPECT_TRUE(t->CheckBoxAtivo->isChecked());
  // Another answer is needed, because the earlier one was used up by the question that opened the
  // alteration.
  s_.queueAnswer(ui::Answer::Yes);
  QTest::keyClick(t->EditNome, Qt::Key_Escape);
  EXPECT_EQ(s_.lastText(), "Confirma realmente cancelar a alteração deste resgistro?");
  EXPECT_EQ(t->Estado(), "Navegando");
  // Cancelling must free the lock just as saving does, or the row would stay marked as being
  // altered.
  EXPECT_TRUE(c().query("SELECT Edit FROM tusuario WHERE Controle = :pC", {{"pC", admin_}})[0]["Edit"].isNull());
  t->close();
}

TEST_F(Usuario, DeleteRefusesLinkedAndLoggedInUsers) {
  const auto vend = addUser("VENDEDOR", "v");
  const auto livre = addUser("LIVRE", "l");
  const auto outro = addUser("OUTRO", "o");
  {
    // The database the program creates has no staff tables yet: nothing refers to a user.
    QPointer<TF_Usuario> t = abre();
    seleciona(t, "OUTRO");
    s_.queueAnswer(ui::Answer::Yes);
    t->BotaoExcluir->click();
    EXPECT_EQ(s_.lastText(), "Parabens registro excluido com sucesso.");
    EXPECT_TRUE(c().query("SELECT Controle FROM tusuario WHERE Controle = :pC", {{"pC", outro}}).empty());
    t->close();
  }
  // A salesperson registry (from a later area, or a restored backup) refers to one.
  c().execute("CREATE TABLE tvend (Controle INT AUTO_INCREMENT PRIMARY KEY, Usuario INT)");
  c().execute("INSERT INTO tvend (Usuario) VALUES (:pU)", {{"pU", vend}});
  // Opened again now that tvend exists. One user is referenced there and the other is not, so the
  // same screen must refuse the first and delete the second.
  QPointer<TF_Usuario> t = abre();
  seleciona(t, "VENDEDOR");
  t->BotaoExcluir->click();
  EXPECT_TRUE(s_.lastText().starts_with("Ação: Tentativa de excluir o Usuario.\n\nErro: este Usuario não pode ser excluido"));
  EXPECT_NE(s_.lastText().find("Dica: Voce pode marcar este usuario como Inativo"), std::string::npos);
  seleciona(t, "ADMIN");
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Não pode excluir o Usuario com o qual voce esta logado.");
  seleciona(t, "LIVRE");
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro excluido com sucesso.");
  EXPECT_TRUE(c().query("SELECT Controle FROM tusuario WHERE Controle = :pC", {{"pC", livre}}).empty());
  // The fixture's two users and the linked one remain.
  EXPECT_EQ(t->DBGrid1->rowCount(), 3);
  t->close();
}

// Follows one finger through its whole cycle: captured in the modal screen, saved, used to log in,
// then removed and saved again.
TEST_F(Usuario, DigitalPersonaEnrolmentIsStoredAndLogsInByFinger) {
  QPointer<TF_Usuario> t = abre("DigitalPersona");
  t->BotaoInserir->click();
  preenche(t, "DEDO", "", "BALCAO");
  // Starts at a value that neither check expects, so the comparison below also proves that the
  // callback ran.
  int mascara = -1;
  naTelaModal([&](QWidget* w) {
    auto* e = static_cast<TF_BiometriaDigital*>(w);
    mascara = e->DPFPEnrollmentControl1->EnrolledFingersMask();
    e->DPFPEnrollmentControl1->ComboDedo->setCurrentIndex(2);  // finger 3
    leitor_.placeFinger("polegar-dedo");
    // Nothing in this callback closes the dialog. The successful capture has to, or the click on
    // ImageNao would not return.
    e->DPFPEnrollmentControl1->poll();
  });
  t->ImageNao->click();
  EXPECT_EQ(mascara, 0);
  EXPECT_EQ(s_.lastText(), "Parabens digital capturada com sucesso.");
  EXPECT_TRUE(t->imagemSim());
  EXPECT_EQ(t->Biometria.dedo, 3);
  t->BotaoSalvar->click();  // no password: accepted because a finger is enrolled
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  auto u = linha("DEDO");
  EXPECT_TRUE(u["Senha"].isNull());
  EXPECT_EQ(u["BiometriaDedo"].asInt(), 3);
  EXPECT_EQ(u["BiometriaDigital"].asString().size(), acesso::kTamanhoBlocoDigital);

  // The fingerprint login finds the user by that finger.
  QPointer<TF_LoginBio> login = new TF_LoginBio(c(), "DigitalPersona");
  // Cleared first, so the values checked below can only come from the finger.
  UsuarioLogado = PapelLogado = 0;
  login->show();
  leitor_.placeFinger("polegar-dedo");
  login->DPFPVerificationControl1->poll();
  EXPECT_EQ(UsuarioLogado, u["Controle"].asInt());
  EXPECT_EQ(PapelLogado, 2);
  // The fingerprint login replaced the logged-in user with one of role 2, so the administrator is
  // put back before the registry is used again.
  UsuarioLogado = static_cast<int>(admin_);
  PapelLogado = 1;

  // Reopened with finger 3 the control shows mask 128; removing it and saving clears both columns.
  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  seleciona(t, "DEDO");
  t->BotaoAlterar->click();
  EXPECT_TRUE(t->imagemSim());
  naTelaModal([&](QWidget* w) {
    auto* e = static_cast<TF_BiometriaDigital*>(w);
    mascara = e->DPFPEnrollmentControl1->EnrolledFingersMask();
    e->DPFPEnrollmentControl1->BotaoExcluirDigital->click();
    // Leaves the screen after the removal, which lets the click on ImageSim return.
    e->BotaoSair->click();
  });
  t->ImageSim->click();
  EXPECT_EQ(mascara, 128);
  EXPECT_FALSE(t->imagemSim());
  // This user had no stored password, so one is given before the finger that replaced it is saved
  // as removed.
  t->EditSenha->setText("agora com senha");
  t->BotaoSalvar->click();
  u = linha("DEDO");
  EXPECT_TRUE(u["BiometriaDedo"].isNull());
  EXPECT_TRUE(u["BiometriaDigital"].isNull());

  // With the reader service stopped: the warning and no enrolment screen.
  leitor_.setServiceAvailable(false);
  s_.clear();
  t->BotaoInserir->click();
  t->ImageNao->click();
  ASSERT_EQ(s_.boxes().size(), 1u);
  EXPECT_TRUE(s_.boxes()[0].box.text.starts_with("Ação: Tentativa de cadastrar digital.\n\nAviso: o serviço DpHost"));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  t->BotaoCancelar->click();
  t->close();
}

TEST_F(Usuario, IDBioTemplateAloneNeedsAPasswordAndIsStoredWithFingerZero) {
  QPointer<TF_Usuario> t = abre("IDBio");
  t->BotaoInserir->click();
  preenche(t, "IDBIO", "", "BALCAO");
  bool fechou = false;
  // The callback only places the finger and watches for the end; capturing and closing are left to
  // the dialog, and fechou records that it finished.
  naTelaModal([&](QWidget* w) {
    auto* e = static_cast<TF_BioDigitalIDBio*>(w);
    EXPECT_FALSE(e->imagemSim());
    leitor_.placeFinger("indicador");
    QObject::connect(e, &QDialog::finished, [&] { fechou = true; });
  });
  t->ImageNao->click();  // returns when the screen has closed by itself
  EXPECT_TRUE(fechou);
  EXPECT_TRUE(t->imagemSim());
  ASSERT_FALSE(t->Biometria.idbio.empty());
  // The template is already held, yet the save is refused: unlike a finger from the other reader,
  // it does not stand in for a password.
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Senha inválida, tente novamente.");
  t->EditSenha->setText("s");
  // Written straight into the edit state, as if the other reader had been used too. The row must
  // still get finger 0, not 5.
  t->Biometria.dedo = 5;  // a DigitalPersona finger in the same edit does not count
  t->Biometria.digital = acesso::BlocoDigital(FakeFingerprintReader::templateOf("outro"));
  t->BotaoSalvar->click();
  auto u = linha("IDBIO");
  EXPECT_EQ(u["BiometriaDedo"].asInt(), 0);
  // Tested apart from the value, so that a NULL read as 0 could not pass.
  EXPECT_FALSE(u["BiometriaDedo"].isNull());
  EXPECT_EQ(u["BiometriaDigitalIDBio"].asString(), acesso::TextoIDBio(FakeFingerprintReader::templateOf("indicador")));

  // A registry that already holds a template: the screen shows it and closes at its first tick;
  // its popup item removes the template.
  s_.queueAnswer(ui::Answer::Yes);
  seleciona(t, "IDBIO");
  t->BotaoAlterar->click();
  naTelaModal([&](QWidget* w) {
    auto* e = static_cast<TF_BioDigitalIDBio*>(w);
    EXPECT_TRUE(e->imagemSim());
    e->ExcluirBiometriaDigital->trigger();
  });
  t->ImageSim->click();
  // The removal empties the edit state at once; the column is checked for NULL after the save that
  // follows.
  EXPECT_TRUE(t->Biometria.idbio.empty());
  EXPECT_FALSE(t->imagemSim());
  t->BotaoSalvar->click();
  EXPECT_TRUE(linha("IDBIO")["BiometriaDigitalIDBio"].isNull());
  t->close();
}

TEST_F(Usuario, PrintAndExportHandTheRowsToTheReportLayer) {
  std::vector<acesso::Listagem> impressos, exportados;
  // The hooks are shared beyond this test, so the previous functions are kept and put back at the
  // end. The replacements hold local vectors by reference and must not outlive them.
  auto imp = acesso::ImprimeListagem(), exp = acesso::ExportaListagem();
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { impressos.push_back(l); };
  acesso::ExportaListagem() = [&](const acesso::Listagem& l) { exportados.push_back(l); };
  QPointer<TF_Usuario> t = abre();
  t->BotaoImprimir->click();
  ASSERT_EQ(impressos.size(), 1u);
  EXPECT_EQ(impressos[0].relatorio, "TF_RUsuario");
  EXPECT_EQ(impressos[0].titulo, "Listagem de Usuarios");
  EXPECT_EQ(impressos[0].colunas,
            (std::vector<std::string>{"Controle", "Usuario", "Descrição", "Papel", "Biometria", "Acesso completo"}));
  // Both fixture users, ordered by name; positions 1 and 3 of a line are the name and the role, as
  // in the grid.
  ASSERT_EQ(impressos[0].linhas.size(), 2u);
  EXPECT_EQ(impressos[0].linhas[0][1], "ADMIN");
  EXPECT_EQ(impressos[0].linhas[0][3], "ADMINISTRADOR");
  EXPECT_EQ(s_.waitMessages(), std::vector<std::string>{"Consultando Dados Aguarde..."});
  seleciona(t, "VORLEN");
  t->BotaoVisualizar->click();
  t->BotaoExportar->click();
  ASSERT_EQ(exportados.size(), 1u);
  ASSERT_EQ(exportados[0].linhas.size(), 1u);  // the shown user alone
  EXPECT_EQ(exportados[0].linhas[0][1], "VORLEN");
  EXPECT_EQ(exportados[0].colunas[0], "Controle");
  // The second click on this toggle leaves the view, so the list and its filter count again.
  t->BotaoVisualizar->click();
  t->EditCriterioRapido->setText("NINGUEM");
  // The filter leaves no row. The button is made visible by force so that the click tests the
  // handler's own message for an empty list.
  t->BotaoImprimir->setVisible(true);
  t->BotaoImprimir->click();
  EXPECT_EQ(s_.lastText(), "Selecione o registro que deseja imprimir.");
  acesso::ImprimeListagem() = imp;
  acesso::ExportaListagem() = exp;
  t->close();
}

}  // namespace
