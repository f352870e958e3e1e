// The mass update: its checks, the price rules, the selection by list, group and brand,
// one transaction with the queues of every product changed, the count it reports and its
// access check; and the similar manufacturer codes of a product.
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "BaseProduto.h"
#include "registry/products/AtualizaMassa.h"
#include "registry/products/FAtualizaEstoque.h"
#include "registry/products/FProdCodSim.h"

namespace {

using produtos::AtualizaEmMassa;
using produtos::EntradaMassa;
using produtos::SelecaoMassa;

// Runs the mass update by direct calls and once through its screen, then covers the screen of
// similar codes. A call gives back an empty optional when it refuses or fails, with the reason
// left in s_, or a result that counts the products changed. What was stored is read back from the
// product rows through col() and linha(). Within a test the calls build on each other, so a later
// expected price starts from the values an earlier call saved.
class Massa : public BaseProduto {
 protected:
  void SetUp() override {
    BaseProduto::SetUp();
    // A is consistent: cost 10 plus 50 % gives 15. B has a cost but no price and C a price but no
    // cost, the two cases where a price rule cannot work as usual. Groups 1, 1, 2 and brands 1, 2,
    // 2 let group 1 with brand 2 pick out B alone.
    a_ = produto("A", ", Grupo, Marca, Custo, Lucro, Venda", ", 1, 1, 10, 50, 15");
    b_ = produto("B", ", Grupo, Marca, Custo, Lucro, Venda", ", 1, 2, 20, 10, 0");
    c_ = produto("C", ", Grupo, Marca, Custo, Lucro, Venda", ", 2, 2, 0, 0, 8");
  }
  std::optional<produtos::ResultadoMassa> roda(int acao, EntradaMassa e, SelecaoMassa s,
                                               const std::string& regime = "03") {
    // The date is fixed so that the stored date of the price change can be compared exactly.
    return AtualizaEmMassa(c(), acao, e, s, regime, rtl::Date{2026, 12, 15});
  }
  // With lista off the products are chosen by group and brand instead of by listados; with neither
  // set, nothing is filtered out.
  SelecaoMassa todos() {
    SelecaoMassa s;
    s.lista = false;
    return s;
  }
  // The parameter c hides the fixture's c() here and is the column name.
  std::string col(std::int64_t k, const char* c) { return linha(k)[c].asString(); }
  std::int64_t a_ = 0, b_ = 0, c_ = 0;
};

TEST_F(Massa, ChecksRefuseWithTheirMessagesAndWriteNothing) {
  // Action 14 appears twice because its rule depends on the regime: "03" wants two digits and "01"
  // wants three. Each case passes a text that has the length the other regime accepts.
  struct Caso {
    int acao;
    const char* texto;
    std::string regime;
    const char* mensagem;
  } casos[] = {
      {-1, "", "03", "Antes de tudo defina uma ação que deseja realizar."},
      {0, "", "03", "O percentual de desconto tem que ser preenchido."},
      {8, "", "03", "Opção indisponivel devido legislação nacional para emissão de notas fiscais."},
      {12, "510", "03", "O CFOP D-E composto por 4 numeros tem que ser preenchido."},
      {14, "102", "03", "O CST composto por 2 numeros tem que ser preenchido."},
      {14, "00", "01", "O CSOSN composto por 3 numeros tem que ser preenchido."},
      {20, "123", "03", "O CEST composto por 7 numeros tem que ser preenchido."},
      {22, "", "03", "A Validade em numero de meses deve conter dois numeros."},
  };
  for (const auto& k : casos) {
    // Without this, the message of the previous case could satisfy the check of the next one.
    s_.clear();
    EntradaMassa e;
    e.texto = k.texto;
    EXPECT_FALSE(roda(k.acao, e, todos(), k.regime)) << k.acao;
    EXPECT_EQ(s_.lastText(), k.mensagem) << k.acao;
  }
  EXPECT_TRUE(filaNuvem().empty());
  EntradaMassa e;
  e.texto = "102";
  ASSERT_TRUE(roda(14, e, todos(), "01"));  // CSOSN of a Simples company
  EXPECT_EQ(col(a_, "CST"), "102");
}

TEST_F(Massa, PriceRulesPerProduct) {
  EntradaMassa e;
  e.texto = "10";
  SelecaoMassa s;
  s.listados = {a_, b_, c_};
  // Somar a Venda: products priced zero stay as they are; the margin follows the price.
  auto r = roda(5, e, s);
  ASSERT_TRUE(r);
  // B is selected but has price zero, so it is left out of the count as well as of the change.
  EXPECT_EQ(r->alterados, 2);
  EXPECT_EQ(col(a_, "Venda"), "16.50");
  // The margin is worked back from the new price: (16.50 - 10) / 10 is 65 %.
  EXPECT_EQ(col(a_, "Lucro"), "65.00");
  EXPECT_EQ(col(b_, "Venda"), "0.00");
  EXPECT_TRUE(linha(b_)["DataUltimaAltPreco"].isNull());
  EXPECT_EQ(col(c_, "Venda"), "8.80");
  EXPECT_EQ(col(c_, "Lucro"), "0.00");  // no cost: the margin keeps its value
  EXPECT_EQ(col(a_, "DataUltimaAltPreco"), "2026-12-15");
  // Definir Margem, Somar ao Custo, Somar a Margem.
  s.listados = {a_};
  e.texto = "20";
  ASSERT_TRUE(roda(2, e, s));
  EXPECT_EQ(col(a_, "Lucro"), "20.00");
  EXPECT_EQ(col(a_, "Venda"), "12.00");
  // The text takes a decimal comma. Cost 10 plus 5.5 % is 10.55, and the price follows with the
  // margin of 20 % set above: 12.66.
  e.texto = "5,5";
  ASSERT_TRUE(roda(3, e, s));
  EXPECT_EQ(col(a_, "Custo"), "10.55");
  EXPECT_EQ(col(a_, "Venda"), "12.66");
  // This adds points to the margin, 20 + 10 = 30, and not 10 % of it, which would give 22.
  e.texto = "10";
  ASSERT_TRUE(roda(4, e, s));
  EXPECT_EQ(col(a_, "Lucro"), "30.00");
  EXPECT_EQ(col(a_, "Venda"), "13.72");  // 10,55 + 30 % of it, 13,715 to the cent
}

TEST_F(Massa, SelectionByGroupAndBrandAndTheQueuesOfWhatChanged) {
  EntradaMassa e;
  e.texto = "5";
  auto s = todos();
  s.grupo = 1;
  s.marca = 2;
  auto r = roda(0, e, s);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->alterados, 1);
  EXPECT_EQ(col(b_, "DescMaximo"), "5.00");
  EXPECT_TRUE(linha(a_)["DescMaximo"].isNull());
  // The whole queue is compared, so an entry for a product outside the selection would fail here
  // too.
  EXPECT_EQ(filaNuvem(), (std::vector<std::string>{"tproduto:" + std::to_string(b_) + ":I"}));
  s.grupo = 0;  // brand alone
  e.texto = "7";
  r = roda(1, e, s);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->alterados, 2);
  EXPECT_EQ(col(c_, "Comissao"), "7.00");
  // Odd-quantity rule: unticked empties, ticked writes "N".
  e.impar = true;
  ASSERT_TRUE(roda(9, e, todos()));
  EXPECT_EQ(col(a_, "Impar"), "N");
  e.impar = false;
  ASSERT_TRUE(roda(9, e, todos()));
  EXPECT_TRUE(linha(a_)["Impar"].isNull());
  // A selection that matches nothing is not a success.
  s.marca = 99;
  s_.clear();
  // No match gives an empty result with a message, not a result with a count of zero.
  EXPECT_FALSE(roda(1, e, s));
  EXPECT_EQ(s_.lastText(), "Não foi encontrado produtos ou servicos neste criterio de seleção.");
}

TEST_F(Massa, AFailedQueueRollsTheWholeUpdateBack) {
  // The queue can no longer be written, so the update fails on it. The products must share its
  // transaction, or their new discount of 10 would remain.
  c().execute("DROP TABLE texportageral");
  EntradaMassa e;
  e.texto = "10";
  EXPECT_FALSE(roda(0, e, todos()));
  EXPECT_NE(s_.lastText().find("Ação: Tentativa de atualizar dados em massa."), std::string::npos) << s_.lastText();
  for (auto k : {a_, b_, c_}) EXPECT_TRUE(linha(k)["DescMaximo"].isNull());
}

TEST_F(Massa, TheScreenChecksTheRightAndReportsTheCount) {
  auto* t = new TF_AtualizaEstoque(c(), {a_, c_}, "2 Registros encontrados.", "03");
  t->show();
  EXPECT_EQ(t->ComboBoxLista->currentText(), "2 Registros encontrados.");
  // The screen was opened with a list of keys, so the choice by group is disabled.
  EXPECT_FALSE(t->CheckBoxGrupo->isEnabled());
  EXPECT_FALSE(t->Edit1->isVisible());
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Antes de tudo defina uma ação que deseja realizar.");
  // The action decides which input is shown: this one takes a unit from a combo box in place of
  // the text field.
  t->ComboBoxAcao->setCurrentIndex(6);
  EXPECT_TRUE(t->CbUnidade->isVisible());
  EXPECT_FALSE(t->Edit1->isVisible());
  t->CbUnidade->setCurrentText("CX");
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens atualização realizada com sucesso.\n\nProdutos atualizados: 2.");
  EXPECT_EQ(col(a_, "Unidade"), "CX");
  EXPECT_EQ(col(c_, "Unidade"), "CX");
  EXPECT_TRUE(linha(b_)["Unidade"].isNull());

  // The screen is already open when the role changes, so the refusal shows that the right is
  // checked at each save. "Botao Alterar" alone is not enough for it.
  papelBalcao({"Botao Alterar"});
  t->CbUnidade->setCurrentText("PC");
  t->BotaoSalvar->click();
  EXPECT_NE(s_.lastText().find("Acesso negado"), std::string::npos);
  EXPECT_EQ(col(a_, "Unidade"), "CX");
  t->close();
}

TEST_F(Massa, SimilarCodesAreAWorkingListSavedWhole) {
  c().execute("INSERT INTO tprodutocodsim (Produto, CodigoFabricante) VALUES (:pP, 'X1'), (:pP, 'X2')", {{"pP", a_}});
  auto* t = new TF_ProdCodSim(c(), a_, "A");
  t->show();
  ASSERT_EQ(t->ListViewItems->count(), 2);
  t->EditCodFabricante->setText("x1");  // differs in case: accepted
  t->BotaoGravarItem->click();
  t->EditCodFabricante->setText("X2");
  t->BotaoGravarItem->click();
  EXPECT_EQ(s_.lastText(), "Codigo já existente na lista.");
  // A text of blanks adds nothing: the count stays at 3, which is X1, X2 and x1.
  t->EditCodFabricante->setText("   ");
  t->BotaoGravarItem->click();
  EXPECT_EQ(t->ListViewItems->count(), 3);
  t->ListViewItems->setCurrentRow(0);
  t->ListViewItems->setFocus();
  s_.queueAnswer(ui::Answer::Yes);
  QTest::keyClick(t->ListViewItems, Qt::Key_Delete);
  EXPECT_EQ(t->ListViewItems->count(), 2);
  // Cancelling drops both unsaved changes, the added x1 and the removed X1, so x1 has to be
  // entered again before the save.
  t->BotaoCancelar->click();  // back to the stored list
  EXPECT_EQ(t->ListViewItems->count(), 2);
  EXPECT_EQ(t->ListViewItems->item(0)->text(), "X1");
  t->EditCodFabricante->setText("x1");
  t->BotaoGravarItem->click();
  t->BotaoSalvar->click();
  EXPECT_EQ(s_.lastText(), "Parabens atualização realizada com sucesso.");
  std::vector<std::string> gravados;
  // Ordering by key shows that the codes were stored in the order of the list.
  for (const auto& r : c().query("SELECT CodigoFabricante FROM tprodutocodsim WHERE Produto = :pP ORDER BY Controle",
                                 {{"pP", a_}}))
    gravados.push_back(r["CodigoFabricante"].asString());
  EXPECT_EQ(gravados, (std::vector<std::string>{"X1", "X2", "x1"}));
  t->close();
}

}  // namespace
