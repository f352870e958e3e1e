// The payables screens driven through their widgets on the private server: the recurring
// generation when TF_ContaP opens and the special filters, "Alt. Tudo" with nothing to
// change, the unification through its dialog and its undo from the menu, Ctrl+O, the
// delete that reopens the supplier credits the payable used, the recurring template
// registry, and the money-report forms by the user's rights.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableWidget>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include "access/Logado.h"
#include "finance/payables/FContaP.h"
#include "finance/payables/FContaPFilialTodos.h"
#include "finance/payables/FContaPRecorrente.h"
#include "finance/payables/FContaPUnificarTudo.h"
#include "finance/payables/FRMovDinheiroTodosPeriodo.h"
#include "platform/testing/modais.h"
#include "platform/ui/screens.h"
#include "sales/FDetalhaVencimento.h"
#include "sales/FTipoPagamento.h"
#include "sales/tests/BaseDocumento.h"
#include "screens/Listagem.h"

namespace {

// The instalments as the due-date dialogs give them: `valores[i]` typed into the i-th
// (nullptr leaves the proposed value), then confirmed.
struct Vencimentos {
  // Answers dialogs by polling, because the click that opens them blocks inside the dialog's own
  // event loop and the test cannot act until it returns. The object must stay alive across that
  // click. Once the values are used up, further dialogs are left unanswered.
  explicit Vencimentos(std::vector<const char*> valores) : valores_(std::move(valores)) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* v = qobject_cast<TF_DetalhaVencimento*>(QApplication::activeModalWidget());
      // The mark on the dialog keeps a later tick from answering it twice while it is still the
      // active modal.
      if (!v || v->property("respondido").toBool() || vistos_ >= valores_.size()) return;
      v->setProperty("respondido", true);
      if (valores_[vistos_]) v->EditValor->setText(valores_[vistos_]);
      // Counted before the click, as the click may open the next dialog and let the timer fire
      // again before it returns.
      ++vistos_;
      v->BitBtn1->click();
    });
    timer_.start();
  }

 private:
  std::vector<const char*> valores_;
  std::size_t vistos_ = 0;
  QTimer timer_;
};

// Logs in as a role with full access and turns the automatic generation on, so opening the
// payables screen writes the period's recurring instalments. The logged role and user outlive a
// test, which is why TearDown sets them back to 0.
class TelasPagar : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    c().execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'PNEUS SUL')");
    // 30 and 30 days put two instalments at 30 and 60 days: from 5 April 2026 that is 5 May and 4
    // June. PedeDetalha 'NAO' keeps the due-date dialogs from opening until a test changes it.
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, DiasPV, DiasDV, Janela, PedeDetalha) VALUES "
                "(4, 'BOLETO', 30, 30, 'BOLETO', 'NAO')");
    setConfig("ContaPagarRecorrenteGeraAuto", "SIM");
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  // The unification of the listed payables by the first type in `parcelas` instalments
  // (the due-date dialogs answered with `vencimentos`): the reason its dialog gives, which
  // is then closed.
  std::string recusaDaUnificacao(TF_ContaP* t, int parcelas, std::vector<const char*> vencimentos = {}) {
    std::string recusa = "(a janela não abriu)";
    // Queued before the trigger, because the trigger does not return while the modal dialog is
    // open; the lambda runs inside the dialog's event loop. The locals it captures by reference
    // are still alive then.
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<TF_ContaPUnificarTudo*>(QApplication::activeModalWidget());
      if (!d) return;
      d->DbTipoPagamento->setCurrentIndex(0);
      // setCurrentIndex does not emit activated, the signal a user's choice sends, so it is
      // emitted by hand for the dialog to react.
      emit d->DbTipoPagamento->activated(0);
      d->EditParcela->setValue(parcelas);
      Vencimentos v(vencimentos);
      d->BotaoUnificar->click();
      // A dialog still on screen has refused, and the last message is the reason; a closed one has
      // unified. Rejecting it lets the trigger below return.
      recusa = d->isVisible() ? s_.lastText() : "(unificada)";
      if (d->isVisible()) d->reject();
    });
    t->UnificarTudo1->trigger();
    return recusa;
  }
  // The clock is replaced before show, since opening already generates instalments for the month
  // of `hoje`. The screen deletes itself on close, so the pointer must not be used after `close`.
  TF_ContaP* abre() {
    auto* t = new TF_ContaP(c());
    t->setAttribute(Qt::WA_DeleteOnClose);
    t->hoje = [this] { return hoje_; };
    t->agora = [this] { return rtl::DateTime{hoje_, {9, 0, 0, 0}}; };
    t->show();
    return t;
  }
  // Inserts an open payable issued on 1 April and due on 20 April 2026, with Valor equal to Total,
  // and returns its key. `total` is in SQL form with a point, unlike the comma typed on the
  // screens. A null `origem` makes it a stand-alone payable.
  std::int64_t conta(const char* numero, const char* total, const char* origem = nullptr) {
    return static_cast<std::int64_t>(
        c().execute("INSERT INTO tcontasp (Fornecedor, Documento, Numero, Emissao, Vencimento, TipoConta, NumParcela, "
                    "QtdParcela, Valor, Total, DocOrigem) VALUES (3, 'CP', :pN, '2026-04-01', '2026-04-20', 4, '01', "
                    "'01', :pT, :pT, :pO)",
                    {{"pN", numero}, {"pT", total}, {"pO", origem ? db::Param(origem) : db::Param(nullptr)}})
            .lastInsertId);
  }
  // Finds the row by its key in column 0, so a test does not depend on the grid's order; with no
  // match the selection stays as it was.
  static void seleciona(TF_ContaP* t, std::int64_t k) {
    for (int i = 0; i < t->DBGrid1->rowCount(); ++i)
      if (t->DBGrid1->item(i, 0)->text().toLongLong() == k) t->DBGrid1->selectRow(i);
  }
  const rtl::Date hoje_{2026, 4, 5};
};

TEST_F(TelasPagar, OpeningGeneratesTheMonthAndTheSpecialFiltersNarrowTheList) {
  c().execute("INSERT INTO tcontasprecorrente (Nome, Frequencia, Dia, Valor, Fornecedor, Duracao, TipoPagamento) VALUES "
              "('ALUGUEL LOJA', 'Mensal', '31', 1500, 3, 'Indeterminada', 4)");
  conta("000900", "10.00");
  auto* t = abre();
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Vencimento, DocOrigem, Total) FROM tcontasp WHERE Recorrente IS NOT NULL"),
            "2026-04-30|CPR|1500.00");
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);
  EXPECT_EQ(t->MenuRecorrenteTodos->text(), QString::fromUtf8("◙    Todos"));
  t->MenuRecorrenteSoRecorrentes->trigger();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 16)->text(), "CPR");
  EXPECT_EQ(t->MenuRecorrenteSoRecorrentes->text(), QString::fromUtf8("◙    Somente recorrentes"));
  EXPECT_EQ(t->MenuRecorrenteTodos->text(), QString::fromUtf8("        Todos"));
  // The two filters combine: the recurring row is not unified, so nothing is left.
  t->MenuUnificadoSoUnificados->trigger();
  EXPECT_EQ(t->DBGrid1->rowCount(), 0);
  EXPECT_EQ(t->Recorrente, " AND tcontasp.Recorrente IS NOT NULL") << "the recurring filter stays";
  t->MenuUnificadoTodos->trigger();
  t->MenuRecorrenteSoNaoRecorrentes->trigger();
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  // "Alt. Tudo" to a date before every issue: nothing to change, and it says so.
  t->DBGrid1->selectRow(0);
  s_.clear();
  // The answers are queued before the click, which asks for confirmation and then for the date. 1
  // March lies before the issue date of 1 April, so no row qualifies.
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("01/03/2026"));
  t->BotaoAlteraPrevisaoTudo->click();
  EXPECT_EQ(s_.lastText(), "Nenhum registro atendeu ao criterio de seleção, nenhum vencimento foi alterado.");
  t->close();
  // A second opening in the same month writes nothing more.
  abre()->close();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasp WHERE Recorrente IS NOT NULL"), "1");
}

TEST_F(TelasPagar, AUnificationOfFewerCentsThanInstalmentsIsRefusedWithItsReason) {
  // 0.02 and 0.03 make 5 cents, and six instalments of at least one cent would need 6.
  conta("000001", "0.02");
  conta("000002", "0.03");
  auto* t = abre();
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);
  EXPECT_EQ(recusaDaUnificacao(t, 6),
            "O valor 0,05 não pode ser dividido em 6 parcelas: cada parcela tem que ser de pelo menos 0,01.");
  // Two rows and no Unificado mark: MAX over nothing but NULLs is NULL, shown as '-'. The refusal
  // wrote nothing.
  EXPECT_EQ(campo("SELECT CONCAT(COUNT(*), '|', IFNULL(MAX(Unificado), '-')) FROM tcontasp"), "2|-");
  t->close();
}

TEST_F(TelasPagar, UnifiedInstalmentsEditedInTheDueDateDialogMustAddUpToTheTotal) {
  // Makes the unification open a due-date dialog per instalment, which `Vencimentos` answers.
  c().execute("UPDATE ttipopagamento SET PedeDetalha = 'SIM'");
  conta("000001", "100.00");
  conta("000002", "50.00");
  auto* t = abre();
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);
  struct Caso {
    std::vector<const char*> valores;
    const char* recusa;
  };
  // The proposal is 75,00 twice. Typing 100,00 and keeping the second gives 175,00 against 150,00.
  // In the second case 150,00 and 0,00 do add up, so the refusal must come from the check on the
  // single instalment.
  const Caso casos[] = {
      {{"100,00", nullptr}, "A soma das parcelas (175,00) não é igual ao Total (150,00), nenhuma conta a pagar foi "
                            "gravada."},
      {{"150,00", "0,00"}, "O Valor da parcela tem que ser maior que 0, nenhuma conta a pagar foi gravada."},
  };
  for (const auto& k : casos) EXPECT_EQ(recusaDaUnificacao(t, 2, k.valores), k.recusa);
  EXPECT_EQ(campo("SELECT CONCAT(COUNT(*), '|', IFNULL(MAX(Unificado), '-')) FROM tcontasp"), "2|-");
  t->close();
}

TEST_F(TelasPagar, UnifiesThroughTheDialogAndUndoesFromTheMenu) {
  // 100 and 50 less the supplier's open credit of 30 give 120, split into two instalments of 60.
  const auto a = conta("000001", "100.00"), b = conta("000002", "50.00");
  c().execute("INSERT INTO tcreditor (Fornecedor, Documento, Numero, Emissao, Vencimento, Total) VALUES (3, 'CRF', "
              "'000001', '2026-04-02', '2026-04-02', 30)");
  auto* t = abre();
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);
  bool visto = false;
  QTimer::singleShot(0, [&visto] {
    auto* d = qobject_cast<TF_ContaPUnificarTudo*>(QApplication::activeModalWidget());
    // A failed assert here leaves just the lambda, so `visto` tells the test body whether the
    // dialog was really reached.
    ASSERT_TRUE(d);
    visto = true;
    EXPECT_EQ(d->EditTotal->text(), "120,00");
    EXPECT_FALSE(d->EditCredito->isEnabled());
    d->DbTipoPagamento->setCurrentIndex(0);
    emit d->DbTipoPagamento->activated(0);
    ASSERT_TRUE(d->EditParcela->isEnabled());
    d->EditParcela->setValue(2);
    d->BotaoUnificar->click();
    if (d->isVisible()) d->reject();
  });
  t->UnificarTudo1->trigger();
  ASSERT_TRUE(visto);
  EXPECT_EQ(s_.lastText(), "Parabens unificação realizada com sucesso.");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Total, Vencimento) ORDER BY Controle) FROM tcontasp WHERE "
                  "Unificado = 'R'"),
            "60.00|2026-05-05,60.00|2026-06-04");
  EXPECT_EQ(campo("SELECT Quitacao FROM tcreditor"), "2026-04-05");
  ASSERT_EQ(t->DBGrid1->rowCount(), 2) << "the day of the unification: its two results";
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  t->DesfazerUnificao1->trigger();
  EXPECT_EQ(s_.lastText(), "Parabens unificação desfeita com sucesso.");
  // The result rows are gone and both originals are back with Unificado NULL, under their old
  // keys.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Controle, IFNULL(Unificado, '-')) ORDER BY Controle) FROM "
                  "tcontasp"),
            std::to_string(a) + "|-," + std::to_string(b) + "|-");
  EXPECT_EQ(campo("SELECT IFNULL(Quitacao, '-') FROM tcreditor"), "-");
  t->close();
}

TEST_F(TelasPagar, CtrlOListsPayablesWithoutOriginAndDeleteReopensTheCreditsUsed) {
  // CPA is an origin, so Ctrl+O leaves 000002 out and lists the other two.
  conta("000001", "10.00"), conta("000002", "20.00", "CPA");
  const auto usada = conta("000003", "30.00");
  // What ties a credit to the payable that used it here is the number in its Historico text. The
  // second credit names CP 000001, so it has to stay settled when 000003 is deleted.
  c().execute("INSERT INTO tcreditor (Fornecedor, Documento, Numero, Emissao, Total, Quitacao, Historico) VALUES (3, "
              "'CRF', '000001', '2026-04-02', 5, '2026-04-03', '[Quitado via utilização documento CP 000003]'), (3, "
              "'CRF', '000002', '2026-04-02', 5, '2026-04-03', '[Quitado via utilização documento CP 000001]')");
  auto* t = abre();
  auto* atalho = t->findChild<QShortcut*>();
  ASSERT_TRUE(atalho);
  emit atalho->activated();
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);
  EXPECT_EQ(t->LabelRegistros->text(), "2 Registros encontrados.");
  seleciona(t, usada);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasp WHERE Controle = :pC", {{"pC", usada}}), "0");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT_WS('|', Numero, IFNULL(Quitacao, '-')) ORDER BY Numero) FROM tcreditor"),
            "000001|-,000002|2026-04-03");
  t->close();
}

TEST_F(TelasPagar, TheTemplateRegistrySavesChecksAndRefusesToDeleteAUsedTemplate) {
  auto* t = new TF_ContaPRecorrente(c());
  t->setAttribute(Qt::WA_DeleteOnClose);
  t->hoje = [this] { return hoje_; };
  t->show();
  t->BotaoInserir->click();
  t->EditNome->setText("ALUGUEL LOJA");
  t->CBFrequencia->setCurrentIndex(1);
  // Index 1 is the annual frequency; choosing it makes the form propose a day/month value.
  emit t->CBFrequencia->activated(1);
  EXPECT_EQ(t->EditDiaVenc->text(), "10/06");
  t->EditDiaVenc->setText("31/04");
  t->EditValor->setText("1500,00");
  t->DbFornecedor->setCurrentIndex(0);
  t->DbTipoPagamento->setCurrentIndex(0);
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Dia inválido, o mês informado não tem este dia.");
  // The refused save left the form in insert state with its other fields, so correcting the day is
  // enough.
  t->EditDiaVenc->setText("29/02");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Nome, Frequencia, Dia, Valor, Fornecedor, TipoPagamento, IFNULL(Ativo, '-')) "
                  "FROM tcontasprecorrente"),
            "ALUGUEL LOJA|Anual|29/02|1500.00|3|4|-");
  // With an instalment written, the template can only be made inactive.
  c().execute("INSERT INTO tcontasp (Documento, Numero, Recorrente) SELECT 'CP', '000001', Controle FROM "
              "tcontasprecorrente");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->DBGrid1->selectRow(0);
  t->BotaoExcluir->click();
  EXPECT_TRUE(s_.shownContaining("não pode ser excluido, pois existem outros registros relacionados"));
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasprecorrente"), "1");
  std::vector<acesso::Listagem> impressos;
  // Puts a catcher in place of the printing so the listing can be examined. It holds a reference
  // to the local `impressos`, so it must be cleared before the test ends.
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { impressos.push_back(l); };
  t->BotaoImprimir->click();
  acesso::ImprimeListagem() = nullptr;
  ASSERT_EQ(impressos.size(), 1u);
  EXPECT_EQ(impressos[0].colunas.front(), "Nome");
  EXPECT_EQ(impressos[0].linhas.back()[4], "Total: R$ 1.500,00");
  t->close();
}

TEST_F(TelasPagar, TheCashMoneyFormFollowsTheUsersRights) {
  c().execute("INSERT INTO tpapel (Controle, Nome) VALUES (2, 'CAIXA')");
  // The rights are tied to the form by its name in Formulario. Role 2 lacks AcessoCompleto and has
  // 70 switched off and 71 on, so the margin choice is locked on the simple one.
  c().execute("INSERT INTO tfuncao (Controle, Nome, Formulario, Descricao) VALUES (70, 'Completo com Margem', "
              "'TF_RMovDinheiroTodosPeriodo', 'x'), (71, 'Simples sem Margem', 'TF_RMovDinheiroTodosPeriodo', 'x')");
  c().execute("INSERT INTO tpapelfuncao (Papel, Funcao, Habilitado) VALUES (2, 70, 'N'), (2, 71, 'S')");
  PapelLogado = 2;
  {
    // The form applies the rights while it is built, so PapelLogado has to be set first; the block
    // destroys this form before the role changes.
    TF_RMovDinheiroTodosPeriodo f(c());
    EXPECT_FALSE(f.RGMargem->isEnabled());
    EXPECT_TRUE(f.RGMargemSimples->isChecked());
  }
  PapelLogado = 1;
  TF_RMovDinheiroTodosPeriodo f(c());
  EXPECT_TRUE(f.RGMargem->isEnabled());
  EXPECT_TRUE(f.RGMargemCompleto->isChecked());
  f.hoje = [this] { return hoje_; };
  f.show();
  std::vector<acesso::Listagem> impressos;
  acesso::ImprimeListagem() = [&](const acesso::Listagem& l) { impressos.push_back(l); };
  f.BotaoVisualizar->click();
  acesso::ImprimeListagem() = nullptr;
  ASSERT_EQ(impressos.size(), 1u);
  EXPECT_EQ(impressos[0].linhas.back()[0], "Quantidade de Registros: 0") << "the seeded \"0\" names no account";
}

TEST_F(TelasPagar, TheAllBranchScreenListsEveryBranchAndActsOnlyOnLocalRows) {
  c().execute("UPDATE tempresa SET CNPJ = '11222333000181'");
  // The UPDATE changes nothing on an empty table; the INSERT covers that case. This CNPJ matches
  // MATRIZ's CpfCnpj, which makes that branch the local one, read through the open connection, so
  // its host 'x' does not matter.
  if (campo("SELECT COUNT(*) FROM tempresa") == "0") c().execute("INSERT INTO tempresa (CNPJ) VALUES ('11222333000181')");
  // What the settlement at the end needs to post to the cash book: an account, the payment type's
  // ContaDebito pointing at it, an open cash session and the setting turned on.
  c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'PAGAMENTOS', 'D')");
  c().execute("UPDATE ttipopagamento SET ContaDebito = 1");
  c().execute("INSERT INTO tcaixaabertfecham (Controle, DataAbertura, Status) VALUES (9, '2026-04-01', 'Aberto')");
  setConfig("CaixaLancaAutoContaP", "SIM");
  testing_support::TemplateDatabase outra{modelo()};
  outra.conn().execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'PNEUS NORTE')");
  const auto local = conta("000001", "100.00");
  c().execute("UPDATE tcontasp SET Vencimento = '2026-04-04' WHERE Controle = :pC", {{"pC", local}});
  // Uses the local payable's Controle on purpose. An action that looked only at the key would hit
  // the wrong row.
  outra.conn().execute("INSERT INTO tcontasp (Controle, Fornecedor, Documento, Numero, Emissao, Vencimento, Valor, "
                       "Total) VALUES (:pC, 3, 'CP', '000077', '2026-04-01', '2026-04-05', 40, 40)",
                       {{"pC", local}});
  const auto p = db_.params();
  c().execute("INSERT INTO tfilial (Controle, Nome, Host, Porta, BancoDados, Usuario, Senha, CpfCnpj) VALUES (1, "
              "'MATRIZ', 'x', 1, 'x', 'x', '', '11222333000181'), (2, 'CENTRO', :pH, :pP, :pB, :pU, :pS, NULL), (3, "
              "'LONGE', '127.0.0.1', 1, 'x', 'x', '', NULL)",
              {{"pH", p.host}, {"pP", static_cast<std::int64_t>(p.port)}, {"pB", outra.name()}, {"pU", p.user},
               {"pS", p.password}});
  auto* t = new TF_ContaPFilialTodos(c());
  t->setAttribute(Qt::WA_DeleteOnClose);
  t->hoje = [this] { return hoje_; };
  t->agora = [this] { return rtl::DateTime{hoje_, {9, 0, 0, 0}}; };
  // Set before show, because showing the screen already gathers the branches. `estacao` keeps its
  // rows apart from those of other workstations.
  t->estacao = "CAIXA1";
  t->segundosFilial = 2;
  t->show();
  EXPECT_TRUE(t->windowTitle().endsWith(" [Erro na filial: LONGE]")) << t->windowTitle().toStdString();
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);
  EXPECT_EQ(t->DBGrid1->item(0, 0)->text(), "MATRIZ");
  EXPECT_EQ(t->DBGrid1->item(0, 0)->background().color(), QColor(255, 204, 153)) << "overdue and open";
  EXPECT_EQ(t->DBGrid1->item(1, 0)->text(), "CENTRO");
  EXPECT_EQ(t->DBGrid1->item(1, 0)->background().color(), QColor(255, 255, 153)) << "due today";
  // CENTRO's payable shares the local one's Controle: refused, the local row untouched.
  t->DBGrid1->selectRow(1);
  s_.clear();
  t->BotaoAlteraTaxa->click();
  EXPECT_TRUE(s_.shownContaining("pertence a outra filial"));
  t->BotaoExcluir->click();
  t->BotaoAlterar->click();
  EXPECT_EQ(t->Estado, "Navegando");
  // A refused alteration must not leave its mark in Edit, nor change the amounts.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Total, IFNULL(Quitacao, '-'), IFNULL(Edit, '-')) FROM tcontasp"), "100.00|-|-");
  // The local row altered on the edit page: 5 % on 100,00.
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado, "Alterando");
  // Edit holds 'A' while the row is being altered, and the save clears it again.
  EXPECT_EQ(campo("SELECT Edit FROM tcontasp"), "A");
  t->EditJurosP->setText("5");
  // setText alone does not emit editingFinished, which sets off the sum: 5 % of 100,00 is 5,00,
  // giving 105,00.
  emit t->EditJurosP->editingFinished();
  EXPECT_EQ(t->EditTotal->text(), "105,00");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro alterado com sucesso.");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Juros, ValorJuros, Total, IFNULL(Edit, '-')) FROM tcontasp"),
            "5.00|5.00|105.00|-");
  // "Aplica Juros" proposes the row's rate; left as proposed it changes nothing.
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::nullopt);
  t->BotaoAlteraTaxa->click();
  ASSERT_FALSE(s_.inputs().empty());
  EXPECT_EQ(s_.inputs().back().preset, "5,00");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Juros, ValorJuros, Total) FROM tcontasp"), "5.00|5.00|105.00");
  // A new payable from the edit page takes the next number.
  t->BotaoInserir->click();
  t->DbFornecedor->setCurrentIndex(0);
  t->DbTipoPagamento->setCurrentIndex(0);
  t->EditNumParcela->setText("01");
  t->EditQtdParcela->setText("01");
  t->EditValor->setText("30");
  emit t->EditValor->editingFinished();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro inserido com sucesso.");
  // The next number after the local 000001; CENTRO's 000077 lives in another database and does not
  // count.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Total) FROM tcontasp ORDER BY Controle DESC LIMIT 1"), "000002|30.00");
  // Back to one local payable of 100,00 without interest. These changes bypass the screen, so the
  // consult has to reload the list.
  c().execute("DELETE FROM tcontasp WHERE Numero = '000002'");
  c().execute("UPDATE tcontasp SET Juros = 0, ValorJuros = 0, Total = 100");
  t->BotaoConsultar->click();
  // The local row settles as on the payables screen: no future date, its cash entry posted.
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  // One day after `hoje`. No amount is queued, because the refusal comes before it is asked.
  s_.queueInput(std::string("06/04/2026"));
  t->BotaoQuitar->click();
  EXPECT_EQ(s_.lastText(), "Não é permitido quitar informando uma data maior que a data atual.");
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("05/04/2026"));
  s_.queueInput(std::string("100,00"));
  t->BotaoQuitar->click();
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Quitacao, Total) FROM tcontasp"), "2026-04-05|100.00");
  // Account 1 comes from the payment type's ContaDebito, and NumOrigem ties the entry to the
  // payable.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Conta, NumOrigem, Debito) FROM tcaixa"), "1|000001|100.00");
  t->close();
}

// The registries the payables screens open from their Cadastros menus, in the program's
// own composition, shown modally and left with Esc: each frees itself when it closes,
// once, and the screen that opened it goes on.
TEST_F(TelasPagar, TheRegistriesOfTheCadastrosMenusAreFreedOnce) {
  // The menus open these screens by their registered name, so the factories must be in place
  // before the triggers.
  ui::registerScreen("TF_TipoPagamento", [this](QWidget* p) { return new TF_TipoPagamento(c(), p); });
  ui::registerScreen("TF_ContaPRecorrente", [this](QWidget* p) { return new TF_ContaPRecorrente(c(), p); });
  // Must exist before the triggers, which block while a registry is open. It closes each with Esc
  // and keeps the names in order in `vistos`.
  testing_support::RespondeModais responde([](QWidget* m) {
    QTest::keyClick(m, Qt::Key_Escape);
    return true;
  });
  QPointer<TF_ContaP> t = abre();
  t->CadastrodeTipodePagamento1->trigger();
  t->CadastrodeContaaPagarRecorrente1->trigger();
  EXPECT_TRUE(t->isVisible());
  t->close();
  auto* f = new TF_ContaPFilialTodos(c());
  f->setAttribute(Qt::WA_DeleteOnClose);
  f->show();
  f->CadastrodeTipodePagamento1->trigger();
  EXPECT_TRUE(f->isVisible());
  f->close();
  EXPECT_EQ(responde.vistos, (std::vector<std::string>{"F_TipoPagamento", "F_ContaPRecorrente", "F_TipoPagamento"}));
}

}  // namespace
