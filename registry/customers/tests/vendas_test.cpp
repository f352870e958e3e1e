// The customer registry over real sales (written by the sale save): the latest sales on
// the edit page, the scheduled maintenance of the sale items (the list filter and the
// agenda of one customer) and the items' dates worked out again when the vehicle's
// distance per day changes.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "registry/customers/FCli.h"
#include "registry/tests/VendaRegistro.h"

// Lists read in failure messages.
void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join(" | ").toStdString(); }

namespace {

class VendasCliente : public BaseVendas {
 protected:
  VendasCliente() : BaseVendas("Cadastro de Cliente") {}
  void SetUp() override {
    BaseVendas::SetUp();
    ana_ = insere("tcli", "Nome", "ANA", "", "");
    bia_ = insere("tcli", "Nome", "BIA", "", "");
    carro_ = insere("tveic", "Placa", "ABC1D23", ", Cliente, KmMediaDia", ", " + std::to_string(ana_) + ", '40'");
    moto_ = insere("tveic", "Placa", "XYZ9K87", ", Cliente, KmMediaDia", ", " + std::to_string(bia_) + ", '40'");
    // Oil lasts 10,000 km; the filter has no maintenance.
    oleo_ = insere("tproduto", "Produto", "OLEO 20W50", ", Custo, Venda, Qtd, Durabilidade", ", 20, 40, 500, 10000");
    filtro_ = insere("tproduto", "Produto", "FILTRO", ", Custo, Venda, Qtd", ", 10, 25, 500");
    ASSERT_EQ(GravaVendaTeste(c(), {ana_, 1, {2026, 3, 2}, carro_, {{oleo_, "40,00", "1"}, {filtro_, "25,00", "1"}}}),
              "000001");
    ASSERT_EQ(GravaVendaTeste(c(), {ana_, 1, {2026, 4, 10}, -1, {{filtro_, "25,00", "2"}}}), "000002");
    ASSERT_EQ(GravaVendaTeste(c(), {bia_, 1, {2026, 4, 11}, moto_, {{oleo_, "40,00", "1"}}}), "000003");
  }
  TF_Cli* abre() {
    OpcoesCliente o;
    o.TipoSistema = "1";
    o.TipoVeiculo = "0";
    o.ClienteCadastroLimiteConsulta = &limite_;
    auto* t = new TF_Cli(c(), o);
    t->hoje = [] { return rtl::Date{2026, 12, 15}; };
    t->show();
    return t;
  }
  void seleciona(TF_Cli* t, std::int64_t controle) {
    for (int i = 0; i < t->DBGrid1->rowCount(); ++i)
      if (t->DBGrid1->item(i, 0)->text().toLongLong() == controle) return t->DBGrid1->selectRow(i);
    FAIL() << controle;
  }
  static QStringList linha(const QTableWidget* g, int i) {
    QStringList s;
    for (int j = 0; j < g->columnCount(); ++j) s << (g->item(i, j) ? g->item(i, j)->text() : QString());
    return s;
  }
  std::string agendamento(const std::string& numero, std::int64_t produto) {
    const auto r = c().query("SELECT Agendamento FROM titemvenda WHERE Numero = :pN AND NumMaterial = :pP",
                             {{"pN", numero}, {"pP", produto}});
    return r.empty() ? "<nenhum>" : r[0]["Agendamento"].isNull() ? "NULL" : r[0]["Agendamento"].asString();
  }
  void periodo(TF_Cli* t, QDate de, QDate ate) {
    t->ComboBoxMala->setCurrentIndex(2);  // "Manutenção Agendada"
    t->DataInicial->setDate(de);
    t->DataFinal->setDate(ate);
    t->BotaoConsultar->click();
  }
  std::string limite_;
  std::int64_t ana_ = 0, bia_ = 0, carro_ = 0, moto_ = 0, oleo_ = 0, filtro_ = 0;
};

TEST_F(VendasCliente, TheEditPageListsTheCustomersLatestSalesNewestFirst) {
  auto* t = abre();
  seleciona(t, ana_);
  t->BotaoVisualizar->click();
  ASSERT_EQ(t->ListViewItems->rowCount(), 2);
  EXPECT_EQ(linha(t->ListViewItems, 0).mid(0, 8),
            (QStringList{"VENDA", "VENDEDOR", "", "", "", "10/04/2026", "NC", "000002"}));
  EXPECT_EQ(linha(t->ListViewItems, 0)[9], "50,00");
  EXPECT_EQ(linha(t->ListViewItems, 1).mid(2, 6),
            (QStringList{"ABC1D23", "", "1000", "02/03/2026", "NC", "000001"}));
  EXPECT_EQ(linha(t->ListViewItems, 1)[9], "65,00");
  delete t;
}

TEST_F(VendasCliente, ScheduledMaintenanceListsTheCustomersAndTheirItemsOfThePeriod) {
  // 10,000 km at 40 km a day: 250 days after 02/03/2026 (a Saturday, a working day).
  EXPECT_EQ(agendamento("000001", oleo_), "2026-11-07");
  EXPECT_EQ(agendamento("000001", filtro_), "NULL");
  EXPECT_EQ(agendamento("000003", oleo_), "2026-12-17");  // 250 days after 11/04/2026
  // Counter sales brought over into the sales keep their own kind and numbering: BIA's
  // counter sale 000001 is not ANA's sale 000001, ANA's 000003 not BIA's.
  c().execute("INSERT INTO tvenda (Documento, Numero, Cliente, Data, Vendedor) VALUES ('VB', '000001', :pB, "
              "'2026-01-05', 1), ('VB', '000003', :pA, '2026-01-06', 1)",
              {{"pB", bia_}, {"pA", ana_}});

  auto* t = abre();
  periodo(t, {2026, 11, 1}, {2026, 11, 30});
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  EXPECT_EQ(t->DBGrid1->item(0, 1)->text(), "ANA");
  periodo(t, {2026, 11, 1}, {2026, 12, 31});
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);
  periodo(t, {2026, 11, 8}, {2026, 12, 16});  // both ends inclusive: nobody between
  EXPECT_EQ(t->DBGrid1->rowCount(), 0);

  // The agenda of one customer: only its items due in the period.
  periodo(t, {2026, 11, 1}, {2026, 12, 31});
  seleciona(t, ana_);
  t->BotaoVisualizar->click();
  EXPECT_FALSE(t->ListViewAgendAuto->isHidden());
  ASSERT_EQ(t->ListViewAgendAuto->rowCount(), 1);
  EXPECT_EQ(linha(t->ListViewAgendAuto, 0).mid(0, 8),
            (QStringList{"VENDEDOR", QString::number(oleo_) + " - OLEO 20W50", "ABC1D23", "", "1000", "02/03/2026",
                         "NC", "000001"}));
  EXPECT_EQ(linha(t->ListViewAgendAuto, 0)[10], "40,00");
  delete t;
}

TEST_F(VendasCliente, ANewDistancePerDayDatesThePlatesItemsAgain) {
  auto* t = abre();
  seleciona(t, ana_);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  ASSERT_EQ(t->DBGridVeiculos->rowCount(), 1);
  t->DBGridVeiculos->selectRow(0);
  t->DBGridVeiculosDblClick();
  ASSERT_EQ(t->EditPlaca->text(), "ABC1D23");
  t->EditKmDia->setText("100");
  t->BotaoConfVeiculoClick();
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_TRUE(s_.shownContaining("com sucesso")) << s_.lastText();
  // 100 days after 02/03/2026: Wednesday 10/06/2026.
  EXPECT_EQ(agendamento("000001", oleo_), "2026-06-10");
  EXPECT_EQ(agendamento("000001", filtro_), "NULL");
  EXPECT_EQ(agendamento("000003", oleo_), "2026-12-17");  // another plate: untouched
  delete t;
}

}  // namespace
