// TF_Compra driven through its fields on the private server: an item typed with the
// supplier's deductions proposes the worked average, margin and price and the save writes
// them; the header discount spread and the total; the item entry's refusals; the
// alteration and the deletion from the list; "Pagamento"; and the screen is what the main
// window's purchase menu opens.
#include <QApplication>
#include <memory>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "access/Logado.h"
#include "finance/compras/FCompra.h"
#include "finance/compras/FComprasPagamento.h"
#include "finance/compras/TelasCompras.h"
#include "sales/credits/TelasCreditos.h"
#include "sales/FDetalhaVencimento.h"
#include "platform/ui/screens.h"
#include "finance/compras/tests/RespostaVencimento.h"
#include "sales/tests/BaseDocumento.h"

namespace {

// Drives TF_Compra through its own fields, buttons and handlers against a test database, then
// checks both the widgets and the rows written. SetUp seeds a supplier, a buyer, two payment
// types, an open cash cycle and two products; the tests open the screen with abre, fill it with
// cabecalho and digita, and save or cancel. Prompts and confirmations are answered from the queues
// in s_, so each answer must be queued before the call that asks for it. PapelLogado and
// UsuarioLogado are globals, set in SetUp and zeroed in TearDown so that no login leaks into the
// next test.
class TelaCompra : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    c().execute("INSERT INTO tusuario (Controle, Nome) VALUES (1, 'ANA')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    c().execute("INSERT INTO tforn (Controle, Nome) VALUES (3, 'PNEUS SUL')");
    c().execute("INSERT INTO tcomp (Controle, Nome) VALUES (2, 'COMPRADOR')");
    c().execute("INSERT INTO tcaixaconta (Controle, Nome, Tipo) VALUES (1, 'PAGAMENTOS', 'D')");
    // The two types take different paths: 5 splits the total into instalments, which become rows
    // in tcontasp, while 6 has instalments disabled and books the total at once in tcaixa against
    // account 1.
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, Janela, ContaDebito, DiasPV, DiasDV, PedeDetalha) VALUES "
                "(5, 'BOLETO', 'BOLETO', NULL, 30, 30, 'NAO'), (6, 'DINHEIRO', 'NENHUM', 1, 0, 0, 'NAO')");
    // A purchase that books cash depends on an open cycle, and this one opens on the same day that
    // abre fixes as today.
    c().execute("INSERT INTO tcaixaabertfecham (Controle, DataAbertura, Status) VALUES (9, '2026-03-01', 'Aberto')");
    setConfig("CaixaLancaAutoCompra", "SIM");
    // The value is the list of suppliers whose items ask for deductions. Supplier 3 is the one
    // cabecalho selects, so in tests that keep this setting three inputs are queued before each
    // digita.
    setConfig("CompraFornPergPercAbatCustoMedio", "3");
    // The price 12,00 is deliberately not cost plus margin (8,00 x 1,40 = 11,20), so a restored
    // price can be told from a recomputed one. The second product has no cost, price or stock,
    // which covers the case with nothing to average against.
    pneu_ = produto("PNEU 175/70", "8.00", "12.00", "10", "00 - MERCADORIA", ", Lucro", ", 40");
    camara_ = produto("CAMARA ARO 13", "0", "0", "0");
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  // Qt deletes the screen after close(), so a test must not touch the pointer once it has closed
  // it. The clock functions are replaced before show() so that due dates and bookings don't depend
  // on the day the test runs.
  TF_Compra* abre() {
    auto* t = new TF_Compra(c());
    t->setAttribute(Qt::WA_DeleteOnClose);
    t->hoje = [] { return rtl::Date{2026, 3, 1}; };
    t->agora = [] { return rtl::DateTime{{2026, 3, 1}, {9, 0, 0, 0}}; };
    t->show();
    return t;
  }
  // A purchase being inserted with two instalments of a payment type that asks each due
  // date, and one item of 3 x 10,00 recorded.
  TF_Compra* compraEmDuasParcelas() {
    // Set before the screen opens, and only for tests using this helper; the others keep 'NAO' and
    // save without due-date dialogs.
    c().execute("UPDATE ttipopagamento SET PedeDetalha = 'SIM' WHERE Controle = 5");
    auto* t = abre();
    t->BotaoInserir->click();
    cabecalho(t, 5);
    t->EditParcela->setValue(2);
    s_.queueInput({});
    s_.queueInput({});
    s_.queueInput({});
    digita(t, pneu_, "3", "10,00");
    t->BotaoGravarItemClick();
    return t;
  }
  // A key that is not in the list gives index -1, which leaves the combo with nothing selected
  // instead of failing here.
  static void escolhe(QComboBox* c, qlonglong k) { c->setCurrentIndex(c->findData(QVariant::fromValue(k))); }
  // Types an item as the fields are left in order.
  static void digita(TF_Compra* t, std::int64_t codigo, const char* qtd, const char* custo) {
    t->EditCodigoEnter();
    t->EditCodigo->setText(QString::number(codigo));
    t->EditCodigoExit();
    t->EditQtd->setText(qtd);
    t->CalculaCustoMedio();
    t->EditCusto->setText(custo);
    t->EditCustoExit();
  }
  // Selecting an index in code does not leave the field, so the exit handlers are called by hand;
  // they are what reacts to the chosen supplier and payment type.
  void cabecalho(TF_Compra* t, qlonglong tipo) {
    escolhe(t->DbFornecedor, 3);
    t->DbFornecedorExit();
    escolhe(t->DbComprador, 2);
    escolhe(t->DbTipoPagamento, tipo);
    t->DbTipoPagamentoExit();
  }
  std::int64_t pneu_ = 0, camara_ = 0;
};

TEST_F(TelaCompra, AnItemTypedWithDeductionsProposesTheWorkedFiguresAndTheSaveWritesThem) {
  auto* t = abre();
  t->BotaoInserir->click();
  ASSERT_EQ(t->Estado(), "Inserindo");
  cabecalho(t, 6);
  EXPECT_TRUE(t->LabelCreditoCamp->isVisibleTo(t)) << "the supplier is in the deductions list";
  EXPECT_FALSE(t->EditParcela->isEnabled()) << "a type without instalments";
  s_.queueInput("10");
  s_.queueInput("5");
  s_.queueInput("0,50");
  digita(t, pneu_, "5", "11,00");
  // The deductions apply one after the other: 11,00 less 10% is 9,90, less 5% is 9,405, less 0,50
  // is 8,905. Averaged with the stock, (10 x 8,00 + 5 x 8,905) / 15 = 8,30, and the 40% margin
  // gives 8,30 x 1,40 = 11,62.
  EXPECT_EQ(t->EditCustoMedio->text(), "8,30");
  EXPECT_EQ(t->EditLucro->text(), "40,00");
  EXPECT_EQ(t->EditVenda->text(), "11,62");
  EXPECT_EQ(t->LabelEstAtual->text(), "10");
  // "S&alvar" with the item still in the fields stores it and stops.
  t->BotaoSalvar->click();
  EXPECT_EQ(t->Estado(), "Inserindo");
  ASSERT_EQ(t->Itens.size(), 1u);
  // -1 means that no stored item is open in the entry fields.
  EXPECT_EQ(t->ItemAtual, -1);
  EXPECT_EQ(t->DBGridItens->item(0, 6)->text(), QString::fromUtf8("Novos dados a salvar ->"));
  EXPECT_EQ(t->DBGridItens->item(0, 10)->text(), "15");
  // The note's total uses the typed cost, 5 x 11,00, not the average after deductions; the credit
  // shown is 10% of it.
  EXPECT_EQ(t->LabelTotalNota->text(), "55,00");
  EXPECT_EQ(t->LabelCreditoCamp->text(), "5,50");
  t->BotaoSalvar->click();
  EXPECT_EQ(t->Estado(), "Navegando") << s_.lastText();
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Qtd, Custo, Lucro, Venda) FROM tproduto WHERE Controle = :pC", {{"pC", pneu_}}),
            "15|8.30|40.00|11.62");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Total, Fornecedor, Comprador, TipoCompra) FROM tcompras"),
            "000001|55.00|3|2|6");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcreditor"), "3");
  EXPECT_EQ(campo("SELECT Debito FROM tcaixa"), "55.00");
  EXPECT_TRUE(s_.shownContaining("Parabens registro inserido com sucesso."));
  t->close();
}

// The note sits between the header and the item entry: Tab goes on to the item's code.
TEST_F(TelaCompra, TabLeavesTheNoteForTheItemsCode) {
  auto* t = abre();
  t->BotaoInserir->click();
  t->activateWindow();
  // Keyboard focus only moves reliably in an active window, so the test waits for that before
  // sending keys.
  ASSERT_TRUE(QTest::qWaitForWindowActive(t));
  t->MemoIC->setFocus();
  QTest::keyClicks(t->MemoIC, "NF 123");
  QTest::keyClick(t->MemoIC, Qt::Key_Tab);
  // A plain text edit takes Tab as a character by default; the unchanged text shows that the key
  // moved the focus instead.
  EXPECT_EQ(t->MemoIC->toPlainText(), "NF 123");
  EXPECT_EQ(t->focusWidget(), t->EditCodigo);
  t->close();
}

TEST_F(TelaCompra, HeaderDiscountAndTotalAndTheItemChecks) {
  auto* t = abre();
  t->BotaoInserir->click();
  cabecalho(t, 5);
  EXPECT_TRUE(t->EditParcela->isEnabled());
  s_.queueInput({});  // no deductions asked for the first item
  s_.queueInput({});
  s_.queueInput({});
  // A product without cost: average, margin and price proposed from the cost.
  digita(t, camara_, "2", "10,00");
  EXPECT_EQ(t->EditCustoMedio->text(), "10,00");
  EXPECT_EQ(t->EditLucro->text(), "0,00");
  EXPECT_EQ(t->EditVenda->text(), "10,00");
  t->BotaoGravarItemClick();
  s_.queueInput({});
  s_.queueInput({});
  s_.queueInput({});
  digita(t, pneu_, "1", "30,00");
  t->BotaoGravarItemClick();
  t->EditValorDesconto->setText("5,00");
  t->EditValorDescontoExit();
  // The discount is shared in proportion to each item's total: of 2 x 10,00 and 1 x 30,00, the
  // first bears 5,00 x 20/50 = 2,00 and the second 3,00.
  EXPECT_EQ(t->DBGridItens->item(0, 4)->text(), "2,00");
  EXPECT_EQ(t->DBGridItens->item(1, 4)->text(), "3,00");
  for (auto [e, v] : {std::pair{t->EditValorST, "1,00"}, std::pair{t->EditValorFrete, "2,00"},
                      std::pair{t->EditOutrasDesp, "0,50"}, std::pair{t->EditValorIPI, "1,50"}}) {
    e->setText(v);
    t->ValorCabecalhoExit(e);
  }
  // 50,00 of items - 5,00 discount + 1,00 + 2,00 + 0,50 + 1,50 gives 50,00 again.
  EXPECT_EQ(t->LabelTotalNota->text(), "50,00");
  EXPECT_EQ(t->EditValorDesconto->text(), "5,00");

  // The item checks, each with the row still open.
  struct Caso {
    const char *qtd, *custo, *media, *venda, *mensagem;
  };
  // Each row spoils one field and keeps the other three valid, so the message can only come from
  // that field. A zero and an empty field are both refused as not greater than 0.
  const Caso casos[] = {
      {"0", "5,00", "5,00", "6,00", "A Quantidade tem que ser maior que 0."},
      {"1", "0", "5,00", "6,00", "O Custo tem que ser maior que 0."},
      {"1", "5,00", "", "6,00", "O Custo Medio tem que ser maior que 0."},
      {"1", "5,00", "5,00", "", "O Valor Venda tem que ser maior que 0."},
  };
  s_.queueInput({});
  s_.queueInput({});
  s_.queueInput({});
  digita(t, pneu_, "1", "5,00");  // recalls the stored item
  ASSERT_EQ(t->ItemAtual, 1);
  for (const auto& k : casos) {
    t->EditQtd->setText(k.qtd);
    t->EditCusto->setText(k.custo);
    t->EditCustoMedio->setText(k.media);
    t->EditVenda->setText(k.venda);
    t->BotaoGravarItemClick();
    EXPECT_EQ(s_.lastText(), k.mensagem);
    // A refusal must leave the recalled item open, otherwise the next case would be tested on a
    // new item.
    EXPECT_EQ(t->ItemAtual, 1) << k.mensagem;
  }
  // Entering the code field again drops the recalled item.
  t->EditCodigoEnter();
  // The item left keeps its 2,00 share of the discount, hence the 18,00 in the total below.
  EXPECT_EQ(t->Itens.size(), 1u);
  EXPECT_EQ(t->LabelTotalNota->text(), "23,00") << "18,00 + ST 1,00, freight 2,00, other 0,50, IPI 1,50";
  t->BotaoCancelar->click();
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcompras"), "0");
  t->close();
}

TEST_F(TelaCompra, AlterDeleteAndPaymentFromTheList) {
  auto* t = abre();
  t->BotaoInserir->click();
  cabecalho(t, 5);
  t->EditParcela->setValue(2);
  s_.queueInput({});
  s_.queueInput({});
  s_.queueInput({});
  digita(t, pneu_, "3", "10,00");
  t->BotaoGravarItemClick();
  t->BotaoSalvar->click();
  ASSERT_EQ(t->Estado(), "Navegando") << s_.lastText();
  EXPECT_EQ(qtd(pneu_), "13");
  // 3 x 10,00 split into two equal instalments.
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Valor ORDER BY Controle) FROM tcontasp"), "15.00,15.00");

  // Alter: the quantity 3 becomes 4.
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  // The mark is written to the row while the purchase is being altered, and the save clears it, as
  // the 'livre' checked further down shows.
  EXPECT_EQ(campo("SELECT Edit FROM tcompras"), "A");
  // The supplier is part of the key that identifies a purchase, together with document and number,
  // so it stays fixed during an alteration.
  EXPECT_FALSE(t->DbFornecedor->isEnabled());
  s_.queueInput({});
  s_.queueInput({});
  s_.queueInput({});
  // Typing the code of an item already in the purchase recalls it, so this replaces the quantity 3
  // and does not add a second row.
  digita(t, pneu_, "4", "10,00");
  t->BotaoGravarItemClick();
  EXPECT_EQ(t->DBGridItens->item(0, 10)->text(), "14") << "13 - 3 already bought + 4";
  t->BotaoSalvar->click();
  ASSERT_EQ(t->Estado(), "Navegando") << s_.lastText();
  EXPECT_EQ(qtd(pneu_), "14");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Numero, Total, IFNULL(Edit, 'livre')) FROM tcompras"), "000001|40.00|livre");

  // Payment: to cash, which books the total.
  t->DBGrid1->selectRow(0);
  {
    // The block destroys the dialog before the screen, its parent, is used again.
    TF_ComprasPagamento d(c(), {"COM", "000001", 3}, t);
    EXPECT_EQ(d.EditTotal->text(), "40,00");
    escolhe(d.DbTipoPagamento, 6);
    d.BotaoSalvarClick();
  }
  // Moving to type 6 removes the two instalments and sets the instalment count to 0; the 40,00
  // goes to the cash account instead, so the purchase is never owed and paid at once.
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcontasp"), "0");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', TipoCompra, Parcela) FROM tcompras"), "6|0");
  EXPECT_EQ(campo("SELECT Debito FROM tcaixa"), "40.00");

  // Delete: stock back, number pooled.
  t->BotaoConsultar->click();
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(t->Estado(), "Navegando") << s_.lastText();
  EXPECT_EQ(qtd(pneu_), "10");
  // Deleting also removes the cash entry made by the payment change and leaves the number in
  // tnumero.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM tcompras), (SELECT COUNT(*) FROM tcaixa), (SELECT "
                  "GROUP_CONCAT(Numero) FROM tnumero WHERE Documento = 'COM'))"),
            "0|0|000001");
  t->close();
}

TEST_F(TelaCompra, AlteringWithTheItemTypedAgainLeavesCostAndPriceAndDeletingRestoresThem) {
  setConfig("CompraFornPergPercAbatCustoMedio", "");
  const auto produtoLinha = [&] {
    return campo("SELECT CONCAT_WS('|', Qtd, Custo, Lucro, Venda) FROM tproduto WHERE Controle = :pC", {{"pC", pneu_}});
  };
  auto* t = abre();
  t->BotaoInserir->click();
  cabecalho(t, 6);
  digita(t, pneu_, "5", "11,00");
  t->BotaoGravarItemClick();
  t->BotaoSalvar->click();
  ASSERT_EQ(t->Estado(), "Navegando") << s_.lastText();
  // No deductions are queued here, so the average is plain: (10 x 8,00 + 5 x 11,00) / 15 = 9,00,
  // and 9,00 x 1,40 = 12,60.
  ASSERT_EQ(produtoLinha(), "15|9.00|40.00|12.60");
  // Repeated because an average that counted the purchase twice would drift with each rewrite:
  // from the stored 15 at 9,00, adding 5 at 11,00 again would propose 9,50.
  for (int vez = 1; vez <= 3; ++vez) {
    t->BotaoConsultar->click();
    t->DBGrid1->selectRow(0);
    s_.queueAnswer(ui::Answer::Yes);
    t->BotaoAlterar->click();
    ASSERT_EQ(t->Estado(), "Alterando") << s_.lastText();
    digita(t, pneu_, "5", "11,00");
    EXPECT_EQ(t->EditCustoMedio->text(), "9,00") << "rewrite " << vez << ": proposed from the stock without it";
    EXPECT_EQ(t->EditVenda->text(), "12,60") << "rewrite " << vez;
    t->BotaoGravarItemClick();
    EXPECT_EQ(t->DBGridItens->item(0, 10)->text(), "15") << "rewrite " << vez;
    t->BotaoSalvar->click();
    ASSERT_EQ(t->Estado(), "Navegando") << s_.lastText();
    EXPECT_EQ(produtoLinha(), "15|9.00|40.00|12.60") << "rewrite " << vez;
  }
  t->BotaoConsultar->click();
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(t->Estado(), "Navegando") << s_.lastText();
  // The price returns to the 12,00 it had before the purchase; recomputing it from cost and margin
  // would give 11,20.
  EXPECT_EQ(produtoLinha(), "10|8.00|40.00|12.00");
  t->close();
}

// Answers the due-date dialogs as they open, in turn: true confirms (with `valor` when
// given), false cancels.
TEST_F(TelaCompra, ADueDateDialogCancelledOrInstalmentsShortOfTheTotalSaveNothing) {
  auto* t = compraEmDuasParcelas();
  // The first instalment is confirmed and the second cancelled: one cancelled dialog drops the
  // whole save, including the date already accepted.
  respondeVencimentos({{true, nullptr}, {false, nullptr}});
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Vencimento cancelado, a compra não foi gravada.");
  // The first instalment is lowered to 10,00 and the second keeps its 15,00, so they add up to
  // 25,00 against a total of 30,00.
  respondeVencimentos({{true, "10,00"}, {true, nullptr}});
  t->BotaoSalvar->click();
  EXPECT_NE(s_.lastText().find("A soma das parcelas (25,00)"), std::string::npos) << s_.lastText();
  EXPECT_EQ(t->Estado(), "Inserindo");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM tcompras), (SELECT COUNT(*) FROM tcontasp), (SELECT "
                  "Qtd FROM tproduto WHERE Controle = :pC))",
                  {{"pC", pneu_}}),
            "0|0|10");
  // The refused saves left the header and the item in place, so the same screen saves now without
  // retyping anything.
  respondeVencimentos({{true, nullptr}, {true, nullptr}});
  t->BotaoSalvar->click();
  EXPECT_EQ(t->Estado(), "Navegando") << s_.lastText();
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Valor ORDER BY Controle) FROM tcontasp"), "15.00,15.00");
  t->close();
}

TEST_F(TelaCompra, ATotalOfFewerCentsThanInstalmentsIsRefusedAndNothingIsSaved) {
  auto* t = abre();
  t->BotaoInserir->click();
  cabecalho(t, 5);
  t->EditParcela->setValue(6);
  s_.queueInput({});
  s_.queueInput({});
  s_.queueInput({});
  // One item at 0,05 is five cents for six instalments, so at least one would be left at zero.
  digita(t, camara_, "1", "0,05");
  t->BotaoGravarItemClick();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "O valor 0,05 não pode ser dividido em 6 parcelas: cada parcela tem que ser de pelo menos "
                           "0,01.");
  EXPECT_EQ(t->Estado(), "Inserindo");
  EXPECT_EQ(campo("SELECT CONCAT((SELECT COUNT(*) FROM tcompras), '|', (SELECT COUNT(*) FROM tcontasp))"), "0|0");
  t->close();
}

TEST_F(TelaCompra, TheCreditsMenuOpensTheSupplierCreditsScreen) {
  // The menu action opens the credits screen through this registration, so it must come before the
  // trigger.
  creditos::registraTelasCreditos(c());
  auto* t = abre();
  auto* menu = t->findChild<QMenu*>("Creditos");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->title(), "Creditos");
  EXPECT_TRUE(menu->menuAction()->isVisible());
  auto* a = t->findChild<QAction*>("LancamentodeCreditosaReceber1");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->text(), QString::fromUtf8("&Lançamento de Creditos a Receber"));
  QString aberta;
  // The screen opens modally and trigger() does not return until it closes, so the check is
  // scheduled first and runs inside the dialog's event loop. If no modal window is up, the name
  // stays empty and the comparison fails.
  QTimer::singleShot(0, [&] {
    if (auto* w = QApplication::activeModalWidget()) {
      aberta = w->metaObject()->className();
      w->close();
    }
  });
  a->trigger();
  EXPECT_EQ(aberta, "TF_CreditoR");
  t->close();
}

// A purchase's instalments are payables: the due-date dialog carries their caption, and the
// keys alone answer it (Enter from the date to the value, Enter on the value confirms).
TEST_F(TelaCompra, ThePayablesDueDateDialogIsAnsweredByEnter) {
  auto* t = compraEmDuasParcelas();
  std::vector<QString> titulos;
  auto* timer = new QTimer(t);
  // The timer fires repeatedly while the save is blocked in the dialogs. The property marks a
  // dialog as already answered, so each one adds its title once.
  QObject::connect(timer, &QTimer::timeout, timer, [&titulos] {
    auto* d = qobject_cast<TF_DetalhaVencimento*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    // Still open after its Enter keys: cancelled, so the save stops instead of waiting.
    if (d->property("respondido").toBool()) return d->BitBtn2Click();
    d->setProperty("respondido", true);
    titulos.push_back(d->windowTitle());
    d->activateWindow();
    d->EditData->setFocus();
    // The dialog's own focus child: the application's focus widget is null for as long as
    // the window manager has not made the dialog active, which a loaded machine delays.
    QTest::keyClick(d->focusWidget(), Qt::Key_Return);
    // The focus widget is asked for again because the first Enter should have moved from the date
    // to the value; the visibility check avoids sending keys to a dialog that has already closed.
    if (d->isVisible()) QTest::keyClick(d->focusWidget(), Qt::Key_Return);
  });
  timer->start(10);
  t->BotaoSalvar->click();
  // Stopped before the checks so that the callback can't run again and change titulos.
  timer->stop();
  // Two titles, one for each instalment.
  EXPECT_EQ(titulos, (std::vector<QString>{"Detalha Vencimento Pagar", "Detalha Vencimento Pagar"}));
  EXPECT_EQ(t->Estado(), "Navegando") << s_.lastText();
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Valor ORDER BY Controle) FROM tcontasp"), "15.00,15.00");
  t->close();
}

// No buyer is registered: the refusal says where one is registered; with buyers listed the
// refusal is the plain one.
TEST_F(TelaCompra, WithoutABuyerTheRefusalSaysWhereOneIsRegistered) {
  struct Caso {
    bool cadastrado;
    const char* texto;
  } casos[] = {{false, "O Comprador tem que ser preenchido.\r\rNenhum comprador está cadastrado: cadastre um pelo "
                       "menu Cadastros > Cadastro de Comprador desta tela."},
               {true, "O Comprador tem que ser preenchido."}};
  for (const auto& k : casos) {
    SCOPED_TRACE(k.cadastrado);
    // The buyer is deactivated or reactivated before the screen opens, and the combo's count
    // confirms what it listed: 'N' hides the buyer and NULL counts as active.
    if (!k.cadastrado) c().execute("UPDATE tcomp SET Ativo = 'N'");
    else c().execute("UPDATE tcomp SET Ativo = NULL");
    auto* t = abre();
    t->BotaoInserir->click();
    escolhe(t->DbFornecedor, 3);
    t->DbFornecedorExit();
    escolhe(t->DbTipoPagamento, 6);
    t->DbTipoPagamentoExit();
    EXPECT_EQ(t->DbComprador->count(), k.cadastrado ? 1 : 0);
    s_.queueInput({});
    s_.queueInput({});
    s_.queueInput({});
    digita(t, pneu_, "3", "10,00");
    t->BotaoGravarItemClick();
    // Clears the messages shown so far, so the text searched for below can only come from this
    // save.
    s_.clear();
    t->BotaoSalvar->click();
    EXPECT_TRUE(s_.shownContaining(k.texto)) << s_.lastText();
    EXPECT_EQ(t->Estado(), "Inserindo");
    EXPECT_EQ(campo("SELECT COUNT(*) FROM tcompras"), "0");
    t->close();
  }
}

TEST_F(TelaCompra, ThePurchaseMenuOpensTheScreen) {
  // createScreen finds a screen by its name, so the purchase screens have to be registered first.
  compras::registraTelasCompras(c());
  QWidget* w = ui::createScreen("TF_Compra", nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_NE(qobject_cast<TF_Compra*>(w), nullptr);
  // Created without a parent and never closed, so the test has to delete it.
  delete w;
}

}  // namespace
