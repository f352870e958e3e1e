// The purchase arithmetic: the average cost with its deductions, the price-rule bracket,
// margin and sale price both ways, the item credits, the document total, the header
// discount spread and the instalments.
#include <gtest/gtest.h>

#include "finance/compras/CustoCompra.h"

namespace {

using compras::Decimal;
Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

// Covers the proposal made for an item from the stock before it, then the two conversions between
// margin and price on their own.
TEST(CustoCompra, AverageCostMarginAndSalePrice) {
  // In order: quantity in stock, average cost, margin in percent and sale price.
  const compras::Estoque dez{d("10"), d("8,00"), d("40"), d("12,00")};
  const compras::Deducoes deducoes{d("10"), d("5"), d("0,50")};
  // The deductions apply one after the other: 11,00 less 10 % is 9,90, less 5 % of that is 9,405,
  // less 0,50 is 8,905.
  EXPECT_EQ(compras::CustoLiquido(d("11,00"), deducoes), d("8,905"));
  struct Caso {
    const char* nome;
    compras::Estoque estoque;
    std::optional<Decimal> regra;
    compras::Deducoes deducoes;
    bool recalcula;
    const char *media, *lucro, *venda;
  };
  // The first case is (10 x 8,00 + 5 x 8,905) / 15 = 8,30, and 40 % on it gives 11,62. The second
  // keeps the price of 12,00, so the margin moves instead: 3,70 over 8,30 is 44,58 %. A price rule
  // sets the price even when recalculation is off: 11,00 plus 25 % is 13,75.
  const Caso casos[] = {
      {"worked figure", dez, std::nullopt, deducoes, true, "8,30", "40,00", "11,62"},
      {"keeps the sale price", dez, std::nullopt, deducoes, false, "8,30", "44,58", "12,00"},
      {"no stock: the net cost", {d("0"), d("8,00"), d("40"), d("12,00")}, std::nullopt, deducoes, true, "8,91", "40,00",
       "12,47"},
      {"negative stock", {d("-3"), d("8,00"), d("40"), d("12,00")}, std::nullopt, {}, true, "11,00", "40,00", "15,40"},
      {"no cost yet", {d("10"), d("0"), d("40"), d("12,00")}, std::nullopt, deducoes, true, "11,00", "0,00", "11,00"},
      {"price rule: the cost typed, no deductions", dez, d("25"), deducoes, false, "11,00", "25,00", "13,75"},
  };
  for (const auto& k : casos) {
    const auto v = compras::PropoeValoresEstoque(d("11,00"), d("5"), k.estoque, k.regra, k.deducoes, k.recalcula);
    EXPECT_EQ(v.custoMedio.display(2), k.media) << k.nome;
    EXPECT_EQ(v.lucro.display(2), k.lucro) << k.nome;
    EXPECT_EQ(v.venda.display(2), k.venda) << k.nome;
  }
  EXPECT_EQ(compras::VendaDoLucro(d("8,30"), d("40")), d("11,62"));
  EXPECT_EQ(compras::LucroDaVenda(d("8,30"), d("12,00")), d("44,58"));
  EXPECT_EQ(compras::LucroDaVenda(d("8,30"), d("7,00")), d("-15,66")) << "a price below the average";
  // The margin divides by the average cost, so at zero the result is empty and callers must check
  // it.
  EXPECT_FALSE(compras::LucroDaVenda(d("0"), d("7,00"))) << "no average to take a margin of";
}

TEST(CustoCompra, ItemCreditsAndThePromptsDefaultsFromThem) {
  compras::ItemValores i;
  i.custo = d("11,00");
  i.qtd = d("5");
  // The total has to be set before the credits are asked for, as the percentages are taken from
  // it.
  i.total = compras::TotalItem(i.custo, i.qtd, d("0"));
  compras::CreditosDoItem(i, {d("10"), d("5"), d("0,50")});
  // 10 % of the total of 55,00; the credit below is taken from the 49,50 that remain, and the
  // bonus is 0,50 for each of the 5 units.
  EXPECT_EQ(i.creditoCamp, d("5,50"));
  EXPECT_EQ(i.credito, d("2,48")) << "5 % of 49,50";
  EXPECT_EQ(i.bonus, d("2,50"));
  // The way back from stored amounts to rates: 5,50 of 55,00 is 10 %, and 2,50 over 5 units is
  // 0,50 each. The credit was rounded to cents: 2,48 of 49,50 is nearer 5,01 % than 5 %.
  const auto volta = compras::DeducoesDoItem(i);
  EXPECT_EQ(volta.percCamp, d("10"));
  EXPECT_EQ(volta.bonus, d("0,50"));
  compras::ItemValores zero;
  compras::CreditosDoItem(zero, {d("10"), d("5"), d("0,50")});
  EXPECT_TRUE(zero.creditoCamp.isZero() && zero.credito.isZero() && zero.bonus.isZero()) << "no total, no credit";
}

TEST(CustoCompra, HeaderDiscountSpreadAndTheTotal) {
  auto item = [](const char* custo, const char* qtd) {
    compras::ItemValores i;
    i.custo = d(custo);
    i.qtd = d(qtd);
    i.total = compras::TotalItem(i.custo, i.qtd, d("0"));
    return i;
  };
  // Totals of 20,00 and 30,00 share the 5,00 in proportion: 2,00 and 3,00.
  std::vector<compras::ItemValores> itens{item("10,00", "2"), item("30,00", "1")};
  ASSERT_TRUE(compras::EspalhaDesconto(itens, d("5,00")));
  EXPECT_EQ(itens[0].desconto, d("2,00"));
  EXPECT_EQ(itens[1].desconto, d("3,00"));
  EXPECT_EQ(itens[0].total, d("18,00"));
  EXPECT_EQ(itens[1].total, d("27,00"));
  // The items now add up to 45,00 and the five charges to 5,00, hence 50,00.
  const auto t = compras::CalculaTotal(itens, {d("1,00"), d("2,00"), d("0"), d("0,50"), d("1,50")});
  EXPECT_EQ(t.desconto, d("5,00"));
  EXPECT_EQ(t.total, d("50,00"));
  EXPECT_FALSE(compras::EspalhaDesconto(itens, d("5,00"))) << "the items' own discounts already";

  // A third of 10,00 over three equal items: the shares add up to what was typed.
  std::vector<compras::ItemValores> tres{item("1,00", "1"), item("1,00", "1"), item("1,00", "1")};
  ASSERT_TRUE(compras::EspalhaDesconto(tres, d("1,00")));
  // Each share is cut to cents, 0,33, and the last item takes what is left, 0,34.
  EXPECT_EQ(tres[0].desconto, d("0,33"));
  EXPECT_EQ(tres[2].desconto, d("0,34"));
  EXPECT_EQ(compras::CalculaTotal(tres, {}).desconto, d("1,00"));

  std::vector<compras::ItemValores> nenhum;
  EXPECT_FALSE(compras::EspalhaDesconto(nenhum, d("5,00")));
  EXPECT_TRUE(compras::CalculaTotal(nenhum, {}).desconto.isZero()) << "no items: the header discount is 0,00 again";
}

TEST(CustoCompra, InstalmentsAddUpWithTheRemainderOnTheLast) {
  const auto p = compras::ParcelasCompra(d("100,00"), 3, {2026, 3, 1}, 30, 30);
  // Dates advance by 30 days and not by calendar months, so the third falls on 30 May.
  const std::vector<compras::Parcela> esperado{
      {d("33,33"), {2026, 3, 31}}, {d("33,33"), {2026, 4, 30}}, {d("33,34"), {2026, 5, 30}}};
  EXPECT_EQ(p, esperado);
  EXPECT_TRUE(compras::ParcelasCompra(d("100,00"), 0, {2026, 3, 1}, 30, 30).empty());
  // With zero days to the first instalment it is due on the day of the purchase itself.
  EXPECT_EQ(compras::ParcelasCompra(d("50,00"), 1, {2026, 3, 1}, 0, 30)[0].vencimento, (rtl::Date{2026, 3, 1}));
}

}  // namespace
