// The scheduled maintenance of the sale items of a product, over sales written by the
// sale save: dated again when the product's durability changes and by the list's
// "Recalcular Manutenção Agendada" over every listed product.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "registry/products/FProd.h"
#include "registry/tests/VendaRegistro.h"

namespace {

class AgendamentoProduto : public BaseVendas {
 protected:
  AgendamentoProduto() : BaseVendas("Produto") {}
  void SetUp() override {
    BaseVendas::SetUp();
    const auto ana = insere("tcli", "Nome", "ANA", "", "");
    carro_ = insere("tveic", "Placa", "ABC1D23", ", Cliente, KmMediaDia", ", " + std::to_string(ana) + ", '40'");
    oleo_ = insere("tproduto", "Produto", "OLEO 20W50", ", Custo, Venda, Qtd, Durabilidade", ", 20, 40, 500, 10000");
    vela_ = insere("tproduto", "Produto", "VELA", ", Custo, Venda, Qtd, Validade", ", 5, 12, 500, '6'");
    ASSERT_EQ(GravaVendaTeste(c(), {ana, 1, {2026, 3, 2}, carro_, {{oleo_, "40,00", "1"}, {vela_, "12,00", "4"}}}),
              "000001");
    ASSERT_EQ(GravaVendaTeste(c(), {ana, 1, {2026, 3, 3}, -1, {{oleo_, "40,00", "1"}}}), "000002");  // no vehicle
  }
  std::string agendamento(const std::string& numero, std::int64_t produto) {
    const auto r = c().query("SELECT Agendamento FROM titemvenda WHERE Numero = :pN AND NumMaterial = :pP",
                             {{"pN", numero}, {"pP", produto}});
    return r.empty() ? "<nenhum>" : r[0]["Agendamento"].isNull() ? "NULL" : r[0]["Agendamento"].asString();
  }
  std::int64_t carro_ = 0, oleo_ = 0, vela_ = 0;
};

TEST_F(AgendamentoProduto, ANewDurabilitySavedDatesTheItemsOfRegisteredVehiclesAgain) {
  ASSERT_EQ(agendamento("000001", oleo_), "2026-11-07");  // 250 days at 40 km a day
  ASSERT_EQ(agendamento("000001", vela_), "2026-08-29");  // 6 × 30 days
  auto* t = new TF_Prod(c());
  t->show();
  t->EditCriterioRapido->setText("OLEO");
  ASSERT_EQ(t->DBGrid1->rowCount(), 1);
  t->DBGrid1->selectRow(0);
  s_.queueAnswer(ui::Answer::Yes);
  t->BotaoAlterar->click();
  ASSERT_EQ(t->Estado(), "Alterando");
  t->EditDura->setText("4000");
  s_.clear();
  t->BotaoSalvar->click();
  EXPECT_TRUE(s_.shownContaining("com sucesso")) << s_.lastText();
  EXPECT_EQ(agendamento("000001", oleo_), "2026-06-10");  // 100 days
  EXPECT_EQ(agendamento("000002", oleo_), "NULL");        // sold without a vehicle
  EXPECT_EQ(agendamento("000001", vela_), "2026-08-29");  // another product
  delete t;
}

TEST_F(AgendamentoProduto, TheMenuRecalculatesEveryListedProductFromTheVehiclesDistance) {
  // The vehicle now runs 100 km a day; its items keep their dates until recalculated.
  c().execute("UPDATE tveic SET KmMediaDia = '100' WHERE Controle = :pC", {{"pC", carro_}});
  auto* t = new TF_Prod(c());
  t->show();
  ASSERT_EQ(t->DBGrid1->rowCount(), 2);
  s_.queueAnswer(ui::Answer::Yes);
  t->RecalcularManutencaoAgendada1->trigger();
  EXPECT_EQ(agendamento("000001", oleo_), "2026-06-10");
  EXPECT_EQ(agendamento("000001", vela_), "2026-08-29");  // validity only: the distance does not matter
  delete t;
}

}  // namespace
