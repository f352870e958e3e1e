// The header discount spread over the rows and the whole-sale discounts and surcharges.
#include <gtest/gtest.h>

#include "sales/AjusteVenda.h"

using rtl::Decimal;

using namespace vendas;

namespace {

// Takes display text with a decimal comma, such as "9,99"; the text must parse, because the result
// is dereferenced without a check.
Decimal d(const char* t) { return *Decimal::parseDisplay(t); }

std::vector<ItemDocumento> linhas(std::initializer_list<std::pair<const char*, const char*>> precoQtd) {
  std::vector<ItemDocumento> r;
  for (const auto& [p, q] : precoQtd) {
    ItemDocumento i;
    i.preco = d(p);
    i.quantidade = d(q);
    i.desconto = d("1");  // cleared or replaced by every routine below
    // Fills the subtotal and total from the three inputs, so a row the routine under test refuses
    // still shows consistent figures.
    CalculaItem(i);
    r.push_back(i);
  }
  return r;
}

// One string per sale, price/subtotal/discount/total for each row, so a single comparison covers
// every figure and the row order.
std::string figuras(const std::vector<ItemDocumento>& itens) {
  std::string r;
  for (const auto& i : itens)
    r += (r.empty() ? "" : " ; ") + Dinheiro(i.preco) + "/" + Dinheiro(i.subtotal) + "/" + Dinheiro(i.desconto) + "/" +
         Dinheiro(i.total);
  return r;
}

TEST(AjusteVenda, DescontoDoCabecalhoEspalhadoPelasLinhas) {
  // 15 on a subtotal of 150 is 10%, hence 10,00 off the first row and 5,00 off the second.
  auto a = linhas({{"100", "1"}, {"50", "1"}});
  ASSERT_TRUE(EspalhaDesconto(a, d("15")));
  EXPECT_EQ(figuras(a), "100,00/100,00/10,00/90,00 ; 50,00/50,00/5,00/45,00");
  EXPECT_EQ(CalculaTotal(a, {}).total, d("135"));

  // Thirds: the cents the rounding leaves go to the last row, so the rows add up exactly.
  auto b = linhas({{"10", "1"}, {"10", "1"}, {"10", "1"}});
  ASSERT_TRUE(EspalhaDesconto(b, d("10")));
  EXPECT_EQ(figuras(b), "10,00/10,00/3,33/6,67 ; 10,00/10,00/3,33/6,67 ; 10,00/10,00/3,34/6,66");
  EXPECT_EQ(CalculaTotal(b, {}).desconto, d("10"));

  auto zero = linhas({{"0", "2"}});
  EXPECT_FALSE(EspalhaDesconto(zero, d("5")));
  EXPECT_EQ(figuras(zero), "0,00/0,00/1,00/-1,00");  // untouched
}

TEST(AjusteVenda, AcrescimosEDescontosNosPrecos) {
  struct Caso {
    Ajuste tipo;
    const char* valor;
    std::vector<ItemDocumento> itens;
    const char* esperado;
  };
  // Amounts become a ratio of the sale's subtotal: 10 off 2 x 20 is 25%, so 20 drops to 15; 30 on
  // 150 is 20%, so 100 and 25 become 120 and 30. The adjustment lives in the price, and the
  // starting discount ends at zero.
  const std::vector<Caso> casos{
      {Ajuste::AcrescimoPercentual, "10", linhas({{"9,99", "1"}}), "10,99/10,99/0,00/10,99"},
      {Ajuste::DescontoPercentual, "10", linhas({{"50", "2"}}), "45,00/90,00/0,00/90,00"},
      {Ajuste::DescontoValor, "10", linhas({{"20", "2"}}), "15,00/30,00/0,00/30,00"},
      {Ajuste::AcrescimoValor, "30", linhas({{"100", "1"}, {"25", "2"}}),
       "120,00/120,00/0,00/120,00 ; 30,00/60,00/0,00/60,00"},
  };
  // Copied by value because the adjustment rewrites the rows in place and the table is const.
  for (auto k : casos) {
    SCOPED_TRACE(k.esperado);
    ASSERT_TRUE(AjustaPrecos(k.itens, k.tipo, d(k.valor)));
    EXPECT_EQ(figuras(k.itens), k.esperado);
  }
  // A zero subtotal gives no base for a ratio, so the call reports false.
  auto zero = linhas({{"0", "1"}});
  EXPECT_FALSE(AjustaPrecos(zero, Ajuste::DescontoValor, d("5")));
}

}  // namespace
