// The note's arithmetic: the items' taxes, the shares of the note's accessory values and
// the totals built from them, and the discount conversions of item entry.
#include <gtest/gtest.h>

#include "finance/compl/Complementar.h"

using namespace complementar;
using rtl::Decimal;

namespace {

Decimal d(const char* s) { return *Decimal::parseDisplay(s); }

ItemCompl item(const char* qtd, const char* valor, const char* desconto = "0", const char* ipi = "0",
               const char* icms = "0", const char* st = "0") {
  ItemCompl i;
  i.produto = 1;
  i.quantidade = d(qtd);
  i.valor = d(valor);
  i.desconto = d(desconto);
  i.aliqIPI = d(ipi);
  i.aliqICMS = d(icms);
  i.aliqICMSST = d(st);
  return i;
}

}  // namespace

TEST(TotaisCompl, IpiBaseIsTheSubtotalOnlyWhenTheSettingSaysSo) {
  const std::vector<ItemCompl> itens{item("1", "100,00", "10,00", "10")};
  OpcoesImposto sub;
  sub.ipiSobreSubTotal = true;
  EXPECT_EQ(CalculaTotais(itens, {}, {}, {}, {}, sub).ipi, d("10,00"));
  const auto t = CalculaTotais(itens, {}, {}, {}, {}, {});
  EXPECT_EQ(t.ipi, d("9,00"));
  EXPECT_EQ(t.total, d("99,00"));  // 100 - 10 + 9
}

TEST(TotaisCompl, AccessoryValuesSplitToTheCentWithTheRemainderOnTheLastItem) {
  const std::vector<ItemCompl> itens{item("1", "10,00"), item("1", "20,00"), item("1", "70,00")};
  const auto t = CalculaTotais(itens, {}, d("10,00"), d("10,00"), d("0,01"), {});
  ASSERT_EQ(t.itens.size(), 3u);
  // Insurance and other expenses in equal parts, freight by the items' totals.
  EXPECT_EQ(t.itens[0].seguro, d("3,33"));
  EXPECT_EQ(t.itens[1].seguro, d("3,33"));
  EXPECT_EQ(t.itens[2].seguro, d("3,34"));
  EXPECT_EQ(t.itens[0].outros + t.itens[1].outros + t.itens[2].outros, d("0,01"));
  EXPECT_EQ(t.itens[0].frete, d("1,00"));
  EXPECT_EQ(t.itens[1].frete, d("2,00"));
  EXPECT_EQ(t.itens[2].frete, d("7,00"));
  EXPECT_EQ(t.total, d("120,01"));
}

TEST(TotaisCompl, NoteWithoutItemsTotalsItsAccessoryValues) {
  const auto t = CalculaTotais({}, {}, d("5,00"), d("2,50"), d("1,25"), {});
  EXPECT_EQ(t.st, Decimal());
  EXPECT_EQ(t.ipi, Decimal());
  EXPECT_EQ(t.desconto, Decimal());
  EXPECT_EQ(t.total, d("8,75"));
}

// The ST of an item: own ICMS on the (reduced) base, the ST base with the margin, and
// the gross ST less the own ICMS; the item's own discount is in its total once, and its
// share of insurance (not the note's whole insurance) enters the base.
TEST(TotaisCompl, SubstitutionTaxFromTheItemsOwnBaseAndShares) {
  struct Caso {
    const char* nome;
    std::vector<ItemCompl> itens;
    std::vector<ProdutoImposto> produtos;
    const char* seguro;
    OpcoesImposto o;
    const char* st;
    const char* total;
  };
  OpcoesImposto comFrete;
  comFrete.freteNaBaseICMS = true;
  const Caso casos[] = {
      // base 100, own 18, ST base 140, gross 25,20: 7,20
      {"margem", {item("1", "100,00", "0", "0", "18", "18")}, {{d("0"), d("40")}}, "0", {}, "7,20", "107,20"},
      // base 100 - 10% = 90, own 16,20, ST base 126, gross 22,68: 6,48
      {"reducao", {item("1", "100,00", "0", "0", "18", "18")}, {{d("10"), d("40")}}, "0", {}, "6,48", "106,48"},
      // two items, 5,00 of their own discounts and 10,00 of insurance: each base 95 + 5 = 100
      {"desconto e seguro",
       {item("1", "100,00", "5,00", "0", "18", "18"), item("1", "100,00", "5,00", "0", "18", "18")},
       {{d("0"), d("40")}, {d("0"), d("40")}},
       "10,00",
       {},
       "14,40",
       "214,40"},
  };
  for (const auto& c : casos) {
    const auto t = CalculaTotais(c.itens, c.produtos, {}, d(c.seguro), {}, c.o);
    EXPECT_EQ(t.st, d(c.st)) << c.nome;
    EXPECT_EQ(t.total, d(c.total)) << c.nome;
    Decimal soma;
    for (const auto& x : t.itens) soma += x.st;
    EXPECT_EQ(soma, t.st) << c.nome;
  }
}

TEST(TotaisCompl, DiscountPercentAndBack) {
  // 10 % on 20,00 x 3.
  EXPECT_EQ(DescontoDoPercentual(d("20,00"), d("3"), d("10")), d("6,00"));
  EXPECT_EQ(item("3", "20,00", "6,00").total(), d("54,00"));
  EXPECT_EQ(PercentualDoDesconto(d("20,00"), d("3"), d("6,00")), d("10,00"));
  EXPECT_EQ(PercentualDoDesconto(d("20,00"), d("0"), d("6,00")), Decimal());
  // "10P" in the note discount with subtotals of 250,00.
  EXPECT_EQ(DescontoDoPercentual(d("250,00"), d("1"), d("10")), d("25,00"));
}

TEST(TotaisCompl, NoteDiscountSpreadByItemSubtotals) {
  std::vector<ItemCompl> itens{item("1", "10,00"), item("1", "10,00"), item("1", "10,00")};
  RateiaDesconto(itens, d("1,00"));
  EXPECT_EQ(itens[0].desconto, d("0,33"));
  EXPECT_EQ(itens[1].desconto, d("0,33"));
  EXPECT_EQ(itens[2].desconto, d("0,34"));
}

TEST(TotaisCompl, FiscalNumberPaddedByKind) {
  const std::tuple<const char*, const char*, const char*> casos[] = {
      {"NF-E", "123", "000000123"}, {"NFC-E", "7", "000000007"}, {"CF", "123", "000123"},
      {"CF-E", "123", "000123"},    {"NF", "123", "123"},        {"NF-E", "", ""}};
  for (const auto& [doc, num, esperado] : casos) EXPECT_EQ(CompletaNumFiscal(doc, num), esperado) << doc << num;
}
