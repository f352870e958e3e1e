/*
 * Drives the login and branch-list dialog TF_LoginDB through its widgets and checks what reaches
 * the connection, the INI file and the user. The dialog starts in entry mode when no branch is
 * stored and in list mode when gravaIni has written some, so the file has to be set up before the
 * constructor runs. Results are read from the boxes and wait messages captured in `ui`, from the
 * connection in `dm`, and from the INI file reopened from disk. Answers to questions are queued
 * before the click that raises them.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "app/FLoginDB.h"
#include "app_fixture.h"
#include "lib/system_helpers.h"
#include "platform/secrets/secrets.h"

namespace {

using ui::Answer;

class LoginDB : public AppFixture {
 protected:
  static void digita(QLineEdit* e, const std::string& t) { e->setText(QString::fromStdString(t)); }
  // Fills the six edits and leaves CheckBck alone. The branch's hostEsp has no edit here, so a
  // code found in the file after a save was not typed in by the test.
  void preenche(TF_LoginDB& t, const app::FilialIni& f) {
    digita(t.EditNome, f.nome);
    digita(t.EditHost, f.host);
    digita(t.EditPorta, f.porta);
    digita(t.EditBancoDados, f.bancoDados);
    digita(t.EditLogin, f.login);
    digita(t.EditSenha, f.senha);
  }
  // Builds a new IniFile from the path at each call, so a check made after a click does not reuse
  // an object created before it.
  ini::IniFile arquivo() const { return ini::IniFile(ini()); }
  // Sends the key press straight to the widget, wherever the focus is. sendEvent returns after
  // delivery and does not take ownership, which is why the event can live on the stack.
  static void tecla(QWidget* w, int key) {
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
};

TEST_F(LoginDB, EntryModeConnectsWithTheDatabaseAndWritesFilialOne) {
  struct Case {
    const char* nome;
    std::string senha;
    std::string banco;
    bool bck;
    bool conecta;
  } cases[] = {
      {"right password", senha, banco.name(), true, true},
      {"backup unticked", senha, banco.name(), false, true},
      {"wrong password", "errada", banco.name(), true, false},
      {"database that does not exist", senha, banco.name() + "_novo", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nome);
    // The cases share `dm` and the INI path. Without this reset the second case would find the
    // branch saved by the first and start in list mode, and its connection would already be open.
    ui.clear();
    std::filesystem::remove(ini());
    if (dm.ZConnection1.connected()) dm.ZConnection1.disconnect();
    TF_LoginDB tela(dm);
    // Entry mode is recognised by enabled edits, a hidden grid and a height of 250; list mode has
    // disabled edits and a height of 430.
    ASSERT_TRUE(tela.GBEdits->isEnabled());
    ASSERT_TRUE(tela.DBGrid1->isHidden());
    EXPECT_EQ(tela.height(), 250);
    tela.show();
    // The branch data is good apart from what the case changes: the password or the database name.
    auto f = filialOnline("Loja", c.banco);
    f.senha = c.senha;
    preenche(tela, f);
    tela.CheckBck->setChecked(c.bck);
    tela.BotaoConecta->click();

    // A refused connection must leave no trace: one error box, no INI file, the dialog still open
    // for another try. The success checks below do not apply, hence the continue.
    if (!c.conecta) {
      ASSERT_EQ(ui.boxes().size(), 1u);
      EXPECT_TRUE(boxStartsWith("Ação: Tentativa de conectar ao servidor.\n\nErro: "));
      EXPECT_FALSE(std::filesystem::exists(ini()));
      EXPECT_TRUE(tela.isVisible());
      EXPECT_FALSE(dm.ZConnection1.connected());
      continue;
    }
    EXPECT_TRUE(ui.boxes().empty()) << ui.lastText();
    EXPECT_FALSE(tela.isVisible());
    EXPECT_FALSE(tela.TerminaPrograma());
    EXPECT_TRUE(dm.ZConnection1.connected());
    // In entry mode the typed database is selected on the connection, whereas list mode leaves it
    // unselected and just records the name in NomeBD.
    EXPECT_EQ(dm.ZConnection1.currentDatabase(), banco.name());
    EXPECT_EQ(dm.NomeBD, banco.name());
    const auto file = arquivo();
    const auto filiais = app::LeFiliais(file);
    ASSERT_EQ(filiais.size(), 1u);
    EXPECT_EQ(filiais[0].nome, "Loja");
    EXPECT_EQ(filiais[0].host, "127.0.0.1");
    EXPECT_EQ(filiais[0].porta, porta);
    EXPECT_EQ(filiais[0].bancoDados, banco.name());
    EXPECT_EQ(filiais[0].login, usuario);
    EXPECT_EQ(filiais[0].senha, senha);
    EXPECT_EQ(filiais[0].hostEsp, "INST-42");
    // Stored values are encoded: the password never appears in the file.
    EXPECT_EQ(testing_support::readFile(ini()).find(senha), std::string::npos);
    // The tick ends up in two places, the file and dm.BackupLocal, as SIM or NAO; the second case
    // proves that an unticked box is written as well.
    EXPECT_EQ(file.readString("Outros", "Backup Local"), c.bck ? "SIM" : "NAO");
    EXPECT_EQ(dm.BackupLocal, c.bck ? "SIM" : "NAO");
  }
}

// Each round refills the form and then empties one edit, so the single box can only come from that
// field. The password is not among the required fields listed.
TEST_F(LoginDB, EntryModeChecksTheFieldsInOrder) {
  TF_LoginDB tela(dm);
  struct Case {
    QLineEdit* vazio;
    const char* mensagem;
  } cases[] = {
      {tela.EditNome, "O Nome tem que ser preenchido."},
      {tela.EditHost, "O Host ou IP tem que ser preenchido."},
      {tela.EditBancoDados, "O Banco de Dados tem que ser preenchido."},
      {tela.EditPorta, "A Porta tem que ser preenchida."},
      {tela.EditLogin, "O Usuario tem que ser preenchido."},
  };
  tela.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mensagem);
    ui.clear();
    preenche(tela, filialOnline("Loja", banco.name()));
    c.vazio->clear();
    tela.BotaoConecta->click();
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].box.text, c.mensagem);
    EXPECT_EQ(ui.boxes()[0].box.icon, ui::Icon::Error);
    EXPECT_EQ(ui.boxes()[0].box.caption, "Mensagem do sistema");
    // focusWidget() of the window gives the child that last asked for the focus, so this holds
    // even when the window is not the active one.
    EXPECT_EQ(tela.focusWidget(), c.vazio);
    EXPECT_FALSE(dm.ZConnection1.connected());
  }
  // Five refused attempts have left no file: the field checks come before any writing.
  EXPECT_FALSE(std::filesystem::exists(ini()));
}

TEST_F(LoginDB, ListModeShowsStatusAndConnectsWithoutTheDatabase) {
  // The database banco_escolhido is never created by this test; it is there to show that the first
  // branch connects all the same.
  gravaIni({filialOnline("Matriz", "banco_escolhido"), filialOffline("Loja 2")});
  TF_LoginDB tela(dm);
  EXPECT_EQ(tela.Estado, "Navegando");
  EXPECT_FALSE(tela.GBEdits->isEnabled());
  EXPECT_EQ(tela.height(), 430);
  ASSERT_EQ(tela.FDMemTableFiliais.size(), 2u);
  EXPECT_EQ(tela.FDMemTableFiliais[0].Status, "S");
  EXPECT_EQ(tela.FDMemTableFiliais[0].Filial, "Filial 1");
  EXPECT_EQ(tela.FDMemTableFiliais[1].Status, "N");
  EXPECT_EQ(tela.FDMemTableFiliais[1].Filial, "Filial 2");
  EXPECT_EQ(tela.DBGrid1->rowCount(), 2);
  // The status letter is also kept as user data on the cell in column 0, apart from any text shown
  // there.
  EXPECT_EQ(tela.DBGrid1->item(1, 0)->data(Qt::UserRole).toString(), "N");
  const auto& esperas = ui.waitMessages();
  ASSERT_FALSE(esperas.empty());
  // Reading the file is announced before the servers are queried one by one, so its message has to
  // be the first.
  EXPECT_EQ(esperas.front(), "Realizando leitura do arquivo Vorlen.ini aguarde...");
  EXPECT_NE(std::find(esperas.begin(), esperas.end(),
                      "Consultando se o servidor da filial Loja 2 esta online aguarde..."),
            esperas.end());
  // The wait screens opened while the list loaded must all be closed again by the time the
  // constructor returns.
  EXPECT_EQ(ui.openWaitScreens(), 0);
  // The edits follow the current row.
  EXPECT_EQ(tela.EditNome->text(), "Matriz");
  tela.DBGrid1->setCurrentCell(1, 1);
  EXPECT_EQ(tela.EditNome->text(), "Loja 2");
  EXPECT_EQ(tela.EditPorta->text().toStdString(), portaFechada);
  tela.show();

  // The offline branch: the error box, and the screen stays.
  tela.BotaoConecta->click();
  EXPECT_TRUE(boxStartsWith("Ação: Tentativa de conectar ao servidor.\n\nErro: "));
  EXPECT_TRUE(tela.isVisible());
  EXPECT_FALSE(dm.ZConnection1.connected());

  // The online branch connects without its database, which need not exist.
  ui.clear();
  tela.DBGrid1->setCurrentCell(0, 1);
  tela.BotaoConecta->click();
  EXPECT_TRUE(ui.boxes().empty()) << ui.lastText();
  EXPECT_TRUE(dm.ZConnection1.connected());
  // An empty current database shows that the connection was made to the server alone; the chosen
  // name survives in NomeBD.
  EXPECT_EQ(dm.ZConnection1.currentDatabase(), "");
  EXPECT_EQ(dm.NomeBD, "banco_escolhido");
  EXPECT_FALSE(tela.isVisible());
  EXPECT_FALSE(tela.TerminaPrograma());
}

TEST_F(LoginDB, OfflineBranchIsSavedOnlyAfterYes) {
  gravaIni({filialOnline("Matriz", banco.name())});
  TF_LoginDB tela(dm);
  tela.show();
  tela.InserirFilial->trigger();
  EXPECT_EQ(tela.Estado, "Inserindo");
  EXPECT_TRUE(tela.GBEdits->isEnabled());
  EXPECT_TRUE(tela.EditNome->text().isEmpty());
  // Inserting offers defaults for database, port and login but leaves the name empty.
  EXPECT_EQ(tela.EditBancoDados->text(), "velumarinto");
  EXPECT_EQ(tela.EditPorta->text(), "3306");
  EXPECT_EQ(tela.EditLogin->text(), "root");
  EXPECT_FALSE(tela.GBSalvar->isHidden());
  EXPECT_TRUE(tela.GBConectar->isHidden());
  preenche(tela, filialOffline("Deposito"));

  // Answers are used up in order: the first goes to the connection error, the second to the
  // question whether to save anyway.
  ui.queueAnswer(Answer::Ok);  // the error box
  ui.queueAnswer(Answer::No);
  tela.BotaoSalvar->click();
  ASSERT_EQ(ui.boxes().size(), 2u);
  EXPECT_TRUE(boxStartsWith("Ação: Tentativa de conectar ao servidor."));
  EXPECT_EQ(ui.boxes()[1].box.text, "Servidor esta offline deseja salvar mesmo assim?");
  // After No the file and the list keep their single branch, and the dialog stays in insertion
  // with the typed text, so the user can correct it and save again.
  EXPECT_EQ(app::LeFiliais(arquivo()).size(), 1u);
  EXPECT_EQ(tela.FDMemTableFiliais.size(), 1u);
  EXPECT_EQ(tela.Estado, "Inserindo");
  EXPECT_EQ(tela.EditNome->text(), "Deposito");
  EXPECT_EQ(ui.openWaitScreens(), 0);

  ui.clear();
  ui.queueAnswer(Answer::Ok);
  ui.queueAnswer(Answer::Yes);
  tela.BotaoSalvar->click();
  EXPECT_EQ(ui.lastText(), "Parabens filial inserida com sucesso.");
  const auto file = arquivo();
  const auto filiais = app::LeFiliais(file);
  ASSERT_EQ(filiais.size(), 2u);
  EXPECT_EQ(filiais[1].nome, "Deposito");
  EXPECT_EQ(filiais[1].porta, portaFechada);
  // An offline branch is saved without the HostEsp key instead of with an empty value.
  EXPECT_FALSE(file.valueExists("Filial 2", "HostEsp"));
  ASSERT_EQ(tela.FDMemTableFiliais.size(), 2u);
  EXPECT_EQ(tela.FDMemTableFiliais[1].Status, "N");
  EXPECT_EQ(tela.FDMemTableFiliais[1].Filial, "Filial 2");
  // The new branch becomes the current row, and the dialog returns to browsing with the connect
  // group in place of the save group.
  EXPECT_EQ(tela.DBGrid1->currentRow(), 1);
  EXPECT_EQ(tela.Estado, "Navegando");
  EXPECT_FALSE(tela.GBEdits->isEnabled());
  EXPECT_FALSE(tela.GBConectar->isHidden());
}

TEST_F(LoginDB, AlteredOnlineBranchTakesTheInstallationCodeAndTheBackupSwitch) {
  gravaIni({filialOnline("Matriz", banco.name())});
  TF_LoginDB tela(dm);
  tela.show();
  tela.AlterarFilial->trigger();
  EXPECT_EQ(tela.Estado, "Alterando");
  EXPECT_EQ(tela.EditNome->text(), "Matriz");
  tela.EditNome->setText("Matriz Centro");
  // The backup switch is saved together with the branch, although it is stored in the Outros
  // section and not in the branch's own.
  tela.CheckBck->setChecked(false);
  tela.BotaoSalvar->click();
  EXPECT_EQ(ui.lastText(), "Parabens filial alterada com sucesso.");
  const auto file = arquivo();
  const auto filiais = app::LeFiliais(file);
  ASSERT_EQ(filiais.size(), 1u);
  EXPECT_EQ(filiais[0].nome, "Matriz Centro");
  EXPECT_EQ(filiais[0].hostEsp, "INST-42");
  EXPECT_EQ(file.readString("Outros", "Backup Local"), "NAO");
  // The list in memory is brought up to date along with the file, without rebuilding the dialog.
  EXPECT_EQ(tela.FDMemTableFiliais[0].Status, "S");
  EXPECT_EQ(tela.FDMemTableFiliais[0].HostEsp, "INST-42");
  EXPECT_EQ(tela.FDMemTableFiliais[0].Nome, "Matriz Centro");
}

TEST_F(LoginDB, DeletedBranchLeavesTheSectionsRenumbered) {
  gravaIni({filialOffline("A"), filialOffline("B"), filialOffline("C")});
  TF_LoginDB tela(dm);
  tela.show();
  tela.DBGrid1->setCurrentCell(1, 1);

  tela.ExcluirFilial->trigger();  // answered No
  EXPECT_EQ(ui.lastText(), "Confirma a exclusão da filial?");
  EXPECT_EQ(app::LeFiliais(arquivo()).size(), 3u);

  ui.queueAnswer(Answer::Yes);
  tela.ExcluirFilial->trigger();
  EXPECT_EQ(ui.lastText(), "Parabens filial excluida com sucesso.");
  const auto file = arquivo();
  const auto filiais = app::LeFiliais(file);
  ASSERT_EQ(filiais.size(), 2u);
  // With A, B and C stored and B deleted, C moves from section Filial 3 to Filial 2. The old third
  // section has to go, or C would be listed twice.
  EXPECT_EQ(filiais[0].nome, "A");
  EXPECT_EQ(filiais[1].nome, "C");
  EXPECT_FALSE(file.sectionExists("Filial 3"));
  // Settings outside the branch sections survive the renumbering.
  EXPECT_EQ(file.readString("Outros", "Exibe Msg RHHE"), "NAO");
  ASSERT_EQ(tela.FDMemTableFiliais.size(), 2u);
  EXPECT_EQ(tela.FDMemTableFiliais[1].Nome, "C");
  EXPECT_EQ(tela.FDMemTableFiliais[1].Filial, "Filial 2");
  // The selection goes back to the first row and the edits follow it, so they do not keep showing
  // the deleted branch.
  EXPECT_EQ(tela.DBGrid1->currentRow(), 0);
  EXPECT_EQ(tela.EditNome->text(), "A");
}

TEST_F(LoginDB, EmptyListRefusesAlterAndDelete) {
  TF_LoginDB tela(dm);
  tela.AlterarFilial->trigger();
  EXPECT_EQ(ui.lastText(), "Não existe filial para ser alterada.");
  tela.ExcluirFilial->trigger();
  EXPECT_EQ(ui.lastText(), "Não existe filial para ser excluida.");
  EXPECT_EQ(ui.boxes().back().box.icon, ui::Icon::Exclamation);
  // Refused actions leave Estado empty, which is its value in entry mode.
  EXPECT_EQ(tela.Estado, "");
}

TEST_F(LoginDB, KeysAndClosingWithoutConnection) {
  TF_LoginDB tela(dm);
  tela.show();
  // Activation and focus changes are delivered through the event loop, so they are processed
  // before keys are sent.
  tela.activateWindow();
  tela.EditNome->setFocus();
  QApplication::processEvents();

  tecla(tela.EditNome, Qt::Key_F4);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].box.text, "Tecla bloqueada.");
  EXPECT_EQ(ui.boxes()[0].box.caption, "Informação do Sistema");
  EXPECT_EQ(ui.boxes()[0].box.icon, ui::Icon::Error);
  EXPECT_TRUE(tela.isVisible());

  // Return acts like Tab, moving from the name to the host.
  tecla(tela.EditNome, Qt::Key_Return);
  EXPECT_EQ(tela.focusWidget(), tela.EditHost);

  tecla(tela.EditHost, Qt::Key_Escape);
  EXPECT_FALSE(tela.isVisible());
  // Leaving without a connection sets the flag that tells the caller to end the program; a
  // successful connection leaves it false.
  EXPECT_TRUE(tela.TerminaPrograma());

  // The window's own close behaves the same.
  TF_LoginDB outra(dm);
  outra.show();
  outra.close();
  EXPECT_TRUE(outra.TerminaPrograma());
}

TEST_F(LoginDB, CancelWithAnEmptyListGoesBackToEntryMode) {
  TF_LoginDB tela(dm);
  tela.InserirFilial->trigger();
  tela.BotaoCancelar->click();
  EXPECT_EQ(tela.Estado, "");
  EXPECT_TRUE(tela.GBEdits->isEnabled());
  EXPECT_TRUE(tela.GBSalvar->isHidden());
  EXPECT_FALSE(tela.GBConectar->isHidden());
  // Entry mode proposes the name Loja again, while insertion had emptied it.
  EXPECT_EQ(tela.EditNome->text(), "Loja");
}

}  // namespace

// A workstation that has not received the installation key: the list says so, and the
// key imported from the screen's menu opens it.
TEST_F(LoginDB, BranchListWithoutTheKeySaysSoAndTheImportedKeyOpensIt) {
  gravaIni({filialOnline("Matriz", "banco_escolhido")});
  // The key is exported before the key file is pointed elsewhere. In the reverse order the export
  // would no longer start from the key that encoded the branch just written.
  secrets::exportKey(dir / "pacote" / "vorlen.key");
  secrets::setKeyFile(dir / "outra-estacao" / "vorlen.key");
  TF_LoginDB tela(dm);
  EXPECT_TRUE(tela.FDMemTableFiliais.empty());
  EXPECT_TRUE(boxStartsWith("Ação: Tentativa de ler o arquivo Vorlen.ini.")) << ui.lastText();
  EXPECT_NE(ui.lastText().find(secrets::missingKeyMessage()), std::string::npos) << ui.lastText();

  ui.clear();
  // Stands in for the file chooser: the import asks this callback for a path, and the optional
  // leaves room for a user who picks none.
  tela.EscolheChave = [&]() -> std::optional<std::filesystem::path> { return dir / "pacote" / "vorlen.key"; };
  tela.ImportarChave->trigger();
  EXPECT_EQ(ui.lastText(), "Chave da instalação importada.");
  // The import reloads the list in the same dialog, so no restart is needed.
  ASSERT_EQ(tela.FDMemTableFiliais.size(), 1u);
  EXPECT_EQ(tela.FDMemTableFiliais[0].Nome, "Matriz");
  EXPECT_EQ(tela.DBGrid1->rowCount(), 1);
}
