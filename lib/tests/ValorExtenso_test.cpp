// The amount in words of the receipts: no official reference exists, so this table of
// amounts is the oracle.
#include <gtest/gtest.h>

#include <stdexcept>

#include "lib/ValorExtenso.h"

namespace {

// Takes the display form, with dots between thousands and a comma before the cents. The text must
// parse, as the result is dereferenced unchecked.
rtl::Decimal valor(const char* texto) { return *rtl::Decimal::parseDisplay(texto); }

TEST(ValorExtenso, AmountsInWords) {
  struct Caso {
    const char *valor, *extenso;
  };
  // The rows pin the joining words. "de" comes before Reais when nothing follows the millions or
  // billions: um milhão de Reais, but um milhão e um Reais. After mil, "e" is used for 1 and 100
  // but not for 234, and 1.000 is mil, not um mil.
  const Caso casos[] = {
      {"0,01", "um Centavo"},
      {"0,10", "dez Centavos"},
      {"0,00", "zero Reais"},
      {"1,00", "um Real"},
      {"2,00", "dois Reais"},
      {"1,01", "um Real e um Centavo"},
      {"15,00", "quinze Reais"},
      {"21,00", "vinte e um Reais"},
      {"100,00", "cem Reais"},
      {"101,00", "cento e um Reais"},
      {"110,50", "cento e dez Reais e cinquenta Centavos"},
      {"1.000,00", "mil Reais"},
      {"1.001,00", "mil e um Reais"},
      {"1.100,00", "mil e cem Reais"},
      {"1.234,56", "mil duzentos e trinta e quatro Reais e cinquenta e seis Centavos"},
      {"2.000,00", "dois mil Reais"},
      {"100.000,00", "cem mil Reais"},
      {"999.999,99", "novecentos e noventa e nove mil novecentos e noventa e nove Reais e noventa e nove Centavos"},
      {"1.000.000,00", "um milhão de Reais"},
      {"2.000.000,00", "dois milhões de Reais"},
      {"1.000.001,00", "um milhão e um Reais"},
      {"1.500.000,00", "um milhão quinhentos mil Reais"},
      {"3.000.000.000,00", "três bilhões de Reais"},
      {"0,005", "um Centavo"},  // rounded to the cent
  };
  for (const auto& k : casos) EXPECT_EQ(lib::ValorPorExtenso(valor(k.valor)), k.extenso) << k.valor;
}

// The upper limit is tested from both sides: one trillion throws, and the amount one cent below it
// is still put into words.
TEST(ValorExtenso, NegativeAndTooLargeAmountsAreRefused) {
  EXPECT_THROW(lib::ValorPorExtenso(valor("-1,00")), std::invalid_argument);
  EXPECT_THROW(lib::ValorPorExtenso(valor("1.000.000.000.000,00")), std::invalid_argument);
  EXPECT_NO_THROW(lib::ValorPorExtenso(valor("999.999.999.999,99")));
}

}  // namespace
