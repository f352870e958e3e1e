// The payment entry driven by keys under offscreen Qt: a line typed with its change and
// saved, the quick close, the removal of lines, the settings that hold the screen open, a
// debit card, the lock reasons, a sale not found, a TEF reversal that fails, and the
// due-date and card dialogs answered before the save.
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QPointer>

#include <deque>

#include "BasePagamento.h"
#include "access/Logado.h"
#include "platform/ui/screens.h"
#include "sales/FCartaoDetalhaDados.h"
#include "sales/FDetalhaVencimento.h"
#include "sales/FEfetuaPagamento.h"
#include "sales/FTEF.h"
#include "lib/text_helpers.h"
#include "sales/TelasPagamento.h"

namespace {

// Drives the real payment screen with an administrator logged in. Tests open a sale with abre,
// enter lines with escolhe and valor, and use responde when the save is going to open modal
// dialogs.
class TelaPagamento : public BasePagamento {
 protected:
  void SetUp() override {
    BasePagamento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    // Kept outside the class, like the roles of the logged user everywhere, so TearDown puts both
    // back to zero for the next test.
    PapelLogado = 1;
    UsuarioLogado = 1;
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  // Opens the screen on one sale of type "NC" and hands it to the caller, who owns it. The
  // document and number are set before show, since the sale is loaded for them. Pass ativa as
  // false when the screen is expected to close by itself: waiting for it to become active would
  // then fail.
  std::unique_ptr<TF_EfetuaPagamento> abre(const std::string& numero, bool ativa = true) {
    auto t = std::make_unique<TF_EfetuaPagamento>(c());
    t->Documento = "NC";
    t->Numero = numero;
    t->agora = [this] { return agora_; };
    t->show();
    QApplication::processEvents();
    if (ativa) {
      t->activateWindow();
      // Focus checks need an active window: until then hasFocus is false for its fields, even the
      // one due to receive the keys.
      EXPECT_TRUE(QTest::qWaitForWindowActive(t.get()));
    }
    QApplication::processEvents();
    return t;
  }
  // The type picked from the list, then Enter leaves the combo.
  static void escolhe(TF_EfetuaPagamento* t, const QString& nome) {
    // findText gives -1 for a name that is not in the list, and that index clears the choice. The
    // type must therefore be registered before the screen is opened.
    t->DbTipoPagamento->setCurrentIndex(t->DbTipoPagamento->findText(nome));
    t->DbTipoPagamento->setFocus();
    QTest::keyClick(t->DbTipoPagamento, Qt::Key_Return);
    QApplication::processEvents();
  }
  static void valor(TF_EfetuaPagamento* t, const QString& texto) {
    t->EditValorPago->setFocus();
    // The field comes filled with the balance, so it is cleared first; otherwise the typed amount
    // could be mixed with the proposed one. Enter then records the line.
    t->EditValorPago->clear();
    QTest::keyClicks(t->EditValorPago, texto);
    QTest::keyClick(t->EditValorPago, Qt::Key_Return);
    QApplication::processEvents();
  }
  // The sale "000001" of `total` with one line of the whole amount by `tipoNome` in
  // `parcelas` instalments, not yet saved.
  std::unique_ptr<TF_EfetuaPagamento> umaLinha(const char* total, const QString& tipoNome, const char* parcelas) {
    venda("000001", total);
    auto t = abre("000001");
    escolhe(t.get(), tipoNome);
    QTest::keyClicks(t->EditParcela, parcelas);
    // The sale is stored as "300.00" but the screen reads the Brazilian form, so the total is
    // converted and typed as "300,00".
    valor(t.get(), QString::fromStdString(rtl::Decimal::parsePlain(total)->edit(2)));
    return t;
  }
  // Acts on the dialogs the save opens, one action per modal dialog, in order.
  void responde(std::deque<std::function<void(QWidget*)>> acoes) {
    // Call this before the click on Save. The click does not return while a dialog is open, so the
    // actions have to run from a timer that ticks inside the dialog's own event loop.
    acoes_ = std::move(acoes);
    timer_ = std::make_unique<QTimer>();
    timer_->setInterval(5);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
      QWidget* m = QApplication::activeModalWidget();
      // Ticks come every 5 ms, many of them during one dialog. Remembering the last dialog handled
      // keeps the next action from being spent on the same one.
      if (!m || m == ultimo_ || acoes_.empty()) return;
      ultimo_ = m;
      auto a = std::move(acoes_.front());
      // The dialog is noted and its action taken off the queue before it runs, so a tick that
      // arrives while it is still working cannot run it a second time.
      acoes_.pop_front();
      a(m);
    });
    timer_->start();
  }
  // Held by the fixture so that it goes on ticking after responde returns; a new call replaces it
  // together with the queue.
  std::unique_ptr<QTimer> timer_;
  std::deque<std::function<void(QWidget*)>> acoes_;
  QPointer<QWidget> ultimo_;  // cleared when that dialog is gone
};

// Pays a sale of 95,00 with 100,00. The grid shows what was handed over, 100,00, while the table
// keeps 95.00 as the value and 5.00 as change; on reopening, the two are added up again to show
// 100,00.
TEST_F(TelaPagamento, ALineTypedWithItsChangeIsSavedByTheKeys) {
  venda("000001", "95.00");
  auto t = abre("000001");
  EXPECT_EQ(t->windowTitle(), "Informar Pagamento Doc: NC Numero: 000001");
  EXPECT_EQ(t->LabelTotalReceber->text(), "95,00");
  EXPECT_EQ(t->EditValorPago->text(), "95,00");  // the balance proposed
  EXPECT_TRUE(t->GpEstaNota->isEnabled());
  escolhe(t.get(), "DINHEIRO");
  valor(t.get(), "100,00");
  ASSERT_EQ(t->Linhas().size(), 1u);
  EXPECT_EQ(t->DBGrid1->item(0, 2)->text(), "100,00");
  EXPECT_EQ(t->labelTroco->text(), "5,00");
  EXPECT_EQ(t->labelAindaFalta->text(), "0,00");
  EXPECT_FALSE(t->GpEstaNota->isEnabled());
  // With nothing left to pay the entry group closes and the focus goes to Save, so one more Enter
  // finishes the payment.
  EXPECT_TRUE(t->BotaoSalvar->hasFocus());
  QTest::keyClick(t->BotaoSalvar, Qt::Key_Return);
  EXPECT_EQ(t->result(), QDialog::Accepted);
  EXPECT_EQ(campo("SELECT CONCAT(Valor, ' ', Troco, ' ', Descricao) FROM trecebimento"), "95.00 5.00 DINHEIRO");
  EXPECT_EQ(campo("SELECT Pgt FROM tvenda"), "T");
  // Opened again, the paid sale shows its line, the entry closed and Save ready.
  auto d = abre("000001");
  EXPECT_EQ(d->DBGrid1->rowCount(), 1);
  EXPECT_EQ(d->DBGrid1->item(0, 2)->text(), "100,00");
  EXPECT_FALSE(d->GpEstaNota->isEnabled());
  EXPECT_TRUE(d->BotaoSalvar->hasFocus());
}

TEST_F(TelaPagamento, AmountsAreReadWithTheirThousandsAndTheEntryRefusesWhatIsMissing) {
  venda("000001", "2000.00");
  auto t = abre("000001");
  // No type has been chosen yet, so the amount is refused and no line is added. The same amount is
  // accepted once there is a type.
  valor(t.get(), "1.234,56");
  EXPECT_EQ(s_.lastText(), "A Forma de pagamento de tem que ser preenchida.");
  EXPECT_TRUE(t->Linhas().empty());
  escolhe(t.get(), "DINHEIRO");
  valor(t.get(), "1.234,56");
  ASSERT_EQ(t->Linhas().size(), 1u);
  EXPECT_EQ(t->Linhas()[0].valor, dec("1234,56"));
  // 2.000,00 less 1.234,56 leaves 765,44, which is also proposed as the next amount.
  EXPECT_EQ(t->labelAindaFalta->text(), "765,44");
  EXPECT_EQ(t->EditValorPago->text(), "765,44");
  escolhe(t.get(), "DINHEIRO");
  t->EditValorPago->setText("0");
  // Records the line directly, without the Enter key, to reach the check on a zero amount; the
  // line already there is kept.
  t->GravarItem();
  EXPECT_EQ(s_.lastText(), "O Valor tem que ser maior que 0.");
  EXPECT_EQ(t->Linhas().size(), 1u);
}

// One reading of the amount typed: the Brazilian form with or without thousands points; a
// decimal point is refused with the field named, never read as thousands.
TEST_F(TelaPagamento, AnAmountWithADecimalPointIsRefusedNotReadAsThousands) {
  struct Caso {
    const char* digitado;
    const char* linha;  // nullptr: refused
  };
  // A point followed by two digits is refused, while "1.250,00" and "1250,00" give the same amount
  // and "12,5" is completed to 12,50.
  const Caso casos[] = {{"12.50", nullptr}, {"100.00", nullptr}, {"1.250,00", "1250,00"}, {"1250,00", "1250,00"},
                        {"12,5", "12,50"}};
  int n = 0;
  for (const auto& k : casos) {
    SCOPED_TRACE(k.digitado);
    const std::string numero = lib::CompletaZeros6(std::to_string(++n));
    venda(numero, "2000.00");
    auto t = abre(numero);
    escolhe(t.get(), "DINHEIRO");
    // Empties the recorded messages, so the one checked below can only come from this amount.
    s_.clear();
    valor(t.get(), k.digitado);
    if (!k.linha) {
      EXPECT_EQ(s_.lastText(), std::string("'") + k.digitado + "' não é um valor válido para o Valor.");
      EXPECT_TRUE(t->Linhas().empty());
      // The cursor stays on the refused amount, ready to be corrected.
      EXPECT_TRUE(t->EditValorPago->hasFocus());
      continue;
    }
    ASSERT_EQ(t->Linhas().size(), 1u);
    EXPECT_EQ(t->Linhas()[0].valor.edit(2), k.linha);
  }
}

TEST_F(TelaPagamento, QuickCloseUsesTheSettingsTypeOrTheFirstAndRefusesOverLines) {
  const auto pix = tipo("A VISTA PIX", "NENHUM");
  struct Caso {
    std::string setting;
    const char* esperado;
  };
  // The setting holds the number of a payment type. The value 999 belongs to none, so the first
  // type offered is used: A VISTA PIX, which comes before DINHEIRO by name although it was
  // registered later.
  const Caso casos[] = {{std::to_string(pix), "A VISTA PIX"}, {std::to_string(dinheiro_), "DINHEIRO"}, {"999", "A VISTA PIX"}};
  int n = 0;
  for (const auto& k : casos) {
    const std::string numero = lib::CompletaZeros6(std::to_string(++n));
    SCOPED_TRACE(k.setting);
    setConfig("RecebimentoTipoPgtFechamentoRapido", k.setting);
    venda(numero, "80.00");
    auto t = abre(numero);
    // F8 asks before it closes the sale, so the Yes must already be waiting when the key is
    // pressed.
    s_.queueAnswer(ui::Answer::Yes);
    QTest::keyClick(t.get(), Qt::Key_F8);
    EXPECT_EQ(t->result(), QDialog::Accepted);
    EXPECT_EQ(campo("SELECT CONCAT(Descricao, ' ', Valor) FROM trecebimento WHERE Numero = :pN", {{"pN", numero}}),
              std::string(k.esperado) + " 80.00");
  }
  venda("000009", "80.00");
  auto t = abre("000009");
  escolhe(t.get(), "DINHEIRO");
  valor(t.get(), "10,00");
  // A line of 10,00 is already there, so the quick close is refused and that line stays as it was.
  QTest::keyClick(t.get(), Qt::Key_F8);
  EXPECT_EQ(s_.lastText(), "Já existem valores informados, portanto não pode utilizar fechamento rápido.");
  EXPECT_EQ(t->Linhas().size(), 1u);
}

TEST_F(TelaPagamento, F9RemovesTheFreeLinesKeepsTheLockedOnesAndSaves) {
  const auto crediario = tipo("CREDIARIO", "CONTAS");
  venda("000001", "300.00");
  grava(pedido("000001", {linha(crediario, "100,00", 1), linha(dinheiro_, "50,00"), linha(dinheiro_, "30,00")}));
  // Marks the receivable of the 100,00 line as paid, which locks that line. The two cash lines
  // stay free to be removed.
  c().execute("UPDATE tcontasr SET Quitacao = '2024-02-01'");
  auto t = abre("000001");
  ASSERT_EQ(t->DBGrid1->rowCount(), 3);
  s_.queueAnswer(ui::Answer::Yes);
  // F9 removes 50,00 and 30,00 and saves at once. Only 100,00 of the 300,00 is left, so the sale
  // goes to "P", paid in part, and not to "T".
  QTest::keyClick(t.get(), Qt::Key_F9);
  EXPECT_EQ(t->Linhas().size(), 1u);
  EXPECT_EQ(t->result(), QDialog::Accepted);
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Valor) FROM trecebimento"), "100.00");
  EXPECT_EQ(campo("SELECT Pgt FROM tvenda"), "P");
}

TEST_F(TelaPagamento, WithoutNullPaymentsEscDoesNotLeaveAndSaveWaitsForTheBalance) {
  setConfig("PermitiRecebimentoNulo", "NAO");
  venda("000001", "100.00");
  {
    // This screen lives in its own block and is never saved, so the second half of the test opens
    // the same sale with its 100,00 still owing.
    auto t = abre("000001");
    EXPECT_FALSE(t->BotaoCancelar->isEnabled());
    EXPECT_FALSE(t->BotaoSalvar->isEnabled());
    QTest::keyClick(t.get(), Qt::Key_Escape);
    EXPECT_EQ(s_.lastText(), "Você deve obrigatoriamente informar a forma de pagamento.");
    EXPECT_TRUE(t->isVisible());
    escolhe(t.get(), "DINHEIRO");
    valor(t.get(), "40,00");
    // 40,00 of 100,00 is not enough to save while partial payments are off; the 60,00 that follows
    // closes the balance and enables the button.
    EXPECT_FALSE(t->BotaoSalvar->isEnabled());
    escolhe(t.get(), "DINHEIRO");
    valor(t.get(), "60,00");
    EXPECT_TRUE(t->BotaoSalvar->isEnabled());
    EXPECT_EQ(t->Linhas().size(), 2u);
    EXPECT_FALSE(s_.shownContaining("Forma de pagamento"));  // the screen's own focus moves add nothing
  }
  setConfig("PermitiRecebimentoParcial", "SIM");
  auto t = abre("000001");
  // Allowing a partial payment does not allow an empty one: Save stays off until the first line,
  // and then 40,00 of 100,00 is enough.
  EXPECT_FALSE(t->BotaoSalvar->isEnabled());
  escolhe(t.get(), "DINHEIRO");
  valor(t.get(), "40,00");
  EXPECT_TRUE(t->BotaoSalvar->isEnabled());
  QTest::keyClick(t.get(), Qt::Key_F4);
  EXPECT_EQ(s_.lastText(), "Tecla bloqueada.");
}

TEST_F(TelaPagamento, ADebitCardTakesOneInstalmentAndAnAccountTypeAsksForThem) {
  c().execute("INSERT INTO ttipopagamento (Nome, Janela, MeioPgtFiscal) VALUES ('DEBITO', 'CARTAO', 'CARTAO DE "
              "DEBITO'), ('CREDIARIO', 'CONTAS', 'CREDITO LOJA')");
  venda("000001", "100.00");
  auto t = abre("000001");
  escolhe(t.get(), "DEBITO");
  // A debit card is fixed at one instalment: the field is closed and Enter goes straight to the
  // amount. The account type below opens the field and stops there first.
  EXPECT_EQ(t->EditParcela->text(), "1");
  EXPECT_FALSE(t->EditParcela->isEnabled());
  EXPECT_TRUE(t->EditValorPago->hasFocus());
  valor(t.get(), "30,00");
  escolhe(t.get(), "CREDIARIO");
  EXPECT_TRUE(t->EditParcela->isEnabled());
  EXPECT_TRUE(t->EditParcela->hasFocus());
  QTest::keyClicks(t->EditParcela, "3");
  valor(t.get(), "70,00");
  ASSERT_EQ(t->Linhas().size(), 2u);
  EXPECT_EQ(t->Linhas()[0].parcela, 1);
  EXPECT_EQ(t->Linhas()[1].parcela, 3);
}

TEST_F(TelaPagamento, DeleteShowsTheLockReasonAndRemovesAFreeLineOnlyWhenConfirmed) {
  const auto crediario = tipo("CREDIARIO", "CONTAS");
  venda("000001", "300.00");
  grava(pedido("000001", {linha(crediario, "100,00", 1), linha(dinheiro_, "50,00")}));
  // The receivable behind the first line is now paid, so row 0 is locked and row 1, the cash one,
  // is free.
  c().execute("UPDATE tcontasr SET Quitacao = '2024-02-01'");
  auto t = abre("000001");
  t->DBGrid1->setFocus();
  t->DBGrid1->setCurrentCell(0, 0);
  QTest::keyClick(t->DBGrid1, Qt::Key_Delete);
  EXPECT_EQ(s_.lastText(),
            "Recebimento não pode ser excluido.\n\nMotivo: Contas a receber consta como ja quitada.\n\nSolução: Se for "
            "o caso cancele e ou exclua o registro atrelado a este recebimento.");
  t->DBGrid1->setCurrentCell(1, 0);
  QTest::keyClick(t->DBGrid1, Qt::Key_Delete);  // answered No
  EXPECT_EQ(t->Linhas().size(), 2u);
  // The same key on the same row, this time with a Yes waiting: only then does the line go.
  s_.queueAnswer(ui::Answer::Yes);
  t->DBGrid1->setCurrentCell(1, 0);
  QTest::keyClick(t->DBGrid1, Qt::Key_Delete);
  EXPECT_EQ(t->Linhas().size(), 1u);
  // Only the locked 100,00 is left of the 300,00, so 200,00 is owing again.
  EXPECT_EQ(t->labelAindaFalta->text(), "200,00");
}

TEST_F(TelaPagamento, ATefReversalThatFailsKeepsTheLine) {
  const auto tef = tipo("TEF CREDITO", "TEF");
  venda("000001", "100.00");
  // The save's result is kept because it holds the number of the stored line, which the card row
  // below needs to point to it.
  const auto g = grava(pedido("000001", {linha(tef, "100,00", 1)}));
  // Marks the line as a TEF payment already made, so that deleting it has to ask for a reversal
  // first.
  c().execute("UPDATE trecebimento SET Tef = 'S'");
  c().execute("INSERT INTO tcartaor (Documento, Numero, DocOrigem, NumOrigem, NumDoc, NumAut, Data, TipoPagamento, "
              "Recebimento) VALUES ('CAR', '000001', 'NC', '000001', '123456', '654321', '2024-01-10', :pT, :pR)",
              {{"pT", tef}, {"pR", g.linhas[0].controle}});
  auto t = abre("000001");
  int mostradas = 0;
  // Runs in place of the TEF dialog and returns without approving anything, which the screen must
  // take as a failed reversal. The document number it checks comes from the tcartaor row, the
  // amount from the line.
  t->ExecutaTEF = [&](QDialog& d) {
    ++mostradas;
    auto& s = static_cast<vendas::TF_TEF&>(d);
    EXPECT_EQ(s.Operacao, "CANCELAMENTO");
    EXPECT_EQ(s.NumDoc, "123456");
    EXPECT_EQ(s.AValor, dec("100,00"));
  };
  s_.queueAnswer(ui::Answer::Yes);
  t->DBGrid1->setFocus();
  t->DBGrid1->setCurrentCell(0, 0);
  QTest::keyClick(t->DBGrid1, Qt::Key_Delete);
  EXPECT_EQ(mostradas, 1);
  EXPECT_EQ(s_.lastText(), "Extorno não realizado contate o suporte");
  // The card is still charged, so the line has to stay both on the screen and in the table.
  EXPECT_EQ(t->Linhas().size(), 1u);
  EXPECT_EQ(campo("SELECT COUNT(*) FROM trecebimento"), "1");
}

TEST_F(TelaPagamento, ACardSaleNotApprovedLeavesTheSaleDueAgain) {
  // Makes payments post to the cash desk, so the test can tell when the entry of each line is
  // written.
  setConfig("CaixaLancaAutoVenda", "SIM");
  c().execute("INSERT INTO ttipopagamento (Nome, Janela, MeioPgtFiscal, TefProvedor, TefOperacao, TefModalidadeFinan, "
              "TefQtdParcelas, ContaCredito) VALUES ('TEF CREDITO', 'TEF', 'CARTAO DE CREDITO', 'REDE', '03 - CREDITO', "
              "'01 - A VISTA', '01 - PARCELA', 2)");
  venda("000001", "100.00");
  QDialog editor;  // the sale editor the payment is taken from
  editor.setObjectName("F_Venda");
  editor.show();
  auto t = abre("000001");
  std::vector<std::string> pedidos;
  // Looks at the database at the moment the card would be charged, then returns without an
  // approval. The last figure of the recorded text is 1 when the request carries the number of a
  // stored line.
  t->ExecutaTEF = [&](QDialog& d) {
    auto& s = static_cast<vendas::TF_TEF&>(d);
    pedidos.push_back(s.Operacao + " " + s.CodigoOperacao + " " + s.ModalidadeFinan + " " + s.QtdParcelas + " " +
                      s.AValor.display(2) + " " + std::to_string(s.Pagamento.Recebimento ? 1 : 0));
    // While the card is being charged the line is stored pending: not received, its cash
    // entry kept for the approval.
    const db::Params r{{"pR", std::int64_t{s.Pagamento.Recebimento}}};
    EXPECT_EQ(campo("SELECT Tef FROM trecebimento WHERE Controle = :pR", r), "P");
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tcaixa WHERE Recebimento = :pR", r), "0");
    EXPECT_EQ(campo("SELECT Pgt FROM tvenda"), "P");
    // The account is the type's ContaCredito. The entry travels with the request instead of being
    // in tcaixa, so a refusal leaves nothing to undo there.
    EXPECT_EQ(s.Pagamento.Caixa.conta, 2);
    EXPECT_EQ(s.Pagamento.Caixa.credito, *rtl::Decimal::parseDisplay("60,00"));
  };
  escolhe(t.get(), "TEF CREDITO");
  valor(t.get(), "60,00");
  escolhe(t.get(), "DINHEIRO");
  valor(t.get(), "40,00");
  t->BotaoSalvar->click();
  // One request, for the card line only; the cash line makes none. The codes are the leading
  // figures of the type's texts, so "03 - CREDITO" is sent as "03".
  EXPECT_EQ(pedidos, std::vector<std::string>{"VENDA 03 01 01 60,00 1"});
  EXPECT_EQ(s_.lastText(), "O recebimento TEF de 60,00 não foi aprovado, portanto continua em aberto na venda.");
  // The refused card line is taken out and the cash one stays: 40,00 of 100,00 is paid, so the
  // sale remains at "P".
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Descricao) FROM trecebimento"), "DINHEIRO");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Credito) FROM tcaixa"), "40.00");  // the TEF line's entry went with it
  EXPECT_EQ(campo("SELECT Pgt FROM tvenda"), "P");
}

TEST_F(TelaPagamento, ASlipLinePostsItsReceivablesAndSaysTheSlipsAreNotIssuedHere) {
  c().execute("INSERT INTO tconveniobancario (Nome, NossoNumeroInicial, NossoNumeroAtual, FormaRegistrar) VALUES "
              "('BENEFICIARIO', '0000000001', '0000000001', 'Remessa')");
  c().execute("INSERT INTO ttipopagamento (Nome, Janela, DiasPV, DiasDV, PedeDetalha, ConvenioBancario) VALUES "
              "('BOLETO', 'BOLETO', 30, 30, 'NAO', 1)");
  venda("000001", "100.00");
  auto t = abre("000001");
  escolhe(t.get(), "BOLETO");
  QTest::keyClicks(t->EditParcela, "2");
  valor(t.get(), "100,00");
  t->BotaoSalvar->click();
  EXPECT_TRUE(s_.shownContaining("A emissão de boletos não está disponível nesta versão"));
  // 100,00 in two instalments gives two receivables of 50,00 tied to the agreement, with no slip
  // number, shown here as "-".
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(Total, ' ', ConvenioBancario, ' ', COALESCE(NossoNumero, '-')) ORDER "
                  "BY NumParcela) FROM tcontasr"),
            "50.00 1 -,50.00 1 -");
  // As no slip number was given, the line is not locked and can still be changed or removed.
  EXPECT_EQ(vendas::CarregaPagamento(c(), "NC", "000001").linhas[0].bloqueio, "");
}

TEST_F(TelaPagamento, ASaleNotFoundClosesTheScreenWithItsMessage) {
  // Opened without waiting for it to be active, because the screen closes itself when the sale
  // does not exist.
  auto t = abre("999999", false);
  QApplication::processEvents();
  EXPECT_EQ(s_.lastText(), "Dados para recebimento não foram localizados.");
  EXPECT_FALSE(t->isVisible());
  EXPECT_EQ(t->result(), QDialog::Rejected);
}

// "Parcela 01 de 03 100,00": what a due-date dialog showed.
std::string vistoEm(QWidget* w) {
  auto* d = qobject_cast<TF_DetalhaVencimento*>(w);
  // Another kind of window gives a fixed text, so a wrong dialog shows up in the list compared at
  // the end instead of ending in a null pointer.
  return d ? d->LabelParcela->text().toStdString() + " " + d->EditValor->text().toStdString() : "(outra janela)";
}

TEST_F(TelaPagamento, TheDueDateDialogAnswersTheSaveBeforeAnythingIsWritten) {
  // The closing "SIM" makes the save open a due-date dialog for each instalment; the types
  // registered with "NAO" are saved without it.
  tipo("CREDIARIO", "CONTAS", "0", 30, 30, 0, "SIM");
  auto t = umaLinha("300.00", "CREDIARIO", "3");
  std::vector<std::string> vistos;
  responde({
      [&](QWidget* w) {
        vistos.push_back(vistoEm(w));
        auto* d = qobject_cast<TF_DetalhaVencimento*>(w);
        // A failed assertion here leaves only this action, not the whole test, which is why the
        // actions return nothing.
        ASSERT_NE(d, nullptr);
        // The dialogs come before the write: with the first one open there is still no payment
        // stored.
        EXPECT_EQ(campo("SELECT COUNT(*) FROM trecebimento"), "0");
        // Not amounts in the Brazilian form, and more than leaves 0,01 for each of the
        // other two: refused, the dialog stays.
        for (const char* recusado : {"abc", "100.00", "1.150,00", "0,00"}) {
          // The highest value for the first of three is 300,00 less 0,01 for each of the others,
          // 299,98, so 1.150,00 is over it. 0,00 is under the lowest, 0,01.
          d->EditValor->setText(recusado);
          QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
          EXPECT_TRUE(d->isVisible()) << recusado;
        }
        d->EditData->setDate(QDate(2024, 2, 20));
        d->EditValor->setText("150,00");
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
      },
      [&](QWidget* w) {
        vistos.push_back(vistoEm(w));
        QTest::keyClick(w, Qt::Key_Escape);  // cancelled: the third takes its value
      },
      [&](QWidget* w) {
        vistos.push_back(vistoEm(w));
        auto* d = qobject_cast<TF_DetalhaVencimento*>(w);
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
      },
  });
  t->BotaoSalvar->click();
  // 150,00 on the first leaves 150,00 for two, so the second proposes 75,00. Cancelling it passes
  // its 75,00 to the third, which then proposes 150,00.
  EXPECT_EQ(vistos, (std::vector<std::string>{"Parcela 01 de 03 100,00", "Parcela 02 de 03 75,00",
                                              "Parcela 03 de 03 150,00"}));
  EXPECT_TRUE(s_.shownContaining("'abc' não é um valor válido para o Valor."));
  EXPECT_TRUE(s_.shownContaining("'100.00' não é um valor válido para o Valor."));
  EXPECT_TRUE(s_.shownContaining("O Valor da parcela tem que ser de 0,01 a 299,98."));
  // The cancelled instalment leaves a gap: the third keeps its number 03. It keeps its own due
  // date too; sixty days counted from the edited 20 February would have been 20 April.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumParcela, ' ', Vencimento, ' ', Total) ORDER BY NumParcela "
                  "SEPARATOR '|') FROM tcontasr"),
            "01 2024-02-20 150.00|03 2024-04-09 150.00");
  EXPECT_EQ(campo("SELECT SUM(Total) FROM tcontasr"), "300.00");
  EXPECT_EQ(campo("SELECT Pgt FROM tvenda"), "T");
}

TEST_F(TelaPagamento, TheLastInstalmentMakesTheLinesAmountOrTakesTheDifferenceWhenTheUserSays) {
  tipo("CREDIARIO", "CONTAS", "0", 30, 30, 0, "SIM");
  auto t = umaLinha("300.00", "CREDIARIO", "2");
  std::vector<std::string> vistos;
  responde({
      [&](QWidget* w) {
        vistos.push_back(vistoEm(w));
        auto* d = qobject_cast<TF_DetalhaVencimento*>(w);
        ASSERT_NE(d, nullptr);
        // Lowers the first from 150,00 to 100,00, so the second and last has to propose the
        // remaining 200,00.
        d->EditValor->setText("100,00");
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
      },
      [&](QWidget* w) {
        vistos.push_back(vistoEm(w));
        auto* d = qobject_cast<TF_DetalhaVencimento*>(w);
        ASSERT_NE(d, nullptr);
        // The last one cannot be cancelled: its value would be left without an instalment.
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(s_.lastText(), "A última parcela não pode ser cancelada: o seu valor ficaria sem parcela.");
        // A value that does not make the line's amount: the user keeps it, the dialog stays.
        d->EditValor->setText("150,00");
        // 100,00 and 150,00 make 250,00, not 300,00. Answering No gives the user the dialog back
        // to correct the value; answering Yes puts the missing 50,00 on the last instalment.
        s_.queueAnswer(ui::Answer::No);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(s_.lastText(), "A soma das parcelas (250,00) não é igual ao valor do pagamento (300,00).\r\r"
                                 "Lançar a diferença na última parcela, que fica com 200,00?");
        // Then the difference goes on it.
        s_.queueAnswer(ui::Answer::Yes);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
      },
  });
  t->BotaoSalvar->click();
  EXPECT_EQ(vistos, (std::vector<std::string>{"Parcela 01 de 02 150,00", "Parcela 02 de 02 200,00"}));
  // What is stored is the corrected 200.00, not the 150,00 that was typed.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumParcela, ' ', Total) ORDER BY NumParcela SEPARATOR '|') FROM tcontasr"),
            "01 100.00|02 200.00");
}

TEST_F(TelaPagamento, ACancelledCardInstalmentGivesItsGrossAndNetValuesToTheNextOnes) {
  // The third argument is the card's rate, 2 %, which is why the dialogs show net values and not a
  // share of the 300,00.
  tipo("CREDITO", "CARTAO", "2", 30, 30, 0, "SIM");
  auto t = umaLinha("300.00", "CREDITO", "3");
  std::vector<std::string> vistos;
  // Accepts an instalment as proposed. It is used for the second and third, after the first has
  // been cancelled.
  const auto confirma = [&](QWidget* w) {
    vistos.push_back(vistoEm(w));
    auto* d = qobject_cast<TF_DetalhaVencimento*>(w);
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
  };
  responde({
      [&](QWidget* w) {
        vistos.push_back(vistoEm(w));
        QTest::keyClick(w, Qt::Key_Escape);
      },
      confirma,
      confirma,
  });
  t->BotaoSalvar->click();
  // 300,00 less 2 % is 294,00 net: 98,00 a month, then 147,00 on each of the two kept.
  EXPECT_EQ(vistos, (std::vector<std::string>{"Parcela 01 de 03 98,00", "Parcela 02 de 03 147,00",
                                              "Parcela 03 de 03 147,00"}));
  // Gross and net are shared out separately: 300,00 over two is 150,00 each, and 294,00 over two
  // is 147,00. The cancelled 01 leaves no row.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumParcela, ' ', ValorBruto, ' ', ValorLiquido) ORDER BY NumParcela "
                  "SEPARATOR '|') FROM tcartaor"),
            "02 150.00 147.00|03 150.00 147.00");
}

TEST_F(TelaPagamento, AnAmountOfFewerCentsThanInstalmentsIsRefusedAndNothingIsWritten) {
  tipo("CREDIARIO", "CONTAS");
  // Six instalments of at least 0,01 need 0,06, one cent more than the sale has.
  auto t = umaLinha("0.05", "CREDIARIO", "6");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "O valor 0,05 não pode ser dividido em 6 parcelas: cada parcela tem que ser de pelo menos "
                           "0,01.");
  EXPECT_NE(t->result(), QDialog::Accepted);
  // One text for the three places a save would touch: no payment, no receivable, and the sale's
  // flag still NULL, shown as "-".
  EXPECT_EQ(campo("SELECT CONCAT((SELECT COUNT(*) FROM trecebimento), '|', (SELECT COUNT(*) FROM tcontasr), '|', "
                  "IFNULL((SELECT Pgt FROM tvenda), '-'))"),
            "0|0|-");
}

TEST_F(TelaPagamento, TheCardDialogChecksItsNumbersAndIsObligatoryByTheSetting) {
  setConfig("RecebimentoCartaoObrigBandeiraNumDocNumAut", "SIM");
  c().execute("INSERT INTO ttipopagamento (Nome, Janela, MeioPgtFiscal, PedeBandeira, PedeDetalha, DiasPV, DiasDV) "
              "VALUES ('CREDITO', 'CARTAO', 'CARTAO DE CREDITO', 'SIM', 'NAO', 30, 30)");
  venda("000001", "100.00");
  auto t = abre("000001");
  escolhe(t.get(), "CREDITO");
  QTest::keyClicks(t->EditParcela, "2");
  valor(t.get(), "100,00");
  responde({[&](QWidget* w) {
    auto* d = qobject_cast<TF_CartaoDetalhaDados*>(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->LabelValor->text(), "100,00");
    // With the setting on there is no way out without the data: the cancel button is closed and
    // Esc only brings the message.
    EXPECT_FALSE(d->BitBtn2->isEnabled());
    QTest::keyClick(d, Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(s_.lastText(), "Você deve obrigatoriamente informar os dados.");
    d->CbBandeira->setCurrentIndex(d->CbBandeira->findText("Visa"));
    // Five digits are one short, so confirming is refused and the dialog stays open for the rest
    // to be typed.
    QTest::keyClicks(d->EditNumDoc, "12345");
    QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(s_.lastText(), "O Numero do documento tem ser com 6 digitos.");
    QTest::keyClicks(d->EditNumDoc, "67");  // the seventh digit cannot be typed
    EXPECT_EQ(d->EditNumDoc->text(), "123456");
    QTest::keyClicks(d->EditNumAut, "654321");
    QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
  }});
  t->BotaoSalvar->click();
  // The brand is kept on the payment line, while the document and authorisation numbers are
  // repeated on both card instalments of 50,00.
  EXPECT_EQ(campo("SELECT Bandeira FROM trecebimento"), "Visa");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumDoc, '/', NumAut, ' ', ValorBruto) ORDER BY NumParcela) FROM "
                  "tcartaor"),
            "123456/654321 50.00,123456/654321 50.00");
}

// The type is chosen by the keyboard alone: entering the combo opens no list (a list the
// program drops down holds the keyboard, and under X11 may never show); its first letters
// or the arrows choose, Enter goes on to the amount. A list the operator opens (Alt+Down)
// closes with Esc and leaves the screen open.
TEST_F(TelaPagamento, ThePaymentTypeIsChosenByKeysWithoutAListOpeningByItself) {
  // Registers a type that comes before DINHEIRO by name, so the letters and the arrow further down
  // lead to different choices.
  tipo("CARTAO CREDITO", "CARTAO", "0", 30, 30, 2);
  venda("000001", "95.00");
  auto t = abre("000001");
  // The keys below go to the combo, so it must have the focus as soon as the screen opens, without
  // a click.
  ASSERT_TRUE(t->DbTipoPagamento->hasFocus());
  EXPECT_FALSE(t->DbTipoPagamento->view()->isVisible());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  // A list opened by the operator and closed again with Esc.
  QTest::keyClick(t->DbTipoPagamento, Qt::Key_Down, Qt::AltModifier);
  // The list may take a few turns of the event loop to appear or go, so both states are waited for
  // and not read at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return t->DbTipoPagamento->view()->isVisible(); }));
  // Sent to the list, which holds the keyboard while it is open. The Esc must close only that and
  // not reach the screen, which would take it as leaving.
  QTest::keyClick(t->DbTipoPagamento->view(), Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !t->DbTipoPagamento->view()->isVisible(); }));
  EXPECT_TRUE(t->isVisible());
  EXPECT_TRUE(s_.boxes().empty()) << s_.lastText();
  // The first letters choose the type; Enter goes on to the amount, which Enter records.
  QTest::keyClicks(t->DbTipoPagamento, "DIN");
  EXPECT_EQ(t->DbTipoPagamento->currentText(), "DINHEIRO");
  QTest::keyClick(t->DbTipoPagamento, Qt::Key_Return);
  EXPECT_TRUE(t->EditValorPago->hasFocus());
  // Nothing is typed: Enter records the proposed balance, the whole 95,00.
  QTest::keyClick(t->EditValorPago, Qt::Key_Return);
  ASSERT_EQ(t->Linhas().size(), 1u);
  EXPECT_EQ(t->Linhas()[0].descricao, "DINHEIRO");
  // With the arrows: a card for what a second sale still owes, its instalments asked.
  venda("000002", "40.00");
  auto d = abre("000002");
  ASSERT_TRUE(d->DbTipoPagamento->hasFocus());
  EXPECT_FALSE(d->DbTipoPagamento->view()->isVisible());
  // No type is chosen yet, so the first arrow down lands on the first of the list.
  QTest::keyClick(d->DbTipoPagamento, Qt::Key_Down);
  EXPECT_EQ(d->DbTipoPagamento->currentText(), "CARTAO CREDITO");
  QTest::keyClick(d->DbTipoPagamento, Qt::Key_Return);
  EXPECT_TRUE(d->EditParcela->hasFocus());
  EXPECT_FALSE(d->DbTipoPagamento->view()->isVisible());
}

// A new database has no payment type: the screen says where they are registered and opens
// that screen; a type registered there is offered when it closes.
TEST_F(TelaPagamento, WithoutPaymentTypesTheScreenSaysWhereAndOpensTheirRegistry) {
  // Removes the types that the base fixture registers, to give the state of a new database.
  c().execute("DELETE FROM ttipopagamento");
  venda("000001", "30.00");
  bool aberta = false;
  // Puts a small dialog under the name the payment screen asks for, so the test can see that it is
  // opened and act as the operator in it.
  ui::registerScreen("TF_TipoPagamento", [this, &aberta](QWidget* p) {
    auto* d = new QDialog(p);
    d->setObjectName("F_TipoPagamento");
    // The operator registers a type there and leaves.
    QTimer::singleShot(0, d, [this, d, &aberta] {
      aberta = true;
      tipo("PIX", "NENHUM", "0", 0, 0, 1);
      d->accept();
    });
    return d;
  });
  auto t = abre("000001");
  // The flag alone is not enough: the list is filled again only after the registry closes, so both
  // are waited for.
  ASSERT_TRUE(QTest::qWaitFor([&] { return aberta && t->DbTipoPagamento->count() == 1; }));
  EXPECT_TRUE(s_.shownContaining("Cadastro > Tipo de Pagamento")) << s_.lastText();
  EXPECT_EQ(t->DbTipoPagamento->itemText(0), "PIX");
  // The new type is offered but not chosen, even though it is the only one.
  EXPECT_EQ(t->DbTipoPagamento->currentIndex(), -1);
  // With types registered nothing is said.
  s_.clear();
  aberta = false;
  venda("000002", "30.00");
  auto d = abre("000002");
  QApplication::processEvents();
  EXPECT_FALSE(aberta);
  EXPECT_FALSE(s_.shownContaining("Tipo de Pagamento"));
}

TEST_F(TelaPagamento, TheRegistryOpensTheScreenByItsName) {
  vendas::registraTelasPagamento(c());
  venda("000001", "10.00");
  // Created without a parent, so the caller owns the screen and has to delete it.
  std::unique_ptr<QWidget> w(ui::createScreen("TF_EfetuaPagamento", nullptr));
  ASSERT_NE(w, nullptr);
  // The caller knows only a QWidget, so the sale is passed through properties by name. They must
  // be set before show; the total checked below proves that they reached the screen.
  w->setProperty("Documento", "NC");
  w->setProperty("Numero", "000001");
  w->show();
  QApplication::processEvents();
  EXPECT_EQ(static_cast<TF_EfetuaPagamento*>(w.get())->LabelTotalReceber->text(), "10,00");
  // These two are only created and destroyed, to check that their names are registered; they are
  // not shown.
  for (const char* nome : {"TF_DetalhaVencimento", "TF_CartaoDetalhaDados"})
    EXPECT_NE(std::unique_ptr<QWidget>(ui::createScreen(nome, nullptr)), nullptr) << nome;
}

}  // namespace
