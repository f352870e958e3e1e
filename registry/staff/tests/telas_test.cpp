// The staff screens: the salesperson registry's search modes, save, alteration, delete
// guard, own-record restriction, goal panel and print; the employee's schedule and notes;
// the mechanics' work sequence with the mechanic lookup; the salesperson picker.
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <map>
#include <numeric>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include "BaseEquipe.h"
#include "company/FEnvioOrcam.h"
#include "platform/net/tests/smtp_test_server.h"
#include "screens/Listagem.h"
#include "platform/ui/screens.h"
#include "registry/staff/FConMecanico.h"
#include "registry/staff/FComp.h"
#include "registry/staff/FConVendedor.h"
#include "registry/staff/FFunc.h"
#include "registry/staff/FMec.h"
#include "registry/staff/FMecSequencia.h"
#include "registry/staff/FVend.h"
#include "registry/staff/TelasEquipe.h"

namespace {

// Drives the real screens against the test database. A typical test seeds rows, opens a screen,
// clicks its buttons, and then compares the widgets, the table and the last message box, whose
// answers are queued beforehand in s_.
class Telas : public BaseEquipe {
 protected:
  template <class T>
  T* abre() {
    // The clock is replaced before show(), so the default dates come from 15 December 2026 and not
    // from the day of the run. Callers end with close() and do not delete the screen themselves.
    auto* t = new T(c());
    t->hoje = [] { return rtl::Date{2026, 12, 15}; };
    t->show();
    return t;
  }
  // Finds the row by the key in column 0, because row numbers change with sorting and filters.
  // FAIL() leaves this helper only; the calling test continues after it.
  static void seleciona(QTableWidget* g, std::int64_t controle) {
    for (int i = 0; i < g->rowCount(); ++i)
      if (g->item(i, 0)->text().toLongLong() == controle) {
        g->selectRow(i);
        return;
      }
    FAIL() << controle;
  }
  static std::vector<std::string> nomes(QTableWidget* g) {
    std::vector<std::string> n;
    for (int i = 0; i < g->rowCount(); ++i) n.push_back(g->item(i, 1)->text().toStdString());
    return n;
  }
};

// The person list's columns hold their headers and their texts as shown, the phones and
// mobiles after their masks (which lengthen them) included.
TEST_F(Telas, ThePersonListsColumnsHoldTheirMaskedPhonesAndHeaders) {
  pessoa("tvend", "JOAO DA SILVA", ", Telefone, Telefone2, Celular, Celular2",
         ", '1933334444', '1933335555', '19987654321', '19912345678'");
  auto* t = abre<TF_Vend>();
  auto* g = t->DBGrid1;
  ASSERT_EQ(g->rowCount(), 1);
  // The eleven stored digits 19987654321 grow to fifteen characters once masked. A column sized
  // for the stored value would cut the text shown.
  EXPECT_EQ(g->item(0, 7)->text(), "(19)9.8765-4321");
  const QFontMetrics fm(g->font());
  // Starts at 1, so the key column is not measured.
  for (int c = 1; c < g->columnCount(); ++c) {
    if (g->isColumnHidden(c)) continue;
    SCOPED_TRACE(g->horizontalHeaderItem(c)->text().toStdString());
    // The hint covers the header's text with its margins and the next check covers the value, as
    // either one may be the wider.
    EXPECT_GE(g->columnWidth(c), g->horizontalHeader()->sectionSizeHint(c));
    EXPECT_GE(g->columnWidth(c), fm.horizontalAdvance(g->item(0, c)->text()));
  }
  t->close();
}

// The buyer and employee screens never list documents: their lower list carries no
// header made up of a column number.
TEST_F(Telas, AnUnfilledLowerListShowsNoColumnNumberAsItsHeader) {
  auto* comprador = abre<TF_Comp>();
  auto* funcionario = abre<TF_Func>();
  for (equipe::CadastroPessoa* t : {static_cast<equipe::CadastroPessoa*>(comprador),
                                    static_cast<equipe::CadastroPessoa*>(funcionario)}) {
    SCOPED_TRACE(t->objectName().toStdString());
    // Inserting opens the edit page without needing a record.
    t->BotaoInserir->click();
    ASSERT_EQ(t->Estado(), "Inserindo");
    for (int j = 0; j < t->ListViewItems->columnCount(); ++j)
      EXPECT_EQ(t->ListViewItems->headerItem()->text(j), "") << j;
    t->close();
  }
}

TEST_F(Telas, SalespersonInsertChecksSaveAndList) {
  pessoa("tvend", "JOAO DA SILVA", ", CpfCnpj", ", '52998224725'");
  auto* t = abre<TF_Vend>();
  EXPECT_EQ(t->windowTitle(), "Cadastro de Vendedores");
  EXPECT_EQ(t->LabelRegistros->text(), "1 Registros encontrados.");
  EXPECT_EQ(t->PanelStatus->text(), "STATUS:  Navegando");
  t->BotaoInserir->click();
  EXPECT_EQ(t->Estado(), "Inserindo");
  EXPECT_EQ(t->PageControl->currentWidget(), t->PaginaEdits);
  t->EditNome->setText("ANA PAULA");
  // The same number as JOAO's, typed with its mask while the table holds digits.
  t->EditCpfCnpj->setText("529.982.247-25");
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Já existe um Vendedor cadastrado com este CPF ou CNPJ.");
  // A refused save leaves the screen in insertion with the typed values, so the user corrects one
  // field and saves again, as the next lines do.
  EXPECT_EQ(t->Estado(), "Inserindo");
  t->EditCpfCnpj->setText("11.222.333/0001-81");
  t->EditTelefone->setText("(11)3333-4444");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(t->Estado(), "Navegando");
  const auto l = c().query("SELECT * FROM tvend WHERE Nome = 'ANA PAULA'");
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(l[0]["CpfCnpj"].asString(), "11222333000181");
  EXPECT_EQ(l[0]["Pessoa"].asString(), "J");
  EXPECT_EQ(l[0]["Telefone"].asString(), "1133334444");
  EXPECT_TRUE(l[0]["Usuario"].isNull());
  // The list is read again after the save, so the new person appears in name order without a
  // search.
  EXPECT_EQ(nomes(t->DBGrid1), (std::vector<std::string>{"ANA PAULA", "JOAO DA SILVA"}));
  // The grid shows the mask although the table just compared holds bare digits.
  EXPECT_EQ(t->DBGrid1->item(0, 5)->text(), "(11)3333-4444");
  t->close();
}

TEST_F(Telas, AlterKeepsOwnValuesTiesTheUserAndTheLock) {
  const auto u = usuario("ANA");
  const auto v = pessoa("tvend", "ANA PAULA", ", CpfCnpj, Usuario", ", '52998224725', " + std::to_string(u));
  const auto outro = usuario("BETO");
  auto* t = abre<TF_Vend>();
  seleciona(t->DBGrid1, v);
  // The answer must be queued before the click, because the confirmation is asked while the click
  // is being handled.
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  // The letter A in Edit marks the row as being altered, so that other workstations find it
  // locked. Saving sets it back to NULL, as checked further down.
  EXPECT_EQ(c().query("SELECT Edit FROM tvend")[0]["Edit"].asString(), "A");
  EXPECT_EQ(t->EditCpfCnpj->text(), "529.982.247-25");
  // The key is fixed once the record exists, since sales and items refer to it.
  EXPECT_FALSE(t->EditControle->isEnabled());
  // The record's own user stays offered.
  EXPECT_GE(t->DBUsuario->findData(static_cast<int>(u)), 0);
  EXPECT_EQ(t->DBUsuario->currentData().toInt(), u);
  // Chosen through the stored user key, because the position in the box depends on which users are
  // offered.
  t->DBUsuario->setCurrentIndex(t->DBUsuario->findData(static_cast<int>(outro)));
  t->EditNomeFantasia->setText("NINA");
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  auto l = c().query("SELECT * FROM tvend")[0];
  EXPECT_EQ(l["NomeFantasia"].asString(), "NINA");
  EXPECT_EQ(l["Usuario"].asInt(), outro);
  EXPECT_TRUE(l["Edit"].isNull());

  // "Desmarca Usuario" and a save remove the tie; unticking the box stores "N".
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  // Takes the user off the form only; the table changes with the save.
  t->DesmarcaConta1->trigger();
  t->CheckBoxAtivo->setChecked(false);
  // Unticking the box locks the fields at once but leaves the box itself enabled, so that the
  // person can be made active again.
  EXPECT_FALSE(t->EditNome->isEnabled());
  EXPECT_TRUE(t->CheckBoxAtivo->isEnabled());
  t->BotaoSalvar->click();
  l = c().query("SELECT * FROM tvend")[0];
  EXPECT_TRUE(l["Usuario"].isNull());
  EXPECT_EQ(l["Ativo"].asString(), "N");
  t->close();
}

TEST_F(Telas, LockedVanishedAndReferencedRecords) {
  const auto v = pessoa("tvend", "ANA");
  auto* t = abre<TF_Vend>();
  seleciona(t->DBGrid1, v);
  // Writing E directly plays another workstation that is deleting this row. The screen must read
  // the mark from the table when the button is clicked, as its list was loaded earlier.
  c().execute("UPDATE tvend SET Edit = 'E'");
  s_.clear();
  t->BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Este registro esta sendo excluido por outro usuario.");
  EXPECT_EQ(t->Estado(), "Navegando");
  // "Efetuar desbloqueio" asks and needs the right to alter.
  s_.queueAnswer(ui::Answer::Yes);
  t->EfetuarDesbloqueio->trigger();
  EXPECT_EQ(s_.lastText(), "Desbloqueio efetuado com sucesso.");
  EXPECT_TRUE(c().query("SELECT Edit FROM tvend")[0]["Edit"].isNull());

  c().execute("INSERT INTO tvenda (Documento, Numero, Vendedor) VALUES ('NC', '000001', :pV)", {{"pV", v}});
  // One sale is enough to refuse the deletion; once that sale is removed below, the same click
  // deletes the record.
  t->BotaoExcluir->click();
  EXPECT_NE(s_.lastText().find("Erro: este Vendedor não pode ser excluido"), std::string::npos);
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tvend")[0]["n"].asInt(), 1);
  c().execute("DELETE FROM tvenda");
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro excluido com sucesso.");
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tvend")[0]["n"].asInt(), 0);

  // A row another workstation deleted: a warning, the list again, the program goes on.
  const auto w = pessoa("tvend", "BETO");
  // BETO was inserted after the list was loaded, so the list is read again before the row can be
  // selected.
  t->BotaoConsultar->click();
  seleciona(t->DBGrid1, w);
  // The row disappears from the table but stays in the grid, so the next click works on a key that
  // is gone.
  c().execute("DELETE FROM tvend");
  t->BotaoVisualizar->click();
  EXPECT_EQ(s_.lastText(), "Este registro não foi encontrado no banco de dados.");
  EXPECT_EQ(t->Estado(), "Navegando");
  t->close();
}

TEST_F(Telas, OwnRecordOnlyWithoutTheRightToSeeAll) {
  const auto u = usuario("BETO");
  pessoa("tvend", "ANA");
  pessoa("tvend", "BETO", ", Usuario", ", " + std::to_string(u));
  papelBalcao({"Funcao Visualizar todos Cadastros"}, "TF_Vend");
  // Set before the screen is built, because the restriction already applies to the first list it
  // loads.
  UsuarioLogado = static_cast<int>(u);
  auto* t = abre<TF_Vend>();
  EXPECT_FALSE(t->FuncaoVisualizarTodosCadastros);
  EXPECT_EQ(nomes(t->DBGrid1), (std::vector<std::string>{"BETO"}));
  // Entry 1 is the birthday mode. Its range starts from the screen's clock, hence day 15 and month
  // 12.
  t->ComboBoxMala->setCurrentIndex(1);
  EXPECT_TRUE(t->PanelAniversario->isVisibleTo(t));
  EXPECT_EQ(t->ComboBoxDiaI->currentText(), "15");
  EXPECT_EQ(t->ComboBoxMesF->currentText(), "12");
  t->close();
}

TEST_F(Telas, GoalModeListsThePeriodsSalespeopleAndShowsThePanel) {
  const auto v = pessoa("tvend", "ANA", ", Email", ", 'ana@loja.com.br'");
  pessoa("tvend", "BETO");
  c().execute("INSERT INTO tvenda (Documento, Numero, Data, Vendedor, Placa, Total) VALUES"
              " ('NC', '000001', '2026-12-02', :pV, 'ABC1234', 100)",
              {{"pV", v}});
  // The sale's own total is 100, but the panel shows 1.234,50: the gross value is summed from the
  // items. 246.90 / 1234.50 gives 20,00 %, and 10 % of 246.90 gives 24,69.
  c().execute("INSERT INTO titemvenda (Documento, Numero, Data, Total, VlrMargem, Grupo) VALUES"
              " ('NC', '000001', '2026-12-02', 1234.50, 246.90, 1)");
  // The item belongs to group 1, so excluding group 0 takes nothing off the commission base.
  setConfig("DefiniGrupoExlcComisMecVendLucroLiquido", "0");
  setConfig("DefiniComissaoVendedorLucroLiquido", "10");
  auto* t = abre<TF_Vend>();
  t->empresa = "AUTO PECAS CENTRAL";
  t->ComboBoxMala->setCurrentIndex(2);
  EXPECT_TRUE(t->GBPeriodo->isVisibleTo(t));
  EXPECT_EQ(t->DataInicial->date(), QDate(2026, 12, 1));
  // BETO has no sale in the period and is left out, although he is active.
  EXPECT_EQ(nomes(t->DBGrid1), (std::vector<std::string>{"ANA"}));
  seleciona(t->DBGrid1, v);
  t->BotaoVisualizar->click();
  ASSERT_EQ(t->Estado(), "Visualizando");
  ASSERT_EQ(t->ListViewMeta->topLevelItemCount(), 11);
  EXPECT_EQ(t->ListViewMeta->topLevelItem(0)->text(1), "R$ 1.234,50");
  EXPECT_EQ(t->ListViewMeta->topLevelItem(1)->text(1), "20,00 %");
  EXPECT_EQ(t->ListViewMeta->topLevelItem(2)->text(1), "R$ 24,69");
  const auto m = t->MensagemEmail();
  // Five heading lines and the eleven figures of the panel make sixteen.
  ASSERT_EQ(m.size(), 16u);
  EXPECT_EQ(m[0], "AUTO PECAS CENTRAL");
  EXPECT_EQ(m[3], "Para: ANA");
  EXPECT_TRUE(t->ListViewMeta->isEnabled());

  // "Enviar por e-mail": the shared dialog with the report as the typed message, sent.
  testing_support::SmtpTestServer smtp("vorlen@loja.com.br", "segredo");
  const net::SmtpAccount conta{"127.0.0.1", smtp.port(), net::SmtpSecurity::None, "vorlen@loja.com.br", "segredo"};
  empresa::registraTelaEnvioEmail(
      c(), [conta] { return empresa::ContaPadrao{conta, "vorlen@loja.com.br"}; }, [] { return jobs::ContextoHTML{}; });
  bool mostrado = false;
  // Stands in for showing the dialog, which would block the test. The hook receives the dialog and
  // takes over its ownership, hence the delete at its end.
  t->mostraEnvioEmail = [&](QDialog& d) {
    mostrado = true;
    auto& e = dynamic_cast<TF_EnvioOrcam&>(d);
    // The company name set above in capitals arrives here as capitalised words, while the report's
    // first line keeps the capitals.
    EXPECT_EQ(e.NomeReme->text(), "Auto Pecas Central");
    EXPECT_EQ(e.EditEmail1->text(), "ana@loja.com.br");
    EXPECT_EQ(e.EditAssunto->text(), "Relatorio de acompanhamento");
    // Called by hand because the dialog is not shown here, and the choice of message type checked
    // next is expected after it.
    e.FormShow();
    EXPECT_TRUE(e.RGTipoEmail1->isChecked());  // no document: the report is the message
    e.BotaoEnviarClick();
    delete &e;
  };
  t->findChild<QAction*>("Enviarporemail1")->trigger();
  ASSERT_TRUE(mostrado);
  ASSERT_EQ(smtp.mails().size(), 1u) << s_.lastText();
  EXPECT_EQ(smtp.mails()[0].to, (std::vector<std::string>{"<ana@loja.com.br>"}));
  // The report's lines travel as the message text, separated by CRLF.
  EXPECT_NE(smtp.mails()[0].data.find("AUTO PECAS CENTRAL\r\nRelatorio de acompanhamento\r\nPeriodo 01/12/2026 a "),
            std::string::npos);
  // A second click on the same button leaves the record and returns to the list.
  t->BotaoVisualizar->click();
  EXPECT_EQ(t->Estado(), "Navegando");
  t->close();
}

TEST_F(Telas, PrintListsTheGridWithStoredPhones) {
  pessoa("tvend", "ANA", ", Telefone", ", '1133334444'");
  std::optional<acesso::Listagem> impressa;
  // Replaces the program-wide print function, so the listing is caught before it reaches a
  // printer.
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { impressa = l; };
  auto* t = abre<TF_Vend>();
  t->BotaoImprimir->click();
  // Reset before the first ASSERT, which may leave the test early: the lambda refers to the local
  // impressa and must not outlive it.
  acesso::ImprimeListagem() = nullptr;
  ASSERT_TRUE(impressa);
  EXPECT_EQ(impressa->titulo, "Listagem de Vendedores");
  EXPECT_EQ(impressa->relatorio, "TF_RVend");
  ASSERT_EQ(impressa->linhas.size(), 1u);
  EXPECT_EQ(impressa->colunas.size(), 10u);
  // The listing hands over the stored digits, unlike the grid, which shows column 5 masked.
  EXPECT_EQ(impressa->linhas[0][5], "1133334444");
  t->close();
}

TEST_F(Telas, EmployeeNeedsAScheduleAndKeepsItsNotes) {
  c().execute("INSERT INTO tpontoescala (Controle, Nome) VALUES (4, 'COMERCIAL'), (5, 'ANTIGA')");
  const auto f = pessoa("tfunc", "MARIA", ", Obs, Escala", ", 'ANOTADO', 4");
  auto* t = abre<TF_Func>();
  EXPECT_EQ(t->windowTitle(), "Cadastro de Funcionarios");
  // The employee screen has no notes box, so a save has nothing to write there and must leave the
  // stored notes alone.
  EXPECT_EQ(t->MemoObs, nullptr);
  t->BotaoInserir->click();
  t->EditNome->setText("JOSE");
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "A Escala de trabalho tem que ser preenchida.");
  // The refused insertion is still open, so choosing the schedule is enough for the second save.
  t->DBEscala->setCurrentIndex(t->DBEscala->findData(4));
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(c().query("SELECT Escala FROM tfunc WHERE Nome = 'JOSE'")[0]["Escala"].asInt(), 4);

  // A schedule made inactive after it was chosen keeps the tie on a save.
  c().execute("UPDATE tpontoescala SET Ativo = 'N' WHERE Controle = 4");
  t->BotaoConsultar->click();
  seleciona(t->DBGrid1, f);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  t->EditNomeFantasia->setText("MARI");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  const auto l = c().query("SELECT Obs, Escala, NomeFantasia FROM tfunc WHERE Controle = :pC", {{"pC", f}})[0];
  EXPECT_EQ(l["Obs"].asString(), "ANOTADO");
  EXPECT_EQ(l["Escala"].asInt(), 4);

  // Analysis mode lists every employee; an employee with time marks cannot be deleted.
  t->ComboBoxMala->setCurrentIndex(2);
  // The seeded MARIA and the inserted JOSE are both listed without a sale between them, since the
  // period does not filter employees.
  EXPECT_EQ(t->DBGrid1->rowCount(), 2);
  c().execute("INSERT INTO tpontomarcacao (Funcionario, DataMarcacao) VALUES (:pF, '2026-12-01')", {{"pF", f}});
  seleciona(t->DBGrid1, f);
  t->BotaoExcluir->click();
  EXPECT_NE(s_.lastText().find("Solução: Verifique na marcação de ponto."), std::string::npos);
  t->close();
}

TEST_F(Telas, WorkSequenceWithTheMechanicLookup) {
  const auto a = pessoa("tmec", "ANA"), b = pessoa("tmec", "BETO");
  pessoa("tmec", "INATIVO", ", Ativo", ", 'N'");
  c().execute("INSERT INTO tmecsequencia (Mecanico, Sequencia, Ativo) VALUES (:pM, 5, 'S')", {{"pM", b}});
  auto* t = new TF_MecSequencia(c());
  t->show();
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 1);
  // Salvar stays hidden until the list differs from what is stored.
  EXPECT_FALSE(t->BotaoSalvar->isVisible());

  // Typing the code takes the mechanic; a clash is refused; a new row waits for Salvar.
  t->EditControle->setText(QString::number(a));
  // In Qt, setText() does not emit editingFinished, so the test emits it to play the user leaving
  // the field.
  emit t->EditControle->editingFinished();
  EXPECT_FALSE(t->EditControle->isEnabled());
  EXPECT_EQ(t->EditNome->text(), "ANA");
  // Position 5 already belongs to BETO; the row is refused and the editors keep the mechanic for
  // another try.
  t->EditSequencia->setText("5");
  t->CBAtivo->setCurrentText("NAO");
  s_.clear();
  t->BotaoGravarItemClick();
  EXPECT_EQ(s_.lastText(), "Sequencia já existente na lista.");
  t->EditSequencia->setText("1");
  t->BotaoGravarItemClick();
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 2);
  EXPECT_TRUE(t->BotaoSalvar->isVisible());
  // Adding a row changes the list on the screen only; the table is written as a whole by Salvar.
  EXPECT_TRUE(c().query("SELECT 1 FROM tmecsequencia WHERE Mecanico = :pM", {{"pM", a}}).empty());

  // The lookup, opened with the tag "sequencia", lists active mechanics only and fills the editors.
  QTimer::singleShot(0, [&] {
    auto* d = t->findChild<TF_ConMecanico*>();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->Bt2->isVisible());
    EXPECT_EQ(d->DBGrid1->model()->rowCount(), 2);
    // INATIVO is left out and the names are sorted, so row 1 is BETO.
    d->DBGrid1->selectRow(1);
    d->Bt2Click();
  });
  t->AbreConsulta({});
  // The shared tag has to be empty again, or the next opening of the lookup would still act as one
  // for the sequence.
  EXPECT_TRUE(ConsultaMecanico().empty());
  EXPECT_EQ(t->EditNome->text(), "BETO");
  EXPECT_FALSE(t->EditNome->isEnabled());
  // Position 9 is free, so the refusal can come only from the mechanic, who is already in the
  // list.
  t->EditSequencia->setText("9");
  t->CBAtivo->setCurrentText("SIM");
  s_.clear();
  t->BotaoGravarItemClick();
  EXPECT_EQ(s_.lastText(), "Mecanico já existente na lista.");

  // Writes the two rows of the list; the refused entry still standing in the editors is not part
  // of it.
  t->BotaoSalvarClick();
  EXPECT_EQ(s_.lastText(), "Parabens atualização realizada com sucesso.");
  const auto r = c().query("SELECT Mecanico, Sequencia, Ativo FROM tmecsequencia ORDER BY Sequencia");
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0]["Mecanico"].asInt(), a);
  // The screen's NAO becomes N in the table, and the row shown after the save reads NAO again.
  EXPECT_EQ(r[0]["Ativo"].asString(), "N");
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(3), "NAO");
  EXPECT_FALSE(t->BotaoSalvar->isVisible());
  t->close();
}

TEST_F(Telas, MechanicScreenOpensTheWorkSequenceAndSalespersonPicker) {
  equipe::registraTelasEquipe(c());
  for (const char* tela : {"TF_Vend", "TF_Mec", "TF_Comp", "TF_Func", "TF_MecSequencia", "TF_ConMecanico", "TF_ConVendedor"})
    EXPECT_TRUE(ui::isScreenRegistered(tela)) << tela;
  auto* m = abre<TF_Mec>();
  bool aberta = false;
  // The menu action runs the sequence screen modally, so this timer closes it from inside. The
  // flag proves that it opened at all; without the flag a menu entry that does nothing would pass.
  QTimer::singleShot(0, [&] {
    if (auto* s = m->findChild<TF_MecSequencia*>()) {
      aberta = true;
      s->close();
    }
  });
  m->Atualizarsequenciadetrabalho1->trigger();
  EXPECT_TRUE(aberta);
  m->close();

  pessoa("tvend", "ANA");
  pessoa("tvend", "VELHO", ", Ativo", ", 'N'");
  ConsultaVendedor().clear();
  auto* v = new TF_ConVendedor(c());
  // The picker has not been shown yet, when isVisible() would be false for its children in both
  // cases; isVisibleTo() tells whether the button itself is hidden.
  EXPECT_FALSE(v->BitBtn1->isVisibleTo(v));
  // VELHO is inactive and is not offered.
  EXPECT_EQ(v->DBLookupComboBox1->count(), 1);
  delete v;
  // The tag tells the picker who opened it, and with "frente" the button that confirms the choice
  // appears. The tag is read when the picker is built, so it is set first.
  ConsultaVendedor() = "frente";
  v = new TF_ConVendedor(c());
  EXPECT_TRUE(v->BitBtn1->isVisibleTo(v));
  // Wide enough for its title beside a title bar's icon and buttons (about 100 px).
  v->show();
  EXPECT_GE(v->width(), QFontMetrics(QApplication::font()).horizontalAdvance(v->windowTitle()) + 100);
  v->BitBtn2->click();
  EXPECT_TRUE(ConsultaVendedor().empty());
}

// A shop's database of an older version without the counter sales this program declares:
// the mechanic's and the salesperson's latest documents are those of the sales, shown
// without an error.
TEST_F(Telas, AnOlderDatabaseWithoutTheCounterSalesListsTheSales) {
  // The customers' table is declared and created here because the salesperson's list shows the
  // customer's name.
  const std::vector<schema::Table> clientes{schema::table("tcli", {schema::controle(), {"Nome", "varchar(80)"}})};
  schema::add(clientes);
  schema::apply(c(), clientes);
  const auto ana = insere("tcli", "Nome", "ANA", "", "");
  const auto v = pessoa("tvend", "CARLOS");
  const auto m = pessoa("tmec", "JOSE");
  c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Vendedor, Data, Total) VALUES"
              " ('NC', '000001', :pC, :pV, '2026-12-01', 40)",
              {{"pC", ana}, {"pV", v}});
  c().execute("INSERT INTO titemvenda (Documento, Numero, Produto, Mecanico, Data, Quantidade, Total) VALUES"
              " ('NC', '000001', 'OLEO 20W50', :pM, '2026-12-01', 1, 40)",
              {{"pM", m}});
  for (const char* t : {"titembalc", "tbalc"}) c().execute(std::string("DROP TABLE ") + t);
  // hasColumn() answers from the tables the program declares, not from the database. Deciding by
  // it alone would still query the two dropped tables and fail.
  ASSERT_TRUE(schema::hasColumn("titembalc", "Mecanico"));  // still in the program's own list
  s_.clear();

  auto* mec = abre<TF_Mec>();
  seleciona(mec->DBGrid1, m);
  mec->BotaoVisualizar->click();
  ASSERT_EQ(mec->ListViewItems->topLevelItemCount(), 1);
  EXPECT_EQ(mec->ListViewItems->topLevelItem(0)->text(0), "VENDA");
  // The mechanic's list names the product sold, while the salesperson's list below names the
  // customer.
  EXPECT_EQ(mec->ListViewItems->topLevelItem(0)->text(1), "OLEO 20W50");
  mec->close();
  auto* vend = abre<TF_Vend>();
  seleciona(vend->DBGrid1, v);
  vend->BotaoVisualizar->click();
  ASSERT_EQ(vend->ListViewItems->topLevelItemCount(), 1);
  EXPECT_EQ(vend->ListViewItems->topLevelItem(0)->text(0), "VENDA");
  EXPECT_EQ(vend->ListViewItems->topLevelItem(0)->text(1), "ANA");
  vend->close();
  // An error box would not stop the screens, so the test has to ask for their absence.
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
}

}  // namespace

namespace {

TEST_F(Telas, PickerWritesThePointOfSalesSalesperson) {
  const auto a = pessoa("tvend", "ANA");
  pessoa("tvend", "BETO");
  // The point of sale as it waits for the choice: its lookup of the active salespeople and its label.
  QWidget frente;
  // The picker is built with the connection alone, so the object names set here are its way to
  // this window, the box and the label.
  frente.setObjectName("F_FrenteCaixa");
  auto* db = new QComboBox(&frente);
  db->setObjectName("DbVendedor");
  db->addItem("ANA", static_cast<int>(a));
  db->addItem("BETO", static_cast<int>(a + 1));
  // Nothing is chosen at first, so ANA can only come from the picker.
  db->setCurrentIndex(-1);
  auto* rotulo = new QLabel("Não Informado", &frente);
  rotulo->setObjectName("LabelVendedor");
  frente.show();
  ConsultaVendedor() = "frente";
  auto* v = new TF_ConVendedor(c());
  v->DBLookupComboBox1->setCurrentIndex(v->DBLookupComboBox1->findData(static_cast<int>(a)));
  v->BitBtn1->click();
  // The choice is carried over by key, and the label takes the name. The tag is emptied
  // afterwards, ready for the next opening.
  EXPECT_EQ(db->currentData().toInt(), a);
  EXPECT_EQ(rotulo->text(), "ANA");
  EXPECT_TRUE(ConsultaVendedor().empty());
}

TEST_F(Telas, OnePersonPrintFromTheEditPage) {
  const auto a = pessoa("tmec", "ANA");
  pessoa("tmec", "BETO");
  std::optional<acesso::Listagem> impressa;
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { impressa = l; };
  auto* t = abre<TF_Mec>();
  seleciona(t->DBGrid1, a);
  t->BotaoVisualizar->click();
  // On the edit page the same print button lists just the open record; BETO, who is in the grid as
  // well, must not appear.
  t->BotaoImprimir->click();
  // The lambda refers to a local variable, so the shared print function is cleared before an
  // assertion can end the test.
  acesso::ImprimeListagem() = nullptr;
  ASSERT_TRUE(impressa);
  EXPECT_EQ(impressa->titulo, "Listagem de Mecanicos");
  ASSERT_EQ(impressa->linhas.size(), 1u);
  EXPECT_EQ(impressa->linhas[0][1], "ANA");
  t->close();
}

}  // namespace

namespace {

TEST_F(Telas, WorkSequenceRowTakenOutComesBackOnCancel) {
  const auto a = pessoa("tmec", "ANA");
  c().execute("INSERT INTO tmecsequencia (Mecanico, Sequencia, Ativo) VALUES (:pM, 3, 'N')", {{"pM", a}});
  auto* t = new TF_MecSequencia(c());
  t->show();
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 1);
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(3), "NAO");
  // An inactive row is painted grey, the same colour as an inactive person in the registry's list.
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->background(0).color(), QColor(0xC8, 0xC8, 0xC8));
  t->ListViewItems->setCurrentItem(t->ListViewItems->topLevelItem(0));
  // A double click moves the row out of the list and into the editors, so until it is recorded or
  // cancelled it exists only there.
  t->ListViewItemsDblClick();
  EXPECT_EQ(t->ListViewItems->topLevelItemCount(), 0);
  EXPECT_EQ(t->EditNome->text(), "ANA");
  EXPECT_FALSE(t->EditNome->isEnabled());  // taken again by its exact name
  EXPECT_EQ(t->EditSequencia->text(), "3");
  EXPECT_TRUE(t->BotaoCancelar->isVisible());
  // Cancelling puts the row back. The list then equals the stored sequence, so Salvar stays
  // hidden, and the count at the end shows that the table was not touched.
  t->BotaoCancelarClick();
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 1);
  EXPECT_TRUE(t->EditNome->isEnabled());
  EXPECT_FALSE(t->BotaoSalvar->isVisible());
  t->close();
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tmecsequencia")[0]["n"].asInt(), 1);
}

}  // namespace

namespace {

TEST_F(Telas, InactiveSalespersonShowsDisabledFieldsAndGoalPanel) {
  const auto v = pessoa("tvend", "ANA", ", Ativo", ", 'N'");
  auto* t = abre<TF_Vend>();
  EXPECT_EQ(t->DBGrid1->item(0, 0)->background().color(), QColor(0xC8, 0xC8, 0xC8));
  t->ComboBoxMala->setCurrentIndex(0);
  seleciona(t->DBGrid1, v);
  t->BotaoVisualizar->click();
  EXPECT_FALSE(t->CheckBoxAtivo->isChecked());
  EXPECT_FALSE(t->EditNome->isEnabled());
  // The goal panel is disabled with the person's fields, while the list of documents stays enabled
  // so that an inactive person's history can still be browsed.
  EXPECT_FALSE(t->ListViewMeta->isEnabled());
  EXPECT_TRUE(t->ListViewItems->isEnabled());
  t->close();
}

}  // namespace

// At the size it opens with, the salesperson list shows its search text wide enough to read
// beside its filters, every column whole with the name taking the width left, and its dates
// as the shop reads them; the mechanic lookup shows the same dates.
TEST_F(Telas, TheListsReadWholeAtTheSizeTheyOpenWith) {
  pessoa("tvend", "ANA", ", DataCadastro", ", '2026-03-05'");
  pessoa("tvend", "BETO");
  pessoa("tmec", "CARLOS", ", DataCadastro", ", '2026-03-05'");
  pessoa("tmec", "DIRCEU");
  auto* t = abre<TF_Vend>();  // at the size it opens with
  // Lets the pending layout events run, otherwise the widths would be measured before the window
  // has its real size.
  QApplication::processEvents();
  t->BotaoConsultar->click();

  const QLineEdit* busca = t->EditCriterioRapido;
  EXPECT_GE(busca->width(), busca->fontMetrics().averageCharWidth() * 28);
  // The box's position is relative to its panel, so this proves that the filters beside it do not
  // push it past the edge.
  EXPECT_TRUE(t->PanelFiltroRapido->rect().contains(busca->geometry()));

  auto* g = t->DBGrid1;
  ASSERT_EQ(g->rowCount(), 2);
  const auto* h = g->horizontalHeader();
  // The widths are copied now because resizeColumnsToContents() further down overwrites them with
  // the minimum they are compared against.
  std::vector<int> mostradas;
  for (int j = 0; j < g->columnCount(); ++j) mostradas.push_back(h->sectionSize(j));
  // The columns together fill the visible area, so no empty strip is left on the right.
  EXPECT_GE(std::accumulate(mostradas.begin(), mostradas.end(), 0), g->viewport()->width());
  for (int j = 0; j < g->columnCount(); ++j)
    if (j != 1) EXPECT_LT(mostradas[j], mostradas[1]) << j;
  // No column narrower than its header and values.
  g->resizeColumnsToContents();
  for (int j = 0; j < g->columnCount(); ++j) EXPECT_GE(mostradas[j], h->sectionSize(j)) << j;
  // Maps the name in column 1 to the date in column 9, so the comparison does not depend on row
  // order. It reads through the model, which serves the registry's grid and the mechanic lookup
  // alike; a missing date gives an empty text.
  const auto datas = [](const QTableView* grade) {
    const QAbstractItemModel* m = grade->model();
    std::map<std::string, std::string> d;
    for (int i = 0; i < m->rowCount(); ++i)
      d[m->index(i, 1).data().toString().toStdString()] = m->index(i, 9).data().toString().toStdString();
    return d;
  };
  EXPECT_EQ(datas(g), (std::map<std::string, std::string>{{"ANA", "05/03/2026"}, {"BETO", ""}}));
  // The documents list under the record shows each caption whole.
  const auto* historico = t->ListViewItems;
  // Compares with the caption's own width in the header's font, since this list has no rows to
  // measure.
  for (int j = 0; j < historico->columnCount(); ++j)
    EXPECT_GE(historico->columnWidth(j), historico->header()->fontMetrics().horizontalAdvance(historico->headerItem()->text(j)))
        << historico->headerItem()->text(j).toStdString();
  t->close();

  TF_ConMecanico m(c());
  m.show();
  m.AtualizaConsulta();
  EXPECT_EQ(datas(m.DBGrid1), (std::map<std::string, std::string>{{"CARLOS", "05/03/2026"}, {"DIRCEU", ""}}));
}
