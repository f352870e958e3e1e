// The sale editor driven through its widgets: a sale entered item by item and saved with
// its stock, altered under its lock, deleted after the confirmation; the refusals.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTest>

#include <map>

#include "BaseDocumento.h"
#include "access/Logado.h"
#include "platform/ui/screens.h"
#include "sales/FVenda.h"
#include "sales/TelasVendas.h"

namespace {

class TelaVenda : public BaseDocumento {
 protected:
  void SetUp() override {
    BaseDocumento::SetUp();
    c().execute("INSERT INTO tpapel (Controle, Nome, AcessoCompleto) VALUES (1, 'ADMINISTRADOR', 'S')");
    PapelLogado = 1;
    UsuarioLogado = 1;
    cli_ = cliente("JOSE DA SILVA");
    oleo_ = produto("OLEO 5W30", "20", "40", "10");
    filtro_ = produto("FILTRO", "8", "15", "5");
  }
  void TearDown() override {
    PapelLogado = 0;
    UsuarioLogado = 0;
  }

  std::unique_ptr<TF_Venda> abre() {
    auto t = std::make_unique<TF_Venda>(c());
    t->agora = [this] { return agora_; };
    t->show();
    return t;
  }
  static void digita(QLineEdit* e, const QString& texto) {
    e->setText(texto);
    emit e->editingFinished();
  }
  void lancaItem(TF_Venda* t, std::int64_t produto, const char* qtd, const char* descV = nullptr) {
    digita(t->EditCodigo, QString::number(produto));
    digita(t->EditQtd, qtd);
    if (descV) digita(t->EditDescV, descV);
    t->BotaoGravarItem->click();
  }

  std::int64_t cli_ = 0, oleo_ = 0, filtro_ = 0;
};

// The Alt letters of what the screen shows (buttons, menu bar titles, captioned fields and
// boxes), each with the captions that take it.
std::map<QString, QStringList> letrasAlt(QWidget* tela) {
  std::map<QString, QStringList> m;
  const auto anota = [&](const QString& texto) {
    const QKeySequence k = QKeySequence::mnemonic(texto);
    if (!k.isEmpty()) m[k.toString()] << texto;
  };
  for (auto* b : tela->findChildren<QAbstractButton*>())
    if (b->isVisibleTo(tela)) anota(b->text());
  for (auto* l : tela->findChildren<QLabel*>())
    if (l->buddy() && l->isVisibleTo(tela)) anota(l->text());
  for (auto* g : tela->findChildren<QGroupBox*>())
    if (g->isVisibleTo(tela)) anota(g->title());
  for (auto* b : tela->findChildren<QMenuBar*>())
    for (auto* a : b->actions())
      if (a->isVisible()) anota(a->text());
  return m;
}

void umControlePorLetra(QWidget* tela, const char* quando) {
  const auto letras = letrasAlt(tela);
  EXPECT_FALSE(letras.empty()) << quando;
  for (const auto& [letra, controles] : letras)
    EXPECT_EQ(controles.size(), 1) << quando << ": " << letra.toStdString() << " em " << controles.join(" | ").toStdString();
}

TEST_F(TelaVenda, LancaSalvaAlteraEExcluiComEstoqueExato) {
  auto t = abre();
  EXPECT_EQ(t->Panel4->text(), "STATUS:  Navegando");
  t->BotaoInserir->click();
  EXPECT_EQ(t->Panel4->text(), "STATUS:  Inserindo");

  // Refusals before anything is written: no customer, then an item still open.
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "O Cliente tem que ser preenchido.");
  // The name is searched as it is typed; a part of it is no customer when the field is left.
  QTest::keyClicks(t->CbCliente->lineEdit(), "JOSE");
  t->CbClienteExit();
  EXPECT_EQ(t->CbCliente->currentText(), "");
  QTest::keyClicks(t->CbCliente->lineEdit(), "SILVA");
  t->CbCliente->setEditText("JOSE DA SILVA");  // picked from the list
  t->CbClienteExit();
  EXPECT_EQ(t->CbCliente->currentText(), "JOSE DA SILVA");
  lancaItem(t.get(), oleo_, "3", "10,00");
  digita(t->EditCodigo, QString::number(filtro_));
  digita(t->EditQtd, "2");
  t->BotaoSalvar->click();  // hands the open item to "Grava Item" and stops
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "0");
  ASSERT_EQ(t->ListViewItems->topLevelItemCount(), 2);
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(6), "110,00");
  EXPECT_EQ(t->EditValorDesconto->text(), "10,00");
  EXPECT_EQ(t->LabelTotalNota->text(), "140,00");

  // A header discount typed as 14: spread 11,20 and 2,80 over the rows' subtotals; then
  // a 10,00 money surcharge over the whole sale clears the rows' discounts.
  digita(t->EditValorDesconto, "14");
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(5), "11,20");
  EXPECT_EQ(t->ListViewItems->topLevelItem(1)->text(5), "2,80");
  EXPECT_EQ(t->LabelTotalNota->text(), "136,00");
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("x"));
  t->findChild<QAction*>("Emvalormonetario1")->trigger();
  EXPECT_EQ(s_.lastText(), "Valor invalido.");
  EXPECT_EQ(t->LabelTotalNota->text(), "136,00");
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("15"));
  t->findChild<QAction*>("Emvalormonetario1")->trigger();
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(2), "44,00");  // 40 + (120 x 15 / 150) / 3
  EXPECT_EQ(t->ListViewItems->topLevelItem(1)->text(2), "16,50");  // 15 + (30 x 15 / 150) / 2
  EXPECT_EQ(t->LabelTotalNota->text(), "165,00");
  EXPECT_EQ(t->EditValorDesconto->text(), "0,00");
  // The discount menu lowers the prices, held to each product's maximum like a typed discount.
  c().execute("UPDATE tproduto SET DescMaximo = 5 WHERE Controle = :pC", {{"pC", filtro_}});
  s_.queueAnswer(ui::Answer::Yes);
  s_.queueInput(std::string("10"));
  t->findChild<QAction*>("Empercentual2")->trigger();
  EXPECT_EQ(s_.lastText().rfind("O Desconto não pode ser maior que 5%.", 0), 0u) << s_.lastText();
  EXPECT_NE(s_.lastText().find("FILTRO"), std::string::npos) << s_.lastText();
  EXPECT_EQ(t->ListViewItems->topLevelItem(1)->text(2), "16,50");
  EXPECT_EQ(t->LabelTotalNota->text(), "165,00");

  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "A forma de pagamento não está disponível nesta versão.");
  EXPECT_TRUE(s_.shownContaining("Parabens registro inserido com sucesso, informe agora a forma de Pagamento"));
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Documento, Numero, Total, Desconto, Cliente) FROM tvenda"),
            "NC|000001|165.00|0.00|" + std::to_string(cli_));
  EXPECT_EQ(qtd(oleo_), "7");
  EXPECT_EQ(qtd(filtro_), "3");
  EXPECT_EQ(t->Panel4->text(), "STATUS:  Navegando");
  ASSERT_EQ(t->DBGrid2->rowCount(), 1);
  EXPECT_EQ(t->DBGrid2->item(0, 2)->text(), "000001");

  // Another workstation alters it: refused; then altered here, one unit fewer of oil.
  c().execute("UPDATE tvenda SET Edit = 'A'");
  t->BotaoAlterar->click();
  EXPECT_EQ(s_.lastText(), "Esta venda esta sendo alterada por outro usuario.");
  EXPECT_EQ(t->Panel4->text(), "STATUS:  Navegando");
  // "Efetuar desbloqueio" frees a lock left behind.
  t->findChild<QAction*>("Efetuardesbloqueio1")->trigger();
  EXPECT_EQ(s_.lastText(), "Desbloqueio efetuado com sucesso.");
  EXPECT_EQ(campo("SELECT IFNULL(Edit, 'livre') FROM tvenda"), "livre");
  t->BotaoAlterar->click();  // the warning answered No: back to the list, the lock freed
  EXPECT_TRUE(s_.shownContaining("Atenção leia como funciona a Alteração de uma nota de Venda."));
  EXPECT_EQ(t->Panel4->text(), "STATUS:  Navegando");
  EXPECT_EQ(campo("SELECT IFNULL(Edit, 'livre') FROM tvenda"), "livre");
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  EXPECT_EQ(t->Panel4->text(), "STATUS:  Alterando");
  EXPECT_EQ(campo("SELECT Edit FROM tvenda"), "A");
  lancaItem(t.get(), oleo_, "2", "0");  // 2 x 44,00 + 2 x 16,50
  t->BotaoSalvar->click();
  EXPECT_TRUE(s_.shownContaining("Parabens registro alterado com sucesso, informe agora a forma de Pagamento"));
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', COUNT(*), MAX(Numero), MAX(Total), IFNULL(MAX(Edit), 'livre')) FROM tvenda"),
            "1|000001|121.00|livre");
  EXPECT_EQ(qtd(oleo_), "8");
  EXPECT_EQ(qtd(filtro_), "3");

  // Deletion answered No leaves the sale and frees the lock; Yes returns the stock.
  t->BotaoExcluir->click();
  EXPECT_TRUE(s_.shownContaining("Atenção leia como funciona a Exclusão de uma Venda."));
  EXPECT_EQ(campo("SELECT CONCAT(COUNT(*), IFNULL(MAX(Edit), 'livre')) FROM tvenda"), "1livre");
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoExcluir->click();
  EXPECT_EQ(s_.lastText(), "Parabens registro excluido com sucesso.");
  EXPECT_EQ(campo("SELECT COUNT(*) FROM tvenda"), "0");
  EXPECT_EQ(qtd(oleo_), "10");
  EXPECT_EQ(qtd(filtro_), "5");
  EXPECT_EQ(campo("SELECT GROUP_CONCAT(Numero) FROM tnumero WHERE Documento = 'NC'"), "000001");
  EXPECT_EQ(t->DBGrid2->rowCount(), 0);
}

// A product without a maximum of its own still takes no discount beyond its value: the
// header discount over the sale's subtotal is refused naming the line, and the sale is
// saved at its total.
TEST_F(TelaVenda, DescontoNoTotalNaoPassaDoSubtotal) {
  auto t = abre();
  t->BotaoInserir->click();
  QTest::keyClicks(t->CbCliente->lineEdit(), "SILVA");
  t->CbCliente->setEditText("JOSE DA SILVA");  // picked from the list
  t->CbClienteExit();
  lancaItem(t.get(), oleo_, "1");  // 40,00, no DescMaximo
  s_.clear();
  digita(t->EditValorDesconto, "50");
  EXPECT_TRUE(s_.shownContaining("O Desconto não pode ser maior que 100%.\n\nItem: OLEO 5W30")) << s_.lastText();
  EXPECT_EQ(t->ListViewItems->topLevelItem(0)->text(5), "0,00");
  EXPECT_EQ(t->LabelTotalNota->text(), "40,00");
  t->BotaoSalvar->click();
  EXPECT_EQ(campo("SELECT CONCAT_WS('|', Total, Desconto) FROM tvenda"), "40.00|0.00") << s_.lastText();
}

// From the keyboard alone: Enter walks the item fields to "Grava Item", and Enter there
// records the item (it does not skip past the button).
TEST_F(TelaVenda, EnterNoBotaoGravaItemRegistraOItem) {
  auto t = abre();
  t->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(t.get()));
  t->BotaoInserir->click();
  t->EditCodigo->setFocus();
  QTest::keyClicks(t->EditCodigo, QString::number(oleo_));
  QTest::keyClick(t->EditCodigo, Qt::Key_Return);
  QTest::keyClicks(t->EditQtd, "2");
  for (int i = 0; i < 10 && QApplication::focusWidget() != t->BotaoGravarItem; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), t->BotaoGravarItem);
  QTest::keyClick(t->BotaoGravarItem, Qt::Key_Return);
  EXPECT_FALSE(t->incompleto);
  EXPECT_EQ(t->LabelTotalNota->text(), "80,00");
  EXPECT_EQ(QApplication::focusWidget(), t->EditCodigo);
  t->BotaoCancelar->click();
}

// The sale list fills the window it has, the customer taking the width the other columns leave.
TEST_F(TelaVenda, ListaOcupaAJanelaComOClienteNaSobra) {
  auto t = abre();
  t->resize(1366, 700);
  t->BotaoConsultarClick();
  QApplication::processEvents();
  auto* g = t->DBGrid2;
  int ocupada = 0;
  for (int j = 0; j < g->columnCount(); ++j) {
    ocupada += g->columnWidth(j);
    if (j > 0) EXPECT_GT(g->columnWidth(0), g->columnWidth(j)) << j;
  }
  EXPECT_GE(ocupada, g->viewport()->width());
}

TEST_F(TelaVenda, CamposNumericosSoAceitamDigitosEVirgula) {
  auto t = abre();
  t->BotaoInserir->click();
  QTest::keyClicks(t->EditKm, "12a3.4");
  EXPECT_EQ(t->EditKm->text(), "1234");
  QTest::keyClicks(t->EditQtd, "1,5x");
  EXPECT_EQ(t->EditQtd->text(), "1,5");
  t->EditCusto->setText("1.250,00");
  t->EditCusto->end(false);
  QTest::keyClicks(t->EditCusto, "9a");  // a formatted amount stays editable
  EXPECT_EQ(t->EditCusto->text(), "1.250,009");
  QTest::keyClicks(t->EditDia, "1b");
  EXPECT_EQ(t->EditDia->text(), "11");
}

// Alt and a letter reach one control: on the list with a sale whose NF-e was issued and
// with one that has none, for either coupon device, and on the document page.
TEST_F(TelaVenda, CadaLetraAltLevaAUmSoControle) {
  c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Vendedor, Data, Total, DocFiscal, NumFiscal) VALUES "
              "('NC', '000001', :pC, 1, :pD, 10, 'NF-E', '000000001'), ('NC', '000002', :pC, 1, :pD, 10, NULL, NULL)",
              {{"pC", cli_}, {"pD", agora_.date}});
  for (const char* estado : {"SP", "CE"}) {
    SCOPED_TRACE(estado);
    c().execute("DELETE FROM tempresa");
    c().execute("INSERT INTO tempresa (Controle, Estado) VALUES (1, :pE)", {{"pE", std::string(estado)}});
    auto t = abre();
    t->BotaoConsultarClick();
    ASSERT_EQ(t->DBGrid2->rowCount(), 2);
    for (int r = 0; r < 2; ++r) {
      t->DBGrid2->selectRow(r);
      umControlePorLetra(t.get(), t->BotaoNFe->text().toStdString().c_str());
    }
    t->BotaoInserir->click();
    ASSERT_EQ(t->Panel4->text(), "STATUS:  Inserindo");
    umControlePorLetra(t.get(), "inserindo");
    t->BotaoCancelar->click();
  }
}

TEST_F(TelaVenda, RegistradaParaOMenuPrincipal) {
  vendas::registraTelasVendas(c());
  std::unique_ptr<QWidget> w(ui::createScreen("TF_Venda"));
  ASSERT_TRUE(w);
  EXPECT_TRUE(dynamic_cast<TF_Venda*>(w.get()));
  EXPECT_EQ(w->windowTitle(), "Lancamento de Vendas");
}

TEST_F(TelaVenda, LocalizaVendaSetsThePeriodToTheSalesDayWhenTheListLacksIt) {
  const rtl::Date dia{2025, 12, 19};
  for (const auto& [numero, data] : {std::pair{"000777", dia}, std::pair{"000778", agora_.date}})
    c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Vendedor, Data, Total) VALUES ('NC', :pN, :pC, 1, :pD, 10)",
                {{"pN", std::string(numero)}, {"pC", cli_}, {"pD", data}});
  auto t = abre();
  const auto selecionada = [&] {
    const int r = t->DBGrid2->currentRow();
    return r < 0 ? QString() : t->DBGrid2->item(r, 1)->text() + " " + t->DBGrid2->item(r, 2)->text();
  };
  t->BotaoConsultarClick();  // by the screen's clock
  ASSERT_EQ(t->DBGrid2->rowCount(), 1);  // this month's sale

  // A sale the list holds is selected; the period stays.
  EXPECT_TRUE(t->LocalizaVenda("NC", "000778", dia));
  EXPECT_EQ(t->ComboBoxPeriodo->currentIndex(), 0);
  EXPECT_EQ(selecionada(), "NC 000778");
  // Without a day the list is not widened.
  EXPECT_FALSE(t->LocalizaVenda("NC", "000777"));
  EXPECT_EQ(t->ComboBoxPeriodo->currentIndex(), 0);
  // With its day: the period between that day and itself, the sale selected.
  EXPECT_TRUE(t->LocalizaVenda("NC", "000777", dia));
  EXPECT_EQ(t->ComboBoxPeriodo->currentIndex(), 1);
  EXPECT_TRUE(t->GBPeriodo->isVisible());
  EXPECT_EQ(t->DataInicial->date(), QDate(2025, 12, 19));
  EXPECT_EQ(t->DataFinal->date(), QDate(2025, 12, 19));
  EXPECT_EQ(t->DBGrid2->rowCount(), 1);
  EXPECT_EQ(selecionada(), "NC 000777");
  // The number of another document is not that sale.
  EXPECT_FALSE(t->LocalizaVenda("VE", "000777", dia));
}

}  // namespace
