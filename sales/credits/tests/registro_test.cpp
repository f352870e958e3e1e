// The supplier credit and warranty claim registers on the private server, driven through
// their widgets: the list's filters and colours, the origin checks and the numbering of a
// save, the alteration that keeps number and settlement, the locks of another
// workstation, settling and moving due dates one by one and all at once, and the print.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>

#include "access/Logado.h"
#include "lib/Bloqueio.h"
#include "sales/credits/FCreditoR.h"
#include "sales/credits/OrdemHistorico.h"
#include "sales/credits/Quitacao.h"
#include "sales/tests/BaseDocumento.h"
#include "screens/Listagem.h"

namespace {

// Fixture shared by the register tests: rows are written straight to the private database, a
// window is opened with a fixed day, its widgets are driven, and the result is read back from the
// grid, from the messages kept in s_ or with campo(). Confirmations and typed dates are queued in
// s_ before the click that asks for them.
class Registro : public BaseDocumento {
 protected:
  // The base class goes first, since its connection is used right after. Role 1 has full access,
  // so only a test that switches role meets a refusal. Supplier 4 carries a quote in its name for
  // the filter test.
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    c().execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'PNEUS SUL'), (4, 'AUTO PECAS O''BRIEN')");
  }
  // Both are globals that outlive the fixture; left set, the next test would start with this one's
  // role and user.
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  // Opens the credit register unless another screen type is given. The day is replaced before
  // show(), so whatever the window works out while showing already uses it.
  template <typename T = TF_CreditoR>
  T* abre() {
    auto* t = new T(c());
    // The lambda reads the day through the fixture, so the window must not ask for it once the
    // test object is gone.
    t->hoje = [this] { return hoje_; };
    t->show();
    return t;
  }
  // Inserts a row by SQL, past the screen's checks and numbering, and returns its key. Without a
  // settlement date the column is bound as NULL, which is what makes the row open. The table name
  // is joined into the statement because a name cannot be a bound parameter; it also picks the
  // kind, CRF for tcreditor and GRF otherwise.
  std::int64_t credito(const char* numero, std::int64_t forn, const char* emissao, const char* venc, const char* total,
                       const char* quitacao = nullptr, const char* tabela = "tcreditor") {
    return static_cast<std::int64_t>(
        c().execute(std::string("INSERT INTO ") + tabela +
                        " (Fornecedor, Documento, Numero, Emissao, Vencimento, Quitacao, Total) VALUES (:pF, :pD, :pN, "
                        ":pE, :pV, :pQ, :pT)",
                    {{"pF", forn},
                     {"pD", std::string(tabela) == "tcreditor" ? "CRF" : "GRF"},
                     {"pN", numero},
                     {"pE", emissao},
                     {"pV", venc},
                     {"pQ", quitacao ? db::Param(quitacao) : db::Param(nullptr)},
                     {"pT", total}})
            .lastInsertId);
  }
  // Column 0 holds the row's key, compared as a number. A key that is not listed leaves the
  // selection as it was.
  static void seleciona(CadastroRegistro* t, std::int64_t k) {
    for (int i = 0; i < t->DBGrid1->rowCount(); ++i)
      if (t->DBGrid1->item(i, 0)->text().toLongLong() == k) t->DBGrid1->selectRow(i);
  }
  // Texts come in display order, so one comparison checks both which rows are listed and how they
  // are sorted. Each cell of the column must have an item.
  static QStringList coluna(QTableWidget* g, int j) {
    QStringList l;
    for (int i = 0; i < g->rowCount(); ++i) l << g->item(i, j)->text();
    return l;
  }
  // The dates in the tests are chosen around this day: a due date of 10/04 is overdue, 15/04 is
  // due today and 01/05 is still to come.
  const rtl::Date hoje_{2026, 4, 15};
};

TEST_F(Registro, ListFiltersByStatusTextPeriodAndColoursByDueDate) {
  credito("000001", 3, "2026-04-01", "2026-04-10", "10.00");
  credito("000002", 3, "2026-04-02", "2026-04-15", "20.00");
  credito("000003", 4, "2026-03-20", "2026-05-01", "30.00");
  // Settled although its due date has passed, to show further down that settlement takes the
  // overdue colour away.
  credito("000004", 3, "2026-04-03", "2026-04-05", "40.00", "2026-04-06");
  auto* t = abre();
  // Open rows by due date; the overdue one salmon, the one due today light yellow.
  EXPECT_EQ(coluna(t->DBGrid1, 3), (QStringList{"000001", "000002", "000003"}));
  EXPECT_EQ(t->DBGrid1->item(0, 5)->text(), "10,00");
  EXPECT_EQ(t->DBGrid1->item(0, 1)->background().color(), QColor(0xFF, 0xA0, 0x7A));
  EXPECT_EQ(t->DBGrid1->item(1, 1)->background().color(), QColor(0xFF, 0xFF, 0x99));
  EXPECT_EQ(t->DBGrid1->item(2, 1)->background().style(), Qt::NoBrush);
  // Settled, then all by issue date, newest first.
  t->RGStatusQ->click();
  EXPECT_EQ(coluna(t->DBGrid1, 3), (QStringList{"000004"}));
  EXPECT_EQ(t->DBGrid1->item(0, 1)->background().style(), Qt::NoBrush);
  t->RGStatusT->click();
  // Sorting changes from due date to issue date: 03/04, 02/04, 01/04 and 20/03 give 4, 2, 1, 3.
  t->RGDataL->click();
  EXPECT_EQ(coluna(t->DBGrid1, 3), (QStringList{"000004", "000002", "000001", "000003"}));
  // The quick filter waits for the third character; a quote is only text.
  t->EditCriterioRapido->setText("PN");
  EXPECT_EQ(t->DBGrid1->rowCount(), 4);
  // The match is found inside the name, not only at its start.
  t->EditCriterioRapido->setText("O'B");
  EXPECT_EQ(coluna(t->DBGrid1, 1), (QStringList{"AUTO PECAS O'BRIEN"}));
  // Empties the text so that the period alone decides the rows checked next.
  t->EditCriterioRapido->clear();
  // "Mes atual a partir do dia" 1: from the first of the month; between dates: today ± 15.
  t->ComboBoxPeriodo->setCurrentIndex(0);
  // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the signal
  // is sent by hand.
  emit t->ComboBoxPeriodo->activated(0);
  EXPECT_EQ(t->EditDia->text(), "1");
  // Credit 000003, issued on 20/03, falls before the first of April and leaves the list.
  EXPECT_EQ(coluna(t->DBGrid1, 3), (QStringList{"000004", "000002", "000001"}));
  t->ComboBoxPeriodo->setCurrentIndex(1);
  emit t->ComboBoxPeriodo->activated(1);
  EXPECT_EQ(t->DataInicial->date(), QDate(2026, 3, 31));
  EXPECT_EQ(t->DataFinal->date(), QDate(2026, 4, 30));
  EXPECT_EQ(coluna(t->DBGrid1, 3), (QStringList{"000004", "000002", "000001"}));
  t->close();
}

TEST_F(Registro, AnEmptyListShowsOnlyInsertAndExit) {
  auto* t = abre();
  // isVisibleTo asks whether the button itself was hidden relative to the window, whatever the
  // state of the window on the desktop.
  EXPECT_FALSE(t->BotaoAlterar->isVisibleTo(t));
  EXPECT_FALSE(t->BotaoQuitar->isVisibleTo(t));
  EXPECT_FALSE(t->BotaoQuitarTudo->isVisibleTo(t));
  EXPECT_TRUE(t->BotaoInserir->isVisibleTo(t));
  EXPECT_TRUE(t->BotaoSair->isVisibleTo(t));
  EXPECT_FALSE(t->Outros->isEnabled());
  // Row 0 does not exist here; a double click reported for it must not start an alteration.
  emit t->DBGrid1->cellDoubleClicked(0, 0);
  EXPECT_EQ(t->Estado(), "Navegando");
  t->close();
}

// What a credit typed on the edit page names.
struct Digitado {
  const char* doc;
  const char* numOrigem;
  // Text as the user types it, with a decimal comma, not a number ready for SQL.
  const char* total;
};

TEST_F(Registro, OriginChecksRefuseCreditsBeyondThePurchaseAndPadTheNumber) {
  // Makes the origin document compulsory; the next test saves a credit without one because it
  // leaves this setting out.
  setConfig("CreditoReceberObrigatorioOrigem", "SIM");
  c().execute("INSERT INTO tcompras (Documento, Numero, Fornecedor, Data, Total) VALUES ('COM', '000123', 3, "
              "'2026-04-01', 100.00)");
  // With 60,00 of the purchase's 100,00 already used, 40,00 remain. The UPDATE below needs no
  // WHERE, as this is the only row.
  credito("000001", 3, "2026-04-01", "2026-05-01", "60.00");
  c().execute("UPDATE tcreditor SET DocOrigem = 'COM', NumOrigem = '000123'");
  auto* t = abre();
  // Types one credit and returns the last message of that attempt, which is why the messages are
  // cleared first. A refused save stays in the inserting state, so the caller must cancel before
  // calling it again.
  const auto insere = [&](const Digitado& d) {
    s_.clear();
    t->BotaoInserir->click();
    t->DbFornecedor->setCurrentIndex(t->DbFornecedor->findText("PNEUS SUL"));
    t->EditDocOrigem->setCurrentIndex(t->EditDocOrigem->findText(d.doc));
    t->EditNumOrigem->setText(d.numOrigem);
    // setText does not emit editingFinished, so what runs when the user leaves the field has to be
    // started by hand.
    emit t->EditNumOrigem->editingFinished();
    t->EditTotal->setText(d.total);
    emit t->EditTotal->editingFinished();
    t->BotaoSalvar->click();
    return s_.lastText();
  };
  // 40,01 over the 60,00 already raised: refused with both sums and the typed text.
  EXPECT_EQ(insere({"COM", "123", "40,01"}),
            "O Valor total do documento de origem não pode ser menor que que a soma de todos os lancamentos "
            "existentes nesta janela, exceto o valor de juros, quando for caso.\r\rTotal do documento de origem: "
            "100,00\r\rTotal ja existente lancado: 60,00\r\rValor que voce esta tentando lancar: 40,01");
  // The refusal keeps the form open with what was typed, the origin number now padded to six
  // digits.
  EXPECT_EQ(t->EditNumOrigem->text(), "000123");
  EXPECT_EQ(t->Estado(), "Inserindo");
  t->BotaoCancelar->click();
  // 60,00 + 40,00 equals the purchase's 100,00 exactly: the limit itself is accepted, one cent
  // more was not.
  EXPECT_EQ(insere({"COM", "123", "40"}), "Parabens registro inserido com sucesso.");
  // The number follows 000001, the issue date is the fixed day and the untouched memo is stored as
  // NULL.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Documento, Numero, Total, DocOrigem, NumOrigem, Emissao, "
                  "COALESCE(Historico, 'NULL')) FROM tcreditor WHERE Numero = '000002'"),
            "CRF|000002|40.00|COM|000123|2026-04-15|NULL");
  // A number that names no purchase, a missing kind, a short number.
  EXPECT_EQ(insere({"COM", "124", "1"}), "Documento e ou Numero de origem não localizado.");
  t->BotaoCancelar->click();
  EXPECT_EQ(insere({"", "123", "1"}), "O Documento de Origem tem que ser preenchido.");
  t->BotaoCancelar->click();
  s_.clear();
  t->BotaoInserir->click();
  t->EditTotal->setText("5");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "O Fornecedor tem que ser preenchido.");
  // A decimal point is refused, not read as thousands ("12.50" is not 1.250,00).
  t->DbFornecedor->setCurrentIndex(t->DbFornecedor->findText("PNEUS SUL"));
  // No editingFinished is sent this time, so the text reaches the save exactly as typed and the
  // save has to refuse it by itself.
  t->EditTotal->setText("12.50");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "'12.50' não é um valor válido para o Total.");
  EXPECT_EQ(t->Estado(), "Inserindo");
  // Looks for both readings of the text, as a decimal point and as a thousands separator.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcreditor WHERE Total IN (12.50, 1250)"), "0");
  t->BotaoCancelar->click();
  // Altering the 60,00 credit to 100,00 is refused while the 40,00 one is there; alone, it passes.
  c().execute("DELETE FROM tcreditor WHERE Numero = '000002'");
  // The row was deleted behind the window's back, so the list is queried again before altering.
  t->BotaoConsultar->click();
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  EXPECT_FALSE(t->DbFornecedor->isEnabled());
  // The credit's own old 60,00 must stay out of the sum: counted in, 60,00 + 100,00 would pass the
  // purchase's 100,00 and be refused.
  t->EditTotal->setText("100,00");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  // An empty Edit after the save shows that the alteration left no lock on the row.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Total, COALESCE(Edit, 'livre')) FROM tcreditor"), "000001|100.00|livre");
  t->close();
}

TEST_F(Registro, WithoutTheSettingAFreeCreditSavesAndAnAlterationKeepsNumberAndSettlement) {
  const auto k = credito("000007", 3, "2026-04-01", "2026-05-01", "10.00", "2026-04-10");
  c().execute("UPDATE tcreditor SET Historico = 'antigo' WHERE Controle = :pC", {{"pC", k}});
  auto* t = abre();
  t->BotaoInserir->click();
  t->DbFornecedor->setCurrentIndex(t->DbFornecedor->findText("PNEUS SUL"));
  t->EditTotal->setText("1234,5");
  emit t->EditTotal->editingFinished();
  EXPECT_EQ(t->EditTotal->text(), "1234,50");
  // This prompt is shown in the memo of a new credit; the row read below has NULL, so it is not
  // saved as if the user had written it.
  EXPECT_EQ(t->MemoIC->toPlainText(), QString::fromUtf8("Observação..."));
  t->BotaoSalvar->click();
  // CONCAT_WS skips NULL arguments, so the three bars in a row prove that both origin fields hold
  // empty text, not NULL. Historico goes through COALESCE for the same reason. The number follows
  // 000007, the highest one present.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Total, DocOrigem, NumOrigem, COALESCE(Historico, 'NULL')) FROM "
                  "tcreditor WHERE Controle <> :pC",
                  {{"pC", k}}),
            "000008|1234.50|||NULL");
  // The settled credit: its memo cleared saves NULL, the number and settlement stay.
  t->RGStatusT->click();
  // Two credits are listed by now, so the settled one has to be picked by its key.
  seleciona(t, k);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  EXPECT_TRUE(t->CheckBoxQuitacao->isChecked());
  EXPECT_EQ(t->EditDataQuitacao->date(), QDate(2026, 4, 10));
  t->MemoIC->clear();
  t->BotaoSalvar->click();
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Quitacao, COALESCE(Historico, 'NULL')) FROM tcreditor WHERE "
                  "Controle = :pC",
                  {{"pC", k}}),
            "000007|2026-04-10|NULL");
  t->close();
}

TEST_F(Registro, AnotherWorkstationsLockRefusesEveryActionUntilItIsCleared) {
  const auto k = credito("000001", 3, "2026-04-01", "2026-05-01", "10.00");
  // A value in Edit marks the row as held by someone else; written directly, it stands in for a
  // second workstation.
  c().execute("UPDATE tcreditor SET Edit = 'A' WHERE Controle = :pC", {{"pC", k}});
  auto* t = abre();
  const char* alterado = "Este Lacamento de Credito a Receber esta sendo alterado por outro usuario.";
  for (QPushButton* b : {t->BotaoAlterar, t->BotaoQuitar, t->BotaoQuitarTudo, t->BotaoAlteraPrevisao}) {
    s_.clear();
    b->click();
    EXPECT_EQ(s_.lastText(), alterado) << b->objectName().toStdString();
    EXPECT_EQ(t->Estado(), "Navegando");
  }
  s_.clear();
  t->BotaoExcluir->click();
  // Deleting has a message of its own, unlike the four actions above.
  EXPECT_EQ(s_.lastText(), "Este registro esta sendo alterado por outro usuario.");
  EXPECT_EQ(campo("SELECT COALESCE(Quitacao, 'aberto') FROM tcreditor"), "aberto");
  s_.queueAnswer(ui::Answer::Yes);
  t->EfetuarDesbloqueio->trigger();
  EXPECT_EQ(s_.lastText(), "Desbloqueio efetuado com sucesso.");
  // With the lock cleared the same button works: first the confirmation is answered, then the
  // settlement date is typed.
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput("14/04/2026");
  t->BotaoQuitar->click();
  EXPECT_EQ(campo("SELECT Quitacao FROM tcreditor"), "2026-04-14");
  t->close();
}

TEST_F(Registro, SettlingOneRowSaysWhyADateBeforeTheIssueChangesNothing) {
  const auto k = credito("000001", 3, "2026-04-10", "2026-05-01", "10.00");
  auto* t = abre();
  s_.queueAnswer(ui::Answer::Yes);
  // One day before the issue date of 10/04, the nearest date that must be refused.
  s_.queueInput("09/04/2026");
  t->BotaoQuitar->click();
  EXPECT_EQ(s_.lastText(), "A data informada é anterior à data de lançamento deste registro, nada foi alterado.");
  EXPECT_EQ(campo("SELECT COALESCE(Quitacao, 'aberto') FROM tcreditor"), "aberto");
  // Not a date.
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput("31/02/2026");
  t->BotaoAlteraPrevisao->click();
  EXPECT_EQ(s_.lastText(), "Data de vencimento invalida.");
  // The due date moves; cancelling the box keeps the proposed date (the current one).
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput("20/05/2026");
  t->BotaoAlteraPrevisao->click();
  EXPECT_EQ(campo("SELECT Vencimento FROM tcreditor"), "2026-05-20");
  // The box names the due date the row had before the change, so the user sees what is being
  // replaced.
  EXPECT_EQ(s_.inputs().back().title, "Data atual de vencimento 01/05/2026");
  s_.queueAnswer(ui::Answer::Yes);
  // An empty optional means the box was cancelled. The settlement still goes through with the
  // proposed date, here the fixed day.
  s_.queueInput(std::nullopt);
  t->BotaoQuitar->click();
  EXPECT_EQ(campo("SELECT Quitacao FROM tcreditor"), "2026-04-15");
  // Settled: the second settlement is refused.
  t->RGStatusT->click();
  // Once settled, the row is no longer among the open ones, so all are listed and it is selected
  // again.
  seleciona(t, k);
  s_.clear();
  t->BotaoQuitar->click();
  EXPECT_EQ(s_.lastText(), "Este Lacamento de Credito a Receber ja consta como quitado.");
  t->close();
}

// One row for each case with 15/04 as the date: a is settled, b is locked, depois was issued
// later, on 20/04, and quitado already has a date that must survive.
TEST_F(Registro, SettlingAllSkipsLockedAndSettledRowsAndSaysHowMany) {
  const auto a = credito("000001", 3, "2026-04-01", "2026-05-01", "10.00");
  const auto b = credito("000002", 3, "2026-04-02", "2026-05-02", "20.00");
  const auto depois = credito("000003", 3, "2026-04-20", "2026-05-03", "30.00");
  const auto quitado = credito("000004", 3, "2026-04-01", "2026-05-04", "40.00", "2026-04-05");
  c().execute("UPDATE tcreditor SET Edit = 'E' WHERE Controle = :pC", {{"pC", b}});
  auto* t = abre();
  // Lists the settled row as well, so that it is really offered to the bulk action and skipped by
  // it.
  t->RGStatusT->click();
  seleciona(t, a);
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput("15/04/2026");
  t->BotaoQuitarTudo->click();
  // Only the locked row enters this count; the one issued later and the one already settled do
  // not.
  EXPECT_TRUE(s_.shownContaining("1 registro(s) listado(s) esta(o) sendo alterado(s) ou excluido(s)"));
  const auto q = [&](std::int64_t k) {
    return campo("SELECT COALESCE(Quitacao, 'aberto') FROM tcreditor WHERE Controle = :pC", {{"pC", k}});
  };
  EXPECT_EQ(q(a), "2026-04-15");
  EXPECT_EQ(q(b), "aberto");
  EXPECT_EQ(q(depois), "aberto");
  EXPECT_EQ(q(quitado), "2026-04-05");
  // Every due date of the open listed rows, the issue date permitting; an early date says why.
  t->RGStatusA->click();
  c().execute("UPDATE tcreditor SET Edit = NULL");
  // Queries again after the lock was removed by SQL. Of the four rows only b and depois are still
  // open.
  t->BotaoConsultar->click();
  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput("10/04/2026");
  // 10/04 is after b's issue on 02/04, so its due date moves; depois, issued on 20/04, keeps
  // 03/05, and the two settled rows are not touched.
  t->BotaoAlteraPrevisaoTudo->click();
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Vencimento ORDER BY Controle) FROM tcreditor"),
            "2026-05-01,2026-04-10,2026-05-03,2026-05-04");
  // Called without the screen to read the counters: 01/04 is before the issue on 20/04, so nothing
  // changes and the row is counted as too early.
  creditos::ResultadoTodos r = creditos::QuitaTodos(c(), "tcreditor", creditos::Coluna::Vencimento, {depois},
                                                    rtl::Date{2026, 4, 1});
  EXPECT_EQ(r.alterados, 0);
  EXPECT_EQ(r.anteriores, 1);
  t->close();
}

TEST_F(Registro, RefusedRightsStopTheActionAndTheSettlementBox) {
  c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (2, 'BALCAO', 'N')");
  c().execute("INSERT INTO tfuncao (Controle, Nome, Formulario) VALUES (10, 'Botao Quitar', 'TF_CreditoR'), "
              "(11, 'Botao Inserir', 'TF_CreditoR'), (12, 'Botao Alterar', 'TF_CreditoR')");
  // Inserting is granted while settling and altering are refused, so the test can reach the edit
  // page and try the settlement box there.
  c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, 10, 'N'), (2, 11, 'S'), (2, 12, 'N')");
  credito("000001", 3, "2026-04-01", "2026-05-01", "10.00");
  PapelLogado = 2;
  auto* t = abre();
  // The answer and a valid date are queued, so a missing reply cannot be the reason why the row
  // stays open.
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput("15/04/2026");
  t->BotaoQuitar->click();
  EXPECT_EQ(campo("SELECT COALESCE(Quitacao, 'aberto') FROM tcreditor"), "aberto");
  s_.queueAnswer(ui::Answer::Yes);
  t->EfetuarDesbloqueio->trigger();
  EXPECT_FALSE(s_.shownContaining("Desbloqueio efetuado com sucesso."));
  t->BotaoInserir->click();
  ASSERT_EQ(t->Estado(), "Inserindo");
  // The click is undone: the box ends unchecked and its date field stays hidden, otherwise a new
  // credit could be saved already settled without the right to settle.
  t->CheckBoxQuitacao->click();
  EXPECT_FALSE(t->CheckBoxQuitacao->isChecked());
  EXPECT_FALSE(t->EditDataQuitacao->isVisibleTo(t));
  t->close();
}

TEST_F(Registro, WarrantyClaimsShowTheFiscalDocumentOfTheirNoteAndPrintTheirSum) {
  c().execute("INSERT INTO tcompl (Documento, Numero, Destinatario, Data, Total, DocFiscal, NumFiscal) VALUES "
              "('CPT', '000005', 3, '2026-04-01', 50.00, 'NF-E', '000004567')");
  const auto k = credito("000001", 3, "2026-04-01", "2026-05-01", "50.00", nullptr, "tgarantiar");
  c().execute("UPDATE tgarantiar SET DocOrigem = 'CPT', NumOrigem = '000005' WHERE Controle = :pC", {{"pC", k}});
  // Its origin names a document that was never inserted, so this claim has no fiscal number to
  // show.
  credito("000002", 3, "2026-04-02", "2026-05-02", "1184.50", nullptr, "tgarantiar");
  c().execute("UPDATE tgarantiar SET DocOrigem = 'COM', NumOrigem = '000009' WHERE Numero = '000002'");
  auto* t = abre<TF_GarantiaR>();
  EXPECT_EQ(coluna(t->DBGrid1, 11), (QStringList{"000004567", ""}));
  t->ComboBoxCampos->setCurrentIndex(4);
  // Part of the number is enough: 4567 finds 000004567.
  t->EditCriterioRapido->setText("4567");
  EXPECT_EQ(coluna(t->DBGrid1, 3), (QStringList{"000001"}));
  // An empty text on one column lists the rows that have it.
  t->EditCriterioRapido->clear();
  EXPECT_EQ(coluna(t->DBGrid1, 3), (QStringList{"000001"}));
  t->ComboBoxCampos->setCurrentIndex(0);
  std::vector<acesso::Listagem> impressos;
  acesso::ImprimeListagem() = [&](const acesso::Listagem& x) { impressos.push_back(x); };
  t->BotaoImprimir->click();
  // The hook is global and holds a reference to a local vector. It is removed before the checks,
  // because a failed ASSERT returns from the test at once and would leave it pointing to a dead
  // object.
  acesso::ImprimeListagem() = nullptr;
  ASSERT_EQ(impressos.size(), 1u);
  const auto& l = impressos[0];
  EXPECT_EQ(l.relatorio, "TF_RGarantiaR");
  EXPECT_EQ(l.titulo, "Listagem da Relação das Garantias a Receber - Periodo: Todos lancamentos por data de "
                      "Vencimento com Quitação em Aberto");
  // Two claims and a closing line with their sum: 50,00 + 1.184,50 = 1.234,50.
  ASSERT_EQ(l.linhas.size(), 3u);
  EXPECT_EQ(l.linhas[2][4], "Total: R$ 1.234,50");
  // Printing on a typed filter names it.
  t->EditCriterioRapido->setText("PNEU");
  impressos.clear();
  acesso::ImprimeListagem() = [&](const acesso::Listagem& x) { impressos.push_back(x); };
  t->BotaoImprimir->click();
  acesso::ImprimeListagem() = nullptr;
  ASSERT_EQ(impressos.size(), 1u);
  EXPECT_TRUE(impressos[0].titulo.ends_with(" Texto digitado: PNEU"));
  // The claim's number comes from its own numbering.
  t->BotaoInserir->click();
  t->DbFornecedor->setCurrentIndex(t->DbFornecedor->findText("PNEUS SUL"));
  t->EditTotal->setText("5,00");
  t->BotaoSalvar->click();
  // Numbers are padded to the same width, so the greatest text is also the greatest number; it
  // follows the two claims inserted above.
  EXPECT_EQ(campo("SELECT MAX(CONCAT(Documento, Numero)) FROM tgarantiar"), "GRF000003");
  t->close();
}

// The supplier's history opens newest first; a header click sorts its column as text,
// date or number (a total of 900,00 below one of 1.000,00), numbers first descending,
// each click reversing; "Parcela" sorts the way the column before it did.
TEST_F(Registro, TheHistorySortsByTheClickedColumn) {
  // The values tell the kinds of sorting apart: as text 1000 would come before 900, and the
  // instalments 2, 1, 3 run against the dates and totals.
  c().execute("INSERT INTO tcompras (Documento, Numero, Fornecedor, Data, Total, Parcela) VALUES "
              "('COM', '000009', 3, '2026-03-01', 900.00, 2), ('COM', '000010', 3, '2026-04-01', 1000.00, 1), "
              "('COM', '000011', 3, '2026-02-01', 50.00, 3)");
  const auto k = credito("000001", 3, "2026-04-01", "2026-05-01", "10.00");
  auto* t = abre();
  seleciona(t, k);
  t->BotaoVisualizar->click();
  ASSERT_EQ(t->ListViewItems->rowCount(), 3);
  EXPECT_EQ(coluna(t->ListViewItems, 6).join(","), "000010,000009,000011");
  // The sort order is kept outside the window, so it is reset here for the first click to start
  // from a known state.
  auto& ordem = creditos::OrdemDoHistorico();
  ordem = {};
  // Clicks a header and returns the numbers in their new order. Each call changes the stored
  // order, so the sequence of the checks below matters.
  const auto clica = [&](int j) {
    emit t->ListViewItems->horizontalHeader()->sectionClicked(j);
    return coluna(t->ListViewItems, 6).join(",");
  };
  EXPECT_EQ(clica(7), "000010,000009,000011");  // Total, descending first
  EXPECT_EQ(clica(7), "000011,000009,000010");
  EXPECT_EQ(clica(4), "000011,000009,000010");  // Data, ascending first
  EXPECT_EQ(clica(4), "000010,000009,000011");
  // Parcela after a number column sorts as numbers (descending first), after a text
  // column as text, in its own direction.
  clica(6);
  // Total, the number column clicked before, is not needed here: column 6 decides, and instalments
  // 3, 2, 1 give 11, 9, 10.
  EXPECT_EQ(clica(3), "000011,000009,000010");
  clica(0);
  // Now 1, 2, 3: the column reverses its own last direction, whatever column 0 did in between.
  EXPECT_EQ(clica(3), "000010,000009,000011");
  t->close();
}

}  // namespace
