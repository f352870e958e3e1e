/*
 * Checks money held as a whole count of ten-thousandths: text parses into that raw count, and the
 * count prints back at a chosen number of decimals.
 */
#include "fiscal/nfe/Currency.h"

#include <gtest/gtest.h>

namespace fiscal {
namespace {

TEST(Currency, LeTextoComPontoEArredondaNaQuartaCasa) {
  struct Caso {
    const char* texto;
    std::int64_t raw;
  };
  // The fifth decimal decides, away from zero: 1.99995 carries up to 20000 and -1.00005 goes to
  // -10001.
  const Caso casos[] = {{"12.34", 123400},     {"-0.5", -5000},   {"7", 70000},
                        {"0.00005", 1},        {"0.00004", 0},    {"1.99995", 20000},
                        {"-1.00005", -10001},  {"+3.1", 31000},   {"123456789.1234", 1234567891234}};
  for (const auto& c : casos) {
    auto v = Currency::Parse(c.texto);
    ASSERT_TRUE(v) << c.texto;
    EXPECT_EQ(v->Raw(), c.raw) << c.texto;
  }
  for (const char* invalido : {"", "-", "1,5", "1.2.3", "abc", " 1", "1e3"})
    EXPECT_FALSE(Currency::Parse(invalido)) << invalido;
}

TEST(Currency, TextoComCasasArredondaMetadeParaLongeDoZero) {
  EXPECT_EQ(Currency::FromRaw(123450).Texto(2), "12.35");
  EXPECT_EQ(Currency::FromRaw(-123450).Texto(2), "-12.35");
  EXPECT_EQ(Currency::FromRaw(123449).Texto(2), "12.34");
  EXPECT_EQ(Currency::FromRaw(5).Texto(4), "0.0005");
  // -4 is -0.0004, which rounds to zero at three decimals and must lose its minus sign.
  EXPECT_EQ(Currency::FromRaw(-4).Texto(3), "0.000");
  EXPECT_EQ(Currency(100).Texto(0), "100");
  EXPECT_EQ(Currency(3).Texto(), "3.0000");
}

}  // namespace
}  // namespace fiscal
