// The pure rules of the product registry: exact decimals as the fields hold them, the
// price and profit calculations, the next scheduled maintenance and the tyre-size look
// of a search text.
#include <gtest/gtest.h>

#include "platform/rtl/format.h"
#include "registry/products/Agendamento.h"
#include "registry/products/CalculoPreco.h"
#include "platform/rtl/decimal.h"
#include "registry/products/FConProduto.h"
#include "registry/products/PrecoGenerico.h"

using rtl::Decimal;

namespace {

std::optional<Decimal> d(const char* t) { return Decimal::parseDisplay(t); }

TEST(Decimal, ReadsTheFieldTextsKeepingTheSign) {
  struct Caso {
    const char* texto;
    std::optional<std::int64_t> bruto;
  } casos[] = {{"1.234,56", 12345600}, {"1234,56", 12345600}, {"-3", -30000}, {"13,5", 135000},
               {" 0,00 ", 0},         {"", std::nullopt},    {"abc", std::nullopt}, {"1,2,3", std::nullopt},
               {"-20,00", -200000},   {"0,00005", 1},
               // A point groups three digits of the whole part, and does nothing else.
               {"1.234", 12340000}, {"12.345.678,9", 123456789000}, {"1.5", std::nullopt},
               {"2.5", std::nullopt}, {"1.2.3,4", std::nullopt}, {"12.34", std::nullopt},
               {"1234.567,8", std::nullopt}, {".5", std::nullopt}, {"1.", std::nullopt},
               {"1.234,5.6", std::nullopt}, {"1..234", std::nullopt}, {"1.2345", std::nullopt}};
  for (const auto& c : casos) {
    const auto v = Decimal::parseDisplay(c.texto);
    if (!c.bruto) {
      EXPECT_FALSE(v) << c.texto;
    } else {
      ASSERT_TRUE(v) << c.texto;
      EXPECT_EQ(v->raw(), *c.bruto) << c.texto;
    }
  }
  EXPECT_EQ(Decimal::parsePlain("1234.5")->display(2), "1.234,50");
  EXPECT_EQ(Decimal::parsePlain("-1234567.891")->display(3), "-1.234.567,891");
  EXPECT_EQ(Decimal::parsePlain("-0.001")->edit(2), "0,00");
  EXPECT_EQ(Decimal::parsePlain("-3")->sql(), "-3.0000");
  EXPECT_EQ(Decimal::parsePlain("1e-05")->raw(), 0);
}

// The server's texts, under the Brazilian locale the suite runs in: a double column moved
// by relative updates comes back with an exponent, and is read whole, exactly, rounded
// half away from zero to four decimals. A text that does not read whole gives nothing.
TEST(Decimal, ReadsTheServerTextWholeWhateverTheLocale) {
  struct Caso {
    const char* texto;
    std::optional<std::int64_t> bruto;
  } casos[] = {
      {"-2.7755575615628914e-17", 0},  // 0,3 - 0,1 - 0,2 in a double column
      {"1.5e-05", 0},
      {"1.5e-04", 2},
      {"-1.5e-04", -2},
      {"2.5E+3", 25000000},
      {"1e-400", 0},
      {"1234.5", 12345000},
      {"-0.00005", -1},
      {"0.00004999", 0},
      {"7", 70000},
      {"-0", 0},
      {"99999999999999.9999", 999999999999999999},
      {"1e400", std::nullopt},
      {"", std::nullopt},
      {"1,5", std::nullopt},  // a display text, not the server's
      {"1.5x", std::nullopt},
      {"1e", std::nullopt},
      {"e5", std::nullopt},
      {"1.2.3", std::nullopt},
      {"nan", std::nullopt},
      {"inf", std::nullopt},
  };
  for (const auto& c : casos) {
    const auto v = Decimal::parsePlain(c.texto);
    if (!c.bruto) {
      EXPECT_FALSE(v) << c.texto;
    } else {
      ASSERT_TRUE(v) << c.texto;
      EXPECT_EQ(v->raw(), *c.bruto) << c.texto;
    }
  }
}

TEST(CalculoPreco, PriceFromCostAndProfitFromPrice) {
  struct Caso {
    const char *custo, *lucro, *venda;  // given
    const char *vendaCalculada, *lucroCalculado;  // nullptr: left as it was
  } casos[] = {
      {"10,00", "35,00", "15,00", "13,50", "50,00"},
      {"1.234,56", "10,00", "1.234,56", "1358,02", "0,00"},
      {"10,00", "35,00", "8,00", "13,50", "-20,00"},      // a price below cost keeps its minus
      {"0,05", "50,00", "0,05", "0,08", "0,00"},          // half away from zero, once
      {"3,00", "0,00", "4,00", nullptr, "33,33"},
      {"0", "35,00", "15,00", nullptr, nullptr},
      {"", "35,00", "15,00", nullptr, nullptr},
      {"10,00", "", "", nullptr, nullptr},
      {"-10,00", "35,00", "15,00", nullptr, nullptr},
  };
  for (const auto& c : casos) {
    const auto v = produtos::CalculaVenda(d(c.custo), d(c.lucro));
    const auto l = produtos::CalculaLucro(d(c.custo), d(c.venda));
    if (c.vendaCalculada) {
      ASSERT_TRUE(v) << c.custo;
      EXPECT_EQ(v->edit(2), c.vendaCalculada) << c.custo << " " << c.lucro;
    } else {
      EXPECT_FALSE(v) << c.custo << " " << c.lucro;
    }
    if (c.lucroCalculado) {
      ASSERT_TRUE(l) << c.custo;
      EXPECT_EQ(l->edit(2), c.lucroCalculado) << c.custo << " " << c.venda;
    } else {
      EXPECT_FALSE(l) << c.custo << " " << c.venda;
    }
  }
}

TEST(Agendamento, EarlierOfMileageAndValidityOnTheNextWorkingDay) {
  const rtl::Date seg{2026, 1, 5};  // a Monday
  struct Caso {
    rtl::Date venda;
    const char *dura, *km, *valid;
    std::optional<rtl::Date> esperado;
  } casos[] = {
      {seg, "10000", "50", "", rtl::Date{2026, 7, 24}},     // 200 days
      {seg, "10000", "50", "6", rtl::Date{2026, 7, 4}},     // 180 days win; Saturday is a working day
      {seg, "6000", "50", "6", rtl::Date{2026, 5, 5}},      // 120 days win
      {seg, "9000", "50", "6", rtl::Date{2026, 7, 4}},      // equal candidates
      {seg, "10000", "0", "6", rtl::Date{2026, 7, 4}},      // no daily figure: validity alone
      {seg, "10000", "", "6", rtl::Date{2026, 7, 4}},
      {seg, "10000", "10000", "", std::nullopt},            // daily figure not below the durability
      {seg, "10000", "12000", "", std::nullopt},
      {seg, "0", "50", "0", std::nullopt},                  // nothing given
      {seg, "", "", "", std::nullopt},
      {seg, "", "50", "12", rtl::Date{2026, 12, 31}},       // 360 days
      {seg, "1000", "3", "", rtl::Date{2026, 12, 4}},       // 333.3 days: the calendar day
      {rtl::Date{2026, 1, 6}, "", "", "6", rtl::Date{2026, 7, 6}},  // a Sunday moves to Monday
  };
  for (const auto& c : casos) {
    const auto r = produtos::ProximaManutencao(c.venda, c.dura, c.km, c.valid);
    EXPECT_EQ(r, c.esperado) << c.dura << " km " << c.km << " val " << c.valid;
  }
  // A holiday moves it on (Corpus Christi 2026, with its bridge).
  const auto feriado = produtos::ProximaManutencao(seg, "7500", "50", "");
  ASSERT_TRUE(feriado);
  EXPECT_GT(*feriado, (rtl::Date{2026, 6, 4}));
  EXPECT_THROW(produtos::ProximaManutencao(seg, "10000", "4,5", ""), rtl::ConvertError);
}

TEST(PrecoGenerico, PriceSplitIntoPartAndLabour) {
  struct Caso {
    const char *custo, *lucro, *desmembra, *venda, *peca, *mao;
  } casos[] = {{"100,00", "50", "40", "150,00", "90,00", "60,00"},
               {"33,33", "10", "0", "36,66", "36,66", "0,00"},
               {"80,00", "0", "25", "80,00", "60,00", "20,00"}};
  for (const auto& c : casos) {
    const auto p = produtos::CalculaPrecoGenerico(*d(c.custo), *d(c.lucro), *d(c.desmembra));
    EXPECT_EQ(p.venda.display(2), c.venda) << c.custo;
    EXPECT_EQ(p.peca.display(2), c.peca) << c.custo;
    EXPECT_EQ(p.maoDeObra.display(2), c.mao) << c.custo;
  }
}

TEST(ConProduto, TyreSizesOrderByPrice) {
  struct Caso {
    const char* texto;
    bool pneu;
  } casos[] = {{"175/70R13", true}, {"175/70R1", false}, {"PNEU", true}, {"PNEU 1", false},
               {"PNEU 175/70R13", true}, {"OLEO", false}, {"FILTRO DE AR", false}, {"ABC/DER", false}};
  for (const auto& c : casos) EXPECT_EQ(PareceMedidaPneu(c.texto), c.pneu) << c.texto;
}

}  // namespace
