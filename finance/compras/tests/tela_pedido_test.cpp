// TF_Ped driven through its fields on the private server: an order typed and saved writes
// the order only (a negative stock shown as 0); "&Gerar Compra" with each confirmation
// setting (the notice, the question, neither) converts the order or leaves it unlocked
// and unwritten; a converted order is "Já Gerada" and cannot be altered or deleted; a
// conversion lock refuses alteration and deletion; the notice's 30-second wait; and the
// main window's order menu opens the screen.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

#include "access/Logado.h"
#include "finance/compras/FMsgPedCompra.h"
#include "finance/compras/FPed.h"
#include "finance/compras/Pedido.h"
#include "finance/compras/TelasCompras.h"
#include "lib/Bloqueio.h"
#include "platform/ui/screens.h"
#include "finance/compras/tests/RespostaVencimento.h"
#include "sales/tests/BaseDocumento.h"

namespace {

// Fixture that seeds one role, user, supplier, buyer, debit account, payment type, open till cycle
// and tyre, so a test needs only abre() and digitaPedido() to have a saved order. Answers to
// dialogs are queued in s_ before the click that raises them, and s_ also keeps the messages
// shown.
class TelaPedido : public BaseDocumento {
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
    // With DiasPV and DiasDV at 30, a purchase of 01/03 falls due on 31/03, 30/04 and 30/05.
    // PedeDetalha "NAO" keeps the due date dialogs out of the conversion; the instalment test
    // switches it to "SIM".
    c().execute("INSERT INTO ttipopagamento (Controle, Nome, Janela, ContaDebito, DiasPV, DiasDV, PedeDetalha) VALUES "
                "(5, 'BOLETO', 'BOLETO', 1, 30, 30, 'NAO')");
    c().execute("INSERT INTO tcaixaabertfecham (Controle, DataAbertura, Status) VALUES (9, '2026-02-01', 'Aberto')");
    setConfig("CaixaLancaAutoCompra", "SIM");
    // The stock starts at -3 so that the shown and the stored figure differ: the screen shows 0,
    // while a conversion of 5 must leave 2.
    pneu_ = produto("PNEU 175/70", "40.00", "60.00", "-3", "00 - MERCADORIA", ", Lucro", ", 50");
  }
  // The logged role and user outlive the fixture object, so they go back to 0 and no login carries
  // over into the next test.
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }
  TF_Ped* abre() {
    auto* t = new TF_Ped(c());
    // Closing the screen hands its deletion to Qt, so the tests end with t->close() and must not
    // use the pointer after it.
    t->setAttribute(Qt::WA_DeleteOnClose);
    // The two clocks are set to different days on purpose: a date in the database then tells which
    // one it came from, 20/02 from hoje or 01/03 from agora.
    t->hoje = [] { return rtl::Date{2026, 2, 20}; };
    t->agora = [] { return rtl::DateTime{{2026, 3, 1}, {9, 0, 0, 0}}; };
    t->show();
    return t;
  }
  // Picks an item by the key kept as its data. A key that is not in the list makes findData return
  // -1, which clears the choice instead of failing here.
  static void escolhe(QComboBox* c, qlonglong k) { c->setCurrentIndex(c->findData(QVariant::fromValue(k))); }
  // An order of 5 tyres at 60,00 in three instalments, NF-E 123, typed and saved.
  void digitaPedido(TF_Ped* t) {
    // A failed ASSERT leaves only this method, not the test that called it, so the test goes on
    // with whatever state the screen has reached.
    t->BotaoInserir->click();
    ASSERT_EQ(t->Estado(), "Inserindo");
    escolhe(t->DbFornecedor, 3);
    // Setting a field from code moves no focus, so the handlers for leaving and entering a field
    // are called by hand, in the order a user typing would cause them.
    t->DbFornecedorExit();
    escolhe(t->DbComprador, 2);
    escolhe(t->DbTipoPagamento, 5);
    t->DbTipoPagamentoExit();
    t->EditParcela->setValue(3);
    t->EditDocFiscal->setCurrentIndex(t->EditDocFiscal->findText("NF-E"));
    t->EditNumFiscal->setText("123");
    t->FiscalExit();
    t->EditCodigoEnter();
    t->EditCodigo->setText(QString::number(pneu_));
    t->EditCodigoExit();
    EXPECT_EQ(t->LabelEstAtual->text(), "0") << "a negative stock is shown as 0";
    t->EditQtd->setText("5");
    t->CalculaCustoMedio();
    // Five units at 60,00 give the 300.00 that the tests read back as the total of the order, its
    // line, the purchase and the cash debit.
    t->EditCusto->setText("60,00");
    t->EditCustoExit();
    t->BotaoGravarItemClick();
    ASSERT_EQ(t->Itens.size(), 1u);
    EXPECT_EQ(t->DBGridItens->item(0, 10)->text(), "5");
    t->BotaoSalvar->click();
    ASSERT_EQ(t->Estado(), "Navegando") << s_.lastText();
  }
  // Every cell of the item lines is painted with the tooltip background.
  void linhasComFundoDeDica(TF_Ped* t) {
    const QColor dica = t->DBGridItens->palette().color(QPalette::ToolTipBase);
    // If the palette gave both roles the same colour, a painted line could not be told from an
    // ordinary one, so the check would prove nothing.
    ASSERT_NE(dica, t->DBGridItens->palette().color(QPalette::Base));
    // An empty grid would let the loops below pass without looking at a single cell.
    ASSERT_GT(t->DBGridItens->rowCount(), 0);
    for (int i = 0; i < t->DBGridItens->rowCount(); ++i)
      for (int j = 0; j < t->DBGridItens->columnCount(); ++j)
        EXPECT_EQ(t->DBGridItens->item(i, j)->background().color(), dica) << i << "," << j;
  }
  std::int64_t pneu_ = 0;
};

TEST_F(TelaPedido, AnOrderTypedAndSavedWritesOnlyTheOrder) {
  auto* t = abre();
  digitaPedido(t);
  // CONCAT_WS skips NULL arguments, so IFNULL turns the missing purchase number into a visible
  // 'livre'. The typed 123 is stored padded to nine digits.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Documento, Numero, Fornecedor, Total, Parcela, DocFiscal, NumFiscal, "
                  "IFNULL(NumCompra, 'livre')) FROM tped"),
            "PED|000001|3|300.00|3|NF-E|000000123|livre");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Quantidade, PrecoCusto, Total) FROM titemped"), "5.000|60.0000|300.00");
  // The order alone moves no stock; the 5 units are added only when it is converted.
  EXPECT_EQ(qtd(pneu_), "-3");
  // The saved order's line, as it is shown again: its own values, no stock, painted.
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->DBGrid1->selectRow(0);
  t->BotaoVisualizar->click();
  ASSERT_EQ(t->Estado(), "Visualizando") << s_.lastText();
  ASSERT_EQ(t->DBGridItens->rowCount(), 1);
  EXPECT_EQ(t->DBGridItens->item(0, 6)->text(), QString::fromUtf8("Dados desta operação ->"));
  EXPECT_EQ(t->DBGridItens->item(0, 10)->text(), "-");
  linhasComFundoDeDica(t);
  t->BotaoCancelar->click();
  ASSERT_EQ(t->Estado(), "Navegando");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM tcompras), (SELECT COUNT(*) FROM tcontasp), (SELECT "
                  "COUNT(*) FROM tcaixa))"),
            "0|0|0");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->BotaoArmzenarNFe->text(), "&Gerar Compra");
  EXPECT_TRUE(t->BotaoArmzenarNFe->isEnabled());
  // The same fiscal document again for this supplier is refused on leaving the field.
  setConfig("PermiteCompraMesmoForDocNumFiscal", "NAO");
  t->BotaoInserir->click();
  escolhe(t->DbFornecedor, 3);
  t->EditDocFiscal->setCurrentIndex(t->EditDocFiscal->findText("NF-E"));
  t->EditNumFiscal->setText("123");
  // The refusal itself ends the insertion: the state returns to "Navegando" although no cancel
  // button is clicked.
  t->FiscalExit();
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_TRUE(s_.shownContaining("Já existe uma compra ou pedido deste fornecedor"));
  t->close();
}

TEST_F(TelaPedido, TheConfirmationSettingDecidesAndAConvertedOrderIsOnlyViewed) {
  auto* t = abre();
  digitaPedido(t);
  int avisos = 0;
  // Stands in for the notice: it counts how often it is opened and answers as if cancelled.
  t->ConfirmaGerarCompra = [&] {
    ++avisos;
    return false;
  };
  // Reads the lock and the purchase number of the single order; "livre|-" means that both are
  // NULL.
  const auto livre = [&] { return campo("SELECT CONCAT_WS('|', IFNULL(Edit, 'livre'), IFNULL(NumCompra, '-')) FROM tped"); };
  // The notice cancelled; the question answered No; a setting that is neither: nothing
  // written, the order unlocked.
  setConfig("PedidoMostrarMsgAvisoConfirmacao", "SIM");
  t->BotaoArmzenarNFe->click();
  EXPECT_EQ(avisos, 1);
  setConfig("PedidoMostrarMsgAvisoConfirmacao", "NAO");
  s_.queueAnswer(ui::Answer::No);
  t->BotaoArmzenarNFe->click();
  EXPECT_TRUE(s_.shownContaining("Confirma gerar a compra?"));
  setConfig("PedidoMostrarMsgAvisoConfirmacao", "");
  t->BotaoArmzenarNFe->click();
  // The count is still 1, so neither the "NAO" nor the empty setting opened the notice.
  EXPECT_EQ(avisos, 1);
  EXPECT_EQ(livre(), "livre|-");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tcompras"), "0");

  // Confirmed in the notice: the purchase of 01/03 with its payables and the cash of 20/02.
  setConfig("PedidoMostrarMsgAvisoConfirmacao", "SIM");
  t->ConfirmaGerarCompra = [] { return true; };
  t->BotaoArmzenarNFe->click();
  EXPECT_TRUE(s_.shownContaining("Parabens Pedido transformado em Compra com sucesso.")) << s_.lastText();
  EXPECT_EQ(livre(), "livre|000001");
  // The purchase takes its date from agora and the cash entry below takes its own from hoje, which
  // is why they differ by more than a week.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Data, Total) FROM tcompras"), "2026-03-01|300.00");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Vencimento ORDER BY NumParcela) FROM tcontasp"),
            "2026-03-31,2026-04-30,2026-05-30");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Data, Debito) FROM tcaixa"), "2026-02-20|300.00");
  // The stored -3 plus the 5 bought gives 2; starting from the displayed 0 would have given 5.
  EXPECT_EQ(qtd(pneu_), "2");
  EXPECT_EQ(t->BotaoArmzenarNFe->text(), QString::fromUtf8("Já Gerada"));
  EXPECT_FALSE(t->BotaoArmzenarNFe->isEnabled());
  EXPECT_FALSE(t->BotaoAlterar->isEnabled());
  EXPECT_FALSE(t->BotaoExcluir->isEnabled());
  t->close();
}

TEST_F(TelaPedido, EachInstalmentIsAskedAndACancelledOneConvertsNothing) {
  c().execute("UPDATE ttipopagamento SET PedeDetalha = 'SIM' WHERE Controle = 5");
  setConfig("PedidoMostrarMsgAvisoConfirmacao", "NAO");
  auto* t = abre();
  digitaPedido(t);
  s_.queueAnswer(ui::Answer::Yes);
  // One pair answers the dialog of one instalment: whether it is confirmed and the value typed,
  // where nullptr keeps the value offered. Here the first is accepted and the second cancelled.
  respondeVencimentos({{true, nullptr}, {false, nullptr}});
  t->BotaoArmzenarNFe->click();
  EXPECT_EQ(s_.lastText(), "Vencimento cancelado, a compra não foi gerada.");
  // The instalment already accepted leaves no payable behind, and the order is unlocked again, so
  // the same button can be used for the second try.
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', (SELECT COUNT(*) FROM tcompras), (SELECT COUNT(*) FROM tcontasp), (SELECT "
                  "IFNULL(Edit, 'livre') FROM tped))"),
            "0|0|livre");
  // The second instalment moved and raised, the third lowered to match: the values as
  // typed, the dates of the dialog.
  s_.queueAnswer(ui::Answer::Yes);
  // The 300.00 splits into three times 100.00; typing 150,00 and 50,00 over the last two keeps the
  // sum at 300.00.
  respondeVencimentos({{true, nullptr}, {true, "150,00"}, {true, "50,00"}});
  t->BotaoArmzenarNFe->click();
  EXPECT_TRUE(s_.shownContaining("Parabens Pedido transformado em Compra com sucesso.")) << s_.lastText();
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(CONCAT(NumParcela, ':', Valor) ORDER BY NumParcela) FROM tcontasp"),
            "01:100.00,02:150.00,03:50.00");
  t->close();
}

TEST_F(TelaPedido, AnOrderHoldsMoreThanAHundredLinesWithTheirCredits) {
  setConfig("CompraFornPergPercAbatCustoMedio", "3");
  std::string valores;
  for (int i = 0; i < 105; ++i) valores += std::string(i ? ", " : "") + "('ITEM " + std::to_string(i) + "', 1, 2, 0)";
  c().execute("INSERT INTO tproduto (Produto, Custo, Venda, Qtd) VALUES " + valores);
  // The name filter leaves out the tyre from SetUp, so exactly the 105 inserted products are
  // typed.
  const auto codigos = c().query("SELECT Controle FROM tproduto WHERE Produto LIKE 'ITEM %' ORDER BY Controle");
  auto* t = abre();
  t->BotaoInserir->click();
  escolhe(t->DbFornecedor, 3);
  t->DbFornecedorExit();
  escolhe(t->DbComprador, 2);
  escolhe(t->DbTipoPagamento, 5);
  for (const auto& p : codigos) {
    // Three inputs are queued for each line, before the code is entered, and only the third
    // carries a value. A missing or extra one would shift the answers of the lines after it.
    s_.queueInput({});
    s_.queueInput({});
    s_.queueInput("0,10");  // a bonus of 0,10 a unit on every line
    t->EditCodigoEnter();
    t->EditCodigo->setText(QString::number(p["Controle"].asInt()));
    t->EditCodigoExit();
    t->EditQtd->setText("1");
    t->CalculaCustoMedio();
    t->EditCusto->setText("1,00");
    t->EditCustoExit();
    t->BotaoGravarItemClick();
  }
  ASSERT_EQ(t->Itens.size(), 105u);
  // 105 lines at 0,10 make 10,50. The totals checked below stay at 105 times 1,00, so the bonus is
  // kept beside the total and not taken off it.
  EXPECT_EQ(t->LabelBonus->text(), "10,50");
  t->BotaoSalvar->click();
  ASSERT_EQ(t->Estado(), "Navegando") << s_.lastText();
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', COUNT(*), SUM(Bonus), SUM(Total)) FROM titemped"), "105|10.50|105.00");
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Total, Bonus) FROM tped"), "105.00|10.50");
  t->close();
}

TEST_F(TelaPedido, AConversionLockRefusesAlterationAndDeletion) {
  auto* t = abre();
  digitaPedido(t);
  // Takes the lock on the order's key directly, as a conversion under way elsewhere would hold it.
  ASSERT_TRUE(lib::TomaBloqueio(c(), "Ped", campo("SELECT Controle FROM tped"), "T"));
  t->BotaoAlterar->click();
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_TRUE(s_.shownContaining("Este pedido esta sendo transformando em compra por outro usuario."));
  // Even with a Yes queued for the deletion, the locked order must still be there afterwards.
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(t->Estado(), "Navegando");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tped"), "1");
  // Freed, the order is deleted and its number pooled.
  lib::Desbloqueia(c(), "Ped", campo("SELECT Controle FROM tped"));
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tped"), "0") << s_.lastText();
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Documento, Numero) FROM tnumero"), "PED|000001");
  t->close();
}

TEST(AvisoPedido, ConfirmOpensThirtySecondsAfterTheFourthTickAndUntickingStartsAgain) {
  TF_MsgPedCompra m;
  const std::vector<QCheckBox*> caixas{m.CheckBox1, m.CheckBox2, m.CheckBox3, m.CheckBox4};
  m.CheckBox1->click();
  m.CheckBox2->click();
  m.CheckBox3->click();
  EXPECT_FALSE(m.Timer1->isActive());
  // The dialog is never shown, so isVisible() would be false for every child; isVisibleTo() tells
  // whether the bar would appear together with its parent.
  EXPECT_FALSE(m.ProgressBar1->isVisibleTo(&m));
  m.CheckBox4->click();
  EXPECT_TRUE(m.Timer1->isActive());
  EXPECT_TRUE(m.ProgressBar1->isVisibleTo(&m));
  // The timer handler is called directly, which passes 29 of the 30 seconds without waiting for
  // them.
  for (int i = 0; i < 29; ++i) m.Timer1Timer();
  EXPECT_FALSE(m.BotaoConfirma->isEnabled());
  m.CheckBox2->click();  // unticked: the wait starts again
  EXPECT_FALSE(m.ProgressBar1->isVisibleTo(&m));
  EXPECT_FALSE(m.Timer1->isActive());
  m.CheckBox2->click();
  EXPECT_EQ(m.ProgressBar1->value(), 0);
  // If the 29 earlier ticks still counted, the first of these would already open the button; only
  // the thirtieth of the new run may do so.
  for (int i = 0; i < 29; ++i) m.Timer1Timer();
  EXPECT_FALSE(m.BotaoConfirma->isEnabled());
  m.Timer1Timer();
  EXPECT_TRUE(m.BotaoConfirma->isEnabled());
  EXPECT_FALSE(m.Timer1->isActive());
  for (auto* c : caixas) EXPECT_TRUE(c->isChecked());
  m.BotaoConfirma->click();
  EXPECT_TRUE(m.Confirma);
  // A second dialog, because the first already holds a confirmation; cancelling without any tick
  // must leave Confirma false.
  TF_MsgPedCompra n;
  n.BotaoCancelar->click();
  EXPECT_FALSE(n.Confirma);
}

TEST_F(TelaPedido, TheOrderMenuOpensTheScreen) {
  // The screens must be registered before createScreen can find "TF_Ped" by its name.
  compras::registraTelasCompras(c());
  QWidget* w = ui::createScreen("TF_Ped", nullptr);
  ASSERT_NE(w, nullptr);
  EXPECT_NE(qobject_cast<TF_Ped*>(w), nullptr);
  EXPECT_EQ(w->windowTitle(), "Lancamento de Pedido");
  // Created without a parent and never closed, the screen belongs to the test, which deletes it.
  delete w;
}

}  // namespace
