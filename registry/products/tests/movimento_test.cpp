// The product's movement list on its edit page, over sales saved by the sale save.
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "registry/products/FProd.h"
#include "registry/products/ListaMovimento.h"
#include "registry/tests/VendaRegistro.h"

void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class Movimento : public BaseVendas {
 protected:
  Movimento() : BaseVendas("Produto") {}
  void SetUp() override {
    BaseVendas::SetUp();
    ana_ = insere("tcli", "Nome", "ANA", "", "");
    bia_ = insere("tcli", "Nome", "BIA", "", "");
    c().execute("INSERT INTO tveic (Cliente, Placa, KmMediaDia) VALUES (:pC, 'ABC1D23', '40')", {{"pC", ana_}});
    carro_ = static_cast<std::int64_t>(c().query("SELECT MAX(Controle) AS c FROM tveic")[0]["c"].asInt());
    oleo_ = insere("tproduto", "Produto", "OLEO 20W50", ", Custo, Venda, Qtd", ", 20, 40, 500");
    filtro_ = insere("tproduto", "Produto", "FILTRO", ", Custo, Venda, Qtd", ", 10, 25, 500");
  }
  static QStringList coluna(const QTreeWidget* l, int c) {
    QStringList s;
    for (int i = 0; i < l->topLevelItemCount(); ++i) s << l->topLevelItem(i)->text(c);
    return s;
  }
  std::int64_t ana_ = 0, bia_ = 0, carro_ = 0, oleo_ = 0, filtro_ = 0;
};

TEST_F(Movimento, ViewingAProductListsItsFiftyNewestSalesWithCustomerPlateAndAmounts) {
  // 55 sales of the oil on 55 days, the last one with the vehicle, and one of another product.
  for (int i = 0; i < 55; ++i) {
    VendaTeste v{ana_, 1, rtl::Date{2026, 1, 1}.addDays(i), -1, {{oleo_, "40,00", "2"}}};
    if (i == 54) v = {bia_, 1, rtl::Date{2026, 1, 1}.addDays(i), -1, {{oleo_, "1.250,50", "1,5"}, {filtro_, "25,00", "1"}}};
    ASSERT_FALSE(GravaVendaTeste(c(), v).empty());
  }
  ASSERT_FALSE(GravaVendaTeste(c(), {ana_, 1, {2026, 2, 26}, carro_, {{filtro_, "25,00", "1"}}}).empty());

  auto* t = new TF_Prod(c());
  t->show();
  t->EditCriterioRapido->setText("OLEO");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->DBGrid1->selectRow(0);
  t->BotaoVisualizar->click();
  auto* l = t->findChild<ListaMovimento*>("ListViewItems");
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->topLevelItemCount(), 50);
  EXPECT_EQ(l->headerItem()->text(1), "Cliente - Fornecedor - Vendedor");
  // Newest first: the 55th sale (25/02/2026), then the 54th; the five oldest are not listed.
  QStringList primeira;
  for (int c = 0; c < 10; ++c) primeira << l->topLevelItem(0)->text(c);
  EXPECT_EQ(primeira, (QStringList{"VENDA", "BIA", "NC", "000055", "24/02/2026", "1.250,50", "1,5", "1.875,75", "", ""}));
  EXPECT_EQ(l->topLevelItem(1)->text(4), "23/02/2026");
  EXPECT_EQ(l->topLevelItem(1)->text(7), "80,00");
  EXPECT_EQ(l->topLevelItem(49)->text(4), "06/01/2026");
  EXPECT_FALSE(coluna(l, 3).contains("000056"));  // the filter's sale

  // The filter: its two sales, the one with the vehicle's plate first.
  t->BotaoCancelar->click();
  t->EditCriterioRapido->setText("FILTRO");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->DBGrid1->selectRow(0);
  t->BotaoVisualizar->click();
  ASSERT_EQ(l->topLevelItemCount(), 2);
  EXPECT_EQ(coluna(l, 1), (QStringList{"ANA", "BIA"}));
  EXPECT_EQ(coluna(l, 8), (QStringList{"ABC1D23", ""}));

  // Inserting shows an empty list.
  t->BotaoCancelar->click();
  t->BotaoInserir->click();
  EXPECT_EQ(l->topLevelItemCount(), 0);
  delete t;
}

TEST_F(Movimento, HeaderClicksSortByTextDateOrAmountAndInvertEachColumn) {
  ListaMovimento l;
  l.Preenche({{"VENDA", "CARLA", "NC", "000009", "05/01/2026", "999,00", "2", "1.998,00", "", ""},
              {"VENDA", "ana", "NC", "000010", "20/12/2025", "1.000,00", "10", "10.000,00", "", ""},
              {"VENDA", "BRUNO", "NC", "000011", "xx", "-5,00", "1,5", "-7,50", "", ""},
              {"VENDA", "DIEGO", "NC", "000012", "07/01/2026", "1.000,00", "1", "1.000,00", "", ""}});
  EXPECT_EQ(coluna(&l, 4), (QStringList{"07/01/2026", "05/01/2026", "20/12/2025", "xx"}));  // filled: newest first

  struct Caso {
    int coluna;
    QStringList esperado;
  } casos[] = {
      {4, {"xx", "20/12/2025", "05/01/2026", "07/01/2026"}},  // "Data" again: oldest first
      {4, {"07/01/2026", "05/01/2026", "20/12/2025", "xx"}},  // and a third time newest first
      {1, {"ana", "BRUNO", "CARLA", "DIEGO"}},                 // text ascends on the first click
      {1, {"DIEGO", "CARLA", "BRUNO", "ana"}},
      {7, {"10.000,00", "1.998,00", "1.000,00", "-7,50"}},     // amounts by value, descending first
      {7, {"-7,50", "1.000,00", "1.998,00", "10.000,00"}},
      {6, {"10", "2", "1,5", "1"}},
  };
  l.resize(1400, 300);
  l.show();
  for (const auto& k : casos) {
    auto* h = l.header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      {h->sectionViewportPosition(k.coluna) + h->sectionSize(k.coluna) / 2, h->height() / 2});
    EXPECT_EQ(coluna(&l, k.coluna), k.esperado) << k.coluna;
  }
  // Equal amounts keep their order (the sort is stable): "1.000,00" of ana before DIEGO's.
  l.OrdenaColuna(5);
  EXPECT_EQ(coluna(&l, 5), (QStringList{"1.000,00", "1.000,00", "999,00", "-5,00"}));
  EXPECT_EQ(coluna(&l, 1), (QStringList{"ana", "DIEGO", "CARLA", "BRUNO"}));
}

}  // namespace
