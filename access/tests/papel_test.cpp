/*
 * Exercises the role screen from the tree of functions down to the rows in tpapelfuncao, and
 * checks that the permission functions answer from what was saved. The fixture logs in a
 * full-access user and adds two roles to those of the base fixture. Tests press the real buttons,
 * change nodes by double click or Space, and answer confirmations from a queue filled beforehand.
 * They then compare three views of the same state: the tree nodes, the database rows and the
 * result of the access check. A node not granted has no row, an allowed one has 'S' and a refused
 * one 'N'.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

#include "BaseAcesso.h"
#include "TabelasTeste.h"
#include "access/FPapel.h"
#include "access/Permissao.h"
#include "access/TelasAcesso.h"
#include "platform/ui/screens.h"

namespace {

class Papel : public BaseAcesso {
 protected:
  void SetUp() override {
    BaseAcesso::SetUp();
    // Role 3 has full access and role 4 has none. Together with the two roles of the base fixture
    // they make the 4 grid rows expected later.
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (3, 'VORLEN', 'S'), (4, 'CAIXA', NULL)");
    // Each of roles 1 and 2 gets a user, because the guards on disabling and deleting a role
    // depend on users being attached to it.
    admin_ = addUser("ADMIN", "a", 1);
    addUser("BALCONISTA", "b", 2);
    UsuarioLogado = static_cast<int>(admin_);
    PapelLogado = 1;
  }
  TF_Papel* abre() {
    auto* t = new TF_Papel(c());
    t->show();
    return t;
  }
  // Finds the row by the name in column 1, so the tests do not depend on the grid's order. FAIL()
  // leaves only this helper, and the calling test carries on with the old selection.
  void seleciona(TF_Papel* t, const QString& nome) {
    for (int i = 0; i < t->DBGrid1->rowCount(); ++i)
      if (t->DBGrid1->item(i, 1)->text() == nome) {
        t->DBGrid1->selectRow(i);
        return;
      }
    FAIL() << nome.toStdString();
  }
  // Emits the signal directly, so the node need not be expanded or visible. Each call moves the
  // state one step: not granted to allowed, allowed to refused, refused to allowed.
  void clica(TF_Papel* t, const char* form, const char* funcao) {
    QTreeWidgetItem* no = t->noFuncao(form, funcao);
    ASSERT_NE(no, nullptr) << form << " " << funcao;
    emit t->TreeView->itemDoubleClicked(no, 0);
  }
  TF_Papel::EstadoNo estado(TF_Papel* t, const char* form, const char* funcao) {
    return TF_Papel::estadoDe(t->noFuncao(form, funcao));
  }
  // The condition may use g for the grant and f for the function. The inner join leaves out a
  // grant whose function is not in tfuncao.
  std::int64_t grants(const std::string& where) {
    return c().query("SELECT COUNT(*) AS n FROM tpapelfuncao g JOIN tfuncao f ON f.Controle = g.Funcao WHERE " + where)[0]["n"].asInt();
  }
  std::int64_t admin_ = 0;
};

TEST_F(Papel, TheAreaRegistersItsScreensByClassName) {
  // The start-up registers the screens before it reads the workstation options: the
  // reader kind read afterwards is the one the screens get.
  std::string leitor;
  acesso::registerAccessScreens(c(), leitor);
  leitor = "IDBio";
  for (const char* nome : {"TF_Usuario", "TF_Papel", "TF_Login", "TF_LoginBio"}) {
    std::unique_ptr<QWidget> w(ui::createScreen(nome));
    ASSERT_NE(w, nullptr) << nome;
    // className() gives the exact class only if that class declares its own meta-object; otherwise
    // it would return the name of a base class.
    EXPECT_STREQ(w->metaObject()->className(), nome);
  }
  std::unique_ptr<QWidget> bio(ui::createScreen("TF_LoginBio"));
  bio->show();
  EXPECT_TRUE(bio->windowTitle().endsWith(" [IDBio]")) << bio->windowTitle().toStdString();
  bio->hide();
  bio.reset();
  static const std::string semLeitor;  // the registry keeps the reference past this test
  acesso::registerAccessScreens(c(), semLeitor);
}

TEST_F(Papel, OnlyAFullAccessRoleOpensTheScreen) {
  EXPECT_TRUE(PodeAbrirPapel(c()));
  EXPECT_TRUE(s_.boxes().empty());
  // Only the global role changes, so the same call now meets a role without full access and must
  // refuse with a box.
  PapelLogado = 2;
  EXPECT_FALSE(PodeAbrirPapel(c()));
  EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
  EXPECT_EQ(s_.boxes()[0].box.icon, ui::Icon::Exclamation);
}

// Follows one role through its life: created with three grants, altered, raised to full access and
// lowered again. Each stage builds on the rows left by the previous one, so the blocks cannot be
// reordered.
TEST_F(Papel, NewRoleGrantsWhatTheTreeSaysAndTheCheckFollows) {
  QPointer<TF_Papel> t = abre();
  EXPECT_EQ(t->DBGrid1->rowCount(), 4);
  t->BotaoInserir->click();
  EXPECT_EQ(t->Estado(), "Inserindo");
  // The fixture puts nothing in tfuncao itself, so the rows come from the insert button. The
  // number has to follow the catalogue when functions are added or removed.
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tfuncao")[0]["n"].asInt(), 741);  // catalogue refreshed first
  EXPECT_EQ(s_.waitMessages(), (std::vector<std::string>{"Atualizando funções do sistema aguarde...",
                                                         "Montando arvore do controle de acesso Aguarde..."}));
  // Modules in name order; the two "Cadastro de Produto" screens are separate nodes.
  EXPECT_EQ(t->TreeView->topLevelItem(0)->text(0), "BACKUP");
  ASSERT_NE(t->noFuncao("TF_Prod", "Botao Inserir"), nullptr);
  ASSERT_NE(t->noFuncao("TF_ProdNuvem", "Botao Inserir"), nullptr);
  EXPECT_NE(t->noFuncao("TF_Prod", "Botao Inserir"), t->noFuncao("TF_ProdNuvem", "Botao Inserir"));
  EXPECT_EQ(estado(t, "TF_Cli", "Botao Inserir"), TF_Papel::NaoConcedido);
  EXPECT_EQ(t->noFuncao("TF_Cli", "Botao Inserir")->data(0, TF_Papel::kRoleImagemSelecionada).toInt(), 0);

  // One click leaves TF_Cli's insert allowed, two leave its delete refused, and one leaves
  // TF_Prod's insert allowed. Three touched nodes give the three rows counted after saving.
  clica(t, "TF_Cli", "Botao Inserir");
  clica(t, "TF_Cli", "Botao Excluir");
  clica(t, "TF_Cli", "Botao Excluir");
  clica(t, "TF_Prod", "Botao Inserir");
  EXPECT_EQ(estado(t, "TF_Cli", "Botao Inserir"), TF_Papel::Permitido);
  EXPECT_EQ(estado(t, "TF_Cli", "Botao Excluir"), TF_Papel::Negado);
  emit t->TreeView->itemDoubleClicked(t->TreeView->topLevelItem(0), 0);  // a module node: nothing

  // "GER" has 3 characters where 4 are needed, and "CAIXA" is already role 4. Both refusals keep
  // the input open with the tree as clicked, so the third attempt still saves the earlier choices.
  t->EditNome->setText("GER");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "O Nome tem que ter no minimo 4 digitos.");
  t->EditNome->setText("CAIXA");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Já existe um papel cadastrado exatamente com este nome.");
  t->EditNome->setText("GERENTE");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  auto r = c().query("SELECT Controle, AcessoCompleto, Descricao FROM tpapel WHERE Nome = 'GERENTE'");
  ASSERT_EQ(r.size(), 1u);
  // A role without full access stores NULL and not "N", and so does a description left blank.
  EXPECT_TRUE(r[0]["AcessoCompleto"].isNull());
  EXPECT_TRUE(r[0]["Descricao"].isNull());
  const auto gerente = r[0]["Controle"].asInt();
  const std::string doPapel = "g.Papel = " + std::to_string(gerente);
  EXPECT_EQ(grants(doPapel), 3);
  EXPECT_EQ(grants(doPapel + " AND f.Formulario = 'TF_Cli' AND f.Nome = 'Botao Inserir' AND g.Habilitado = 'S'"), 1);
  EXPECT_EQ(grants(doPapel + " AND f.Formulario = 'TF_Cli' AND f.Nome = 'Botao Excluir' AND g.Habilitado = 'N'"), 1);
  // The function name is the same as in TF_Prod, so a grant matched by name alone would wrongly
  // show up here.
  EXPECT_EQ(grants(doPapel + " AND f.Formulario = 'TF_ProdNuvem'"), 0);

  // The access check answers from what was saved.
  PapelLogado = static_cast<int>(gerente);
  EXPECT_TRUE(VerificaPermissaoSilenciosa(c(), "Botao Inserir", "TF_Cli"));
  EXPECT_FALSE(VerificaPermissaoSilenciosa(c(), "Botao Excluir", "TF_Cli"));
  EXPECT_TRUE(VerificaPermissaoSilenciosa(c(), "Botao Inserir", "TF_Prod"));
  EXPECT_FALSE(VerificaPermissaoSilenciosa(c(), "Botao Inserir", "TF_ProdNuvem"));
  // The node was never clicked and has no row, which the check treats as a refusal.
  EXPECT_FALSE(VerificaPermissaoSilenciosa(c(), "Botao Mapa", "TF_Cli"));
  // Goes back to the full-access role before the screen is used again.
  PapelLogado = 1;

  // Altering shows the saved states; switching to full access deletes the grants.
  s_.clear();
  // The answer is queued before the clicks because the scripted service replies from the queue as
  // soon as it is asked.
  s_.queueAnswer(ui::Answer::Yes);
  seleciona(t, "GERENTE");
  t->BotaoAlterar->click();
  EXPECT_EQ(t->Estado(), "Alterando");
  EXPECT_EQ(estado(t, "TF_Cli", "Botao Inserir"), TF_Papel::Permitido);
  EXPECT_EQ(estado(t, "TF_Cli", "Botao Excluir"), TF_Papel::Negado);
  EXPECT_EQ(estado(t, "TF_Cli", "Botao Mapa"), TF_Papel::NaoConcedido);
  clica(t, "TF_Cli", "Botao Excluir");  // refused -> allowed: the row is updated
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  // Still 3 rows: the refused row changed from 'N' to 'S' in place and no second row was added for
  // the same function.
  EXPECT_EQ(grants(doPapel), 3);
  EXPECT_EQ(grants(doPapel + " AND f.Nome = 'Botao Excluir' AND g.Habilitado = 'S'"), 1);

  s_.queueAnswer(ui::Answer::Yes);
  seleciona(t, "GERENTE");
  t->BotaoAlterar->click();
  t->CbAcessoCompleto->setCurrentText("SIM");
  t->BotaoSalvar->click();
  // With full access no grant row is needed. The permission now comes from AcessoCompleto alone.
  EXPECT_EQ(grants(doPapel), 0);
  EXPECT_EQ(c().query("SELECT AcessoCompleto FROM tpapel WHERE Controle = :pC", {{"pC", gerente}})[0]["AcessoCompleto"].asString(), "S");

  // Back to "NAO": every node not granted, nothing written, everything refused.
  s_.queueAnswer(ui::Answer::Yes);
  seleciona(t, "GERENTE");
  t->BotaoAlterar->click();
  EXPECT_EQ(estado(t, "TF_Cli", "Botao Mapa"), TF_Papel::Permitido);  // full access shows all allowed
  t->CbAcessoCompleto->setCurrentText("NAO");
  // This function was allowed before the role got full access, but those rows were deleted, so the
  // old choice does not come back.
  EXPECT_EQ(estado(t, "TF_Cli", "Botao Inserir"), TF_Papel::NaoConcedido);
  t->BotaoSalvar->click();
  // Nothing was clicked after the reset, so saving writes no rows and the role can do nothing.
  EXPECT_EQ(grants(doPapel), 0);
  PapelLogado = static_cast<int>(gerente);
  EXPECT_FALSE(VerificaPermissao(c(), "Botao Inserir", "TF_Cli"));
  EXPECT_EQ(s_.lastText(), "Acesso negado, contate o administrador do sistema.");
  PapelLogado = 1;
  t->close();
}

// By keyboard: Space on the current function grants it, and again denies it, as a double
// click does; on a module or screen node it changes nothing.
TEST_F(Papel, TheSpaceKeyGrantsAndDeniesTheCurrentFunction) {
  QPointer<TF_Papel> t = abre();
  t->BotaoInserir->click();
  QTreeWidgetItem* no = t->noFuncao("TF_Cli", "Botao Inserir");
  ASSERT_NE(no, nullptr);
  // setFocus() takes effect only in the active window, so the test waits for activation first.
  t->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t));
  t->TreeView->setFocus();
  // The key acts on the current item, so the node is made current before each press.
  const auto espaco = [&](QTreeWidgetItem* atual) {
    t->TreeView->setCurrentItem(atual);
    QTest::keyClick(t->TreeView, Qt::Key_Space);
  };
  // The third press shows that a refused function goes back to allowed and never returns to not
  // granted.
  for (const auto esperado : {TF_Papel::Permitido, TF_Papel::Negado, TF_Papel::Permitido}) {
    espaco(no);
    EXPECT_EQ(estado(t, "TF_Cli", "Botao Inserir"), esperado);
  }
  // The parent is the screen node and its parent the module node. Neither holds a grant of its
  // own.
  for (QTreeWidgetItem* acima : {no->parent(), no->parent()->parent()}) {
    const auto antes = TF_Papel::estadoDe(acima);
    espaco(acima);
    EXPECT_EQ(TF_Papel::estadoDe(acima), antes);
  }
  EXPECT_EQ(estado(t, "TF_Cli", "Botao Inserir"), TF_Papel::Permitido);
  t->EditNome->setText("OPERADOR");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(grants("g.Papel = (SELECT Controle FROM tpapel WHERE Nome = 'OPERADOR') AND f.Formulario = 'TF_Cli' AND "
                   "f.Nome = 'Botao Inserir' AND g.Habilitado = 'S'"),
            1);
  t->close();
}

TEST_F(Papel, GuardsOnFullAccessActiveFlagAndDelete) {
  c().execute("UPDATE tpapel SET Ativo = 'N' WHERE Controle = 3");  // the support role out of the count
  QPointer<TF_Papel> t = abre();
  s_.queueAnswer(ui::Answer::Yes);
  seleciona(t, "ADMINISTRADOR");
  t->BotaoAlterar->click();
  // The change is undone while the signal is handled: the box returns to "SIM" and the tree stays
  // fully allowed instead of being reset to not granted.
  t->CbAcessoCompleto->setCurrentText("NAO");
  EXPECT_EQ(s_.lastText(), "Voçe não pode remover o acesso completo do unico papel que tem este direito.");
  EXPECT_EQ(t->CbAcessoCompleto->currentText(), "SIM");
  EXPECT_EQ(estado(t, "TF_Cli", "Botao Inserir"), TF_Papel::Permitido);
  // The user ADMIN belongs to this role, so the check mark is put back.
  t->CheckBoxAtivo->setChecked(false);
  EXPECT_EQ(s_.lastText(), "Não pode desabilitar este Papel, existe usuario associado.");
  EXPECT_TRUE(t->CheckBoxAtivo->isChecked());
  t->BotaoCancelar->click();
  EXPECT_TRUE(c().query("SELECT Edit FROM tpapel WHERE Controle = 1")[0]["Edit"].isNull());

  seleciona(t, "VORLEN");
  t->BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Este registro é exclusivo da Vorlen.");
  seleciona(t, "BALCAO");
  // BALCAO has a user attached. The refusal comes before any confirmation, which is why no answer
  // is queued here.
  t->BotaoExcluir->click();
  EXPECT_TRUE(s_.lastText().starts_with("Ação: Tentativa de excluir o Papel.\n\nErro: este Papel não pode ser excluido"));

  // A role without users goes with its grants.
  c().execute("INSERT INTO tfuncao (Controle, Nome, Formulario) VALUES (900, 'Botao Inserir', 'TF_Cli')");
  // Gives role 4 a grant to lose, so the check on tpapelfuncao after the delete proves something.
  c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (4, 900, 'S')");
  seleciona(t, "CAIXA");
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro excluido com sucesso.");
  EXPECT_TRUE(c().query("SELECT Controle FROM tpapel WHERE Controle = 4").empty());
  EXPECT_TRUE(c().query("SELECT Controle FROM tpapelfuncao WHERE Papel = 4").empty());

  // Viewing: the tree does not change.
  seleciona(t, "BALCAO");
  t->BotaoVisualizar->click();
  EXPECT_EQ(t->Estado(), "Visualizando");
  clica(t, "TF_Cli", "Botao Inserir");
  EXPECT_EQ(s_.lastText(), "Para alterar clique antes no botão alterar.");
  EXPECT_EQ(estado(t, "TF_Cli", "Botao Inserir"), TF_Papel::NaoConcedido);
  t->close();
}

// The role and the TF_Cli grant would be accepted on their own. Finding neither in the tables
// shows that the whole save is one transaction.
TEST_F(Papel, AFailedGrantRollsTheWholeSaveBack) {
  QPointer<TF_Papel> t = abre();
  t->BotaoInserir->click();
  clica(t, "TF_Cli", "Botao Inserir");
  clica(t, "TF_Venda", "Botao Inserir");
  // The trigger looks the function up by name and class, as its Controle is not fixed. The
  // signalled text comes back as the error part of the message box.
  c().execute(
      "CREATE TRIGGER tpapelfuncao_recusa BEFORE INSERT ON tpapelfuncao FOR EACH ROW "
      "IF NEW.Funcao = (SELECT Controle FROM tfuncao WHERE Nome = 'Botao Inserir' AND Formulario = 'TF_Venda') "
      "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'recusado'; END IF");
  t->EditNome->setText("GERENTE");
  t->BotaoSalvar->click();
  EXPECT_TRUE(s_.lastText().starts_with("Ação: Tentativa de inserir ou atualizar em tpapelfuncao.\n\nErro: recusado"));
  EXPECT_EQ(t->Estado(), "Inserindo");  // the input stays for another try
  EXPECT_TRUE(c().query("SELECT Controle FROM tpapel WHERE Nome = 'GERENTE'").empty());
  EXPECT_TRUE(c().query("SELECT Controle FROM tpapelfuncao").empty());
  t->BotaoCancelar->click();
  t->close();
}

}  // namespace
