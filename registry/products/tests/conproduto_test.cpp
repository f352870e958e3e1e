// The product lookup dialog: the search and its order, the caller's tag and what
// "Confirma" writes, the keys, the similar codes in the caption, the stale-stock colours
// and the quick creation through the product save.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "BaseProduto.h"
#include "registry/products/FConProduto.h"

namespace {

class ConProdutoDb : public BaseProduto {
 protected:
  TF_ConProduto* abre(const std::string& tag = "") {
    ConsultaProduto() = tag;
    auto* t = new TF_ConProduto(c());
    t->hoje = [] { return rtl::Date{2026, 12, 15}; };
    t->show();
    return t;
  }
  std::vector<std::string> nomes(TF_ConProduto* t) {
    std::vector<std::string> r;
    for (int i = 0; i < t->DBGrid1->rowCount(); ++i) r.push_back(t->DBGrid1->item(i, 4)->text().toStdString());
    return r;
  }
  // A stand-in for the sale editor: its object name and its code field.
  QDialog* venda() {
    auto* v = new QDialog;
    v->setObjectName("F_Venda");
    auto* e = new QLineEdit(v);
    e->setObjectName("EditCodigo");
    v->show();
    return v;
  }
};

TEST_F(ConProdutoDb, SearchListsActiveProductsAndTyreSizesByPrice) {
  produto("PNEU 175/70R13 B", ", Venda", ", 300");
  produto("PNEU 175/70R13 A", ", Venda", ", 250");
  produto("PNEU 175/70R13 C", ", Venda, Ativo", ", 100, 'N'");
  const auto o = produto("OLEO", ", CodigoFornecedor", ", 'XYZ-9'");
  auto* t = abre();
  EXPECT_EQ(t->windowTitle(), "Consulta de Produtos");
  EXPECT_FALSE(t->Bt2->isVisible());  // no caller
  EXPECT_EQ(t->LabelRegistros->text(), "3 Registros encontrados.");
  QTest::keyClicks(t->EditCriterioRapido, "17");
  EXPECT_EQ(t->DBGrid1->rowCount(), 3);  // two characters: the list stays
  t->EditCriterioRapido->setText("175/70R13");
  EXPECT_EQ(nomes(t), (std::vector<std::string>{"PNEU 175/70R13 A", "PNEU 175/70R13 B"}));
  t->EditCriterioRapido->setText("PNEU 175");
  EXPECT_EQ(nomes(t), (std::vector<std::string>{"PNEU 175/70R13 A", "PNEU 175/70R13 B"}));
  t->EditCriterioRapido->setText("XYZ");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->atual(), o);
  // By bar code: a part of it, or the whole code.
  c().execute("UPDATE tproduto SET CodigoBarras = '7891234567895' WHERE Controle = :pC", {{"pC", o}});
  t->ComboBoxCampos->setCurrentText("Codigo de Barras");
  t->EditCriterioRapido->setText("1234567");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->EditCriterioRapido->setText("7891234567895");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->atual(), o);
  t->EditCriterioRapido->setText("78912345678951");
  EXPECT_EQ(t->DBGrid1->rowCount(), 0);
  t->ComboBoxCampos->setCurrentText("Produto");
  EXPECT_TRUE(t->EditCriterioRapido->text().isEmpty());
  t->EditCriterioRapido->setText("XYZ");
  EXPECT_EQ(t->DBGrid1->rowCount(), 0);
  // Without a caller Enter only moves the focus and the dialog stays.
  QPointer<TF_ConProduto> q = t;
  t->EditCriterioRapido->setText("OLEO");
  QTest::keyClick(t->EditCriterioRapido, Qt::Key_Return);
  EXPECT_TRUE(t->isVisible());
  QTest::keyClick(t->DBGrid1, Qt::Key_Escape);
  QTest::qWait(0);
  EXPECT_TRUE(q.isNull());
}

TEST_F(ConProdutoDb, ConfirmaWritesTheKeyIntoTheCallerAndClearsTheTag) {
  const auto o = produto("OLEO 5W30");
  auto* v = venda();
  auto* t = abre("venda");
  EXPECT_TRUE(t->Bt2->isVisible());
  t->EditCriterioRapido->setText("OLEO");
  QTest::keyClick(t->EditCriterioRapido, Qt::Key_Return);
  EXPECT_EQ(v->findChild<QLineEdit*>("EditCodigo")->text().toLongLong(), o);
  EXPECT_TRUE(ConsultaProduto().empty());
  // A tag that names no caller only closes.
  v->findChild<QLineEdit*>("EditCodigo")->clear();
  QPointer<TF_ConProduto> u = abre("outra");
  u->Bt2->click();
  QTest::qWait(0);
  EXPECT_TRUE(u.isNull());
  EXPECT_TRUE(v->findChild<QLineEdit*>("EditCodigo")->text().isEmpty());
  delete v;
}

TEST_F(ConProdutoDb, KeysOnTheCurrentProduct) {
  const auto p = produto("PASTILHA", ", Local, Custo", ", 'A-12', 1234.5");
  c().execute("INSERT INTO tprodutocodsim (Produto, CodigoFabricante) VALUES (:pP, 'BOSCH 1'), (:pP, 'TRW 2')",
              {{"pP", p}});
  auto* t = abre();
  EXPECT_EQ(t->windowTitle(), "Codigos de Fabricantes Similires:   BOSCH 1   |   TRW 2");
  QTest::keyClick(t->DBGrid1, Qt::Key_F10);
  EXPECT_EQ(s_.lastText(), "Não existe imagen cadastrada para este produto.");
  QTest::keyClick(t->DBGrid1, Qt::Key_F9);
  EXPECT_EQ(s_.lastText(), "Produto sem medida cadastrada.");
  QTest::keyClick(t->DBGrid1, Qt::Key_F11);
  EXPECT_EQ(s_.lastText(), "Local: A-12\nCusto Real: R$ 1.234,50");
  PapelLogado = 2;  // no right to view the registry: F11 and F3 are refused
  papelBalcao({"Botao Visualizar"});
  QTest::keyClick(t->DBGrid1, Qt::Key_F11);
  EXPECT_NE(s_.lastText().find("Acesso negado"), std::string::npos) << s_.lastText();
  t->close();
}

TEST_F(ConProdutoDb, StaleStockIsPaintedByTheGroupLists) {
  c().execute("INSERT INTO tgrupo (Controle, Grupo) VALUES (3, 'PNEUS'), (7, 'OLEOS')");
  setConfig("ProdutoDestacaVermelhoVendaNaoRealizada", "3");
  setConfig("ProdutoDestacaAmareloVendaNaoRealizada", "3,7");
  setConfig("ProdutoPintaVermelhoVendaNaoRealizada", "SIM");
  setConfig("ProdutoPintaAmareloVendaNaoRealizada", "SIM");
  produto("A PARADO", ", Grupo, Qtd, DataUltimaCompra", ", 3, 2, '2026-10-01'");  // never sold: red
  produto("B VENDIDO HA 20 DIAS", ", Grupo, Qtd, DataUltimaCompra, DataUltimaVenda",
          ", 7, 2, '2026-10-01', '2026-11-25'");  // yellow
  produto("C SEM ESTOQUE", ", Grupo, Qtd", ", 3, 0");
  auto* t = abre();
  ASSERT_EQ(t->DBGrid1->rowCount(), 3);
  EXPECT_EQ(t->DBGrid1->item(0, 4)->background().color(), QColor(0xFF, 0xCC, 0x99));
  EXPECT_EQ(t->DBGrid1->item(1, 4)->background().color(), QColor(0xFF, 0xFF, 0x99));
  EXPECT_EQ(t->DBGrid1->item(2, 4)->background().style(), Qt::NoBrush);
  // Ctrl+V lists the red selection alone.
  QTest::keyClick(t->DBGrid1, Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 4)->text(), "A PARADO");
  QTest::keyClick(t->DBGrid1, Qt::Key_A, Qt::ControlModifier);
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 4)->text(), "B VENDIDO HA 20 DIAS");
  t->close();
}

TEST_F(ConProdutoDb, QuickCreationGoesThroughTheProductSave) {
  setConfig("PermitiCadastraProdutoDiretoConsulta", "SIM");
  produto("VELA");
  c().execute("INSERT INTO tfaixacontrole (Tabela, Inicial, Final) VALUES ('tproduto', 700, 799)");
  auto* v = venda();
  auto* t = abre("venda");
  t->EditCriterioRapido->setText("CABO DE VELA NOVO");
  ASSERT_EQ(t->DBGrid1->rowCount(), 0);
  t->Timer1Timer();
  if (!t->BtCadastra->isVisible()) t->Timer1Timer();  // it blinks with the label
  EXPECT_TRUE(t->BtCadastra->isVisible());
  EXPECT_FALSE(t->BitBtn1->isVisible());

  PapelLogado = 2;
  papelBalcao({"Botao Inserir"});
  t->BtCadastraClick();
  EXPECT_NE(s_.lastText().find("Acesso negado"), std::string::npos);
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tproduto")[0]["n"].asInt(), 1);
  PapelLogado = 1;

  QPointer<TF_ConProduto> q = t;
  t->BtCadastraClick();
  EXPECT_TRUE(s_.shownContaining("Parabens registro cadastrado no estoque com sucesso."));
  const auto r = c().query("SELECT Controle, Venda, Qtd FROM tproduto WHERE Produto = 'CABO DE VELA NOVO'");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]["Controle"].asInt(), 700);
  EXPECT_EQ(r[0]["Venda"].asString(), "0.00");
  EXPECT_EQ(v->findChild<QLineEdit*>("EditCodigo")->text(), "700");  // the product created
  EXPECT_EQ(filaNuvem(), (std::vector<std::string>{"tproduto:700:I"}));
  QTest::qWait(0);
  EXPECT_TRUE(q.isNull());

  // A name that exists is refused.
  setConfig("PermitiCadastraProdutoDiretoConsulta", "SIM");
  auto* u = abre("venda");
  {
    const QSignalBlocker b(u->EditCriterioRapido);
    u->EditCriterioRapido->setText("VELA");
  }
  u->BtCadastraClick();
  EXPECT_EQ(s_.lastText(), "Já existe um Produto cadastrado exatamente com este nome.");
  EXPECT_EQ(c().query("SELECT COUNT(*) AS n FROM tproduto")[0]["n"].asInt(), 2);
  u->close();
  delete v;
}

}  // namespace
