// Check-digit calculator: the weighted sums of the modulo-11 and modulo-10 formulas.
#include <gtest/gtest.h>

#include "boleto/RUDaCalcDigito.h"

namespace boleto {
namespace {

struct Caso {
  const char* documento;
  int inicial, final_, atual;
  TRUDaCalcDigFormula formula;
  int soma, modulo, digito;
};

class CalcDigitoCasos : public ::testing::TestWithParam<Caso> {};

TEST_P(CalcDigitoCasos, SomaModuloEDigito) {
  const Caso& c = GetParam();
  TRUDaCalcDigito calc;
  calc.Documento = c.documento;
  calc.MultiplicadorInicial = c.inicial;
  calc.MultiplicadorFinal = c.final_;
  calc.MultiplicadorAtual = c.atual;
  calc.FormulaDigito = c.formula;
  calc.Calcular();
  EXPECT_EQ(calc.SomaDigitos, c.soma) << c.documento;
  EXPECT_EQ(calc.ModuloFinal, c.modulo) << c.documento;
  EXPECT_EQ(calc.DigitoFinal, c.digito) << c.documento;
}

using F = TRUDaCalcDigFormula;
INSTANTIATE_TEST_SUITE_P(
    Tabela, CalcDigitoCasos,
    ::testing::Values(
        // 3x2 + 2x3 + 1x4 = 16, 16 mod 11 = 5, 11 - 5 = 6
        Caso{"123", 2, 9, 0, F::frModulo11, 16, 5, 6},
        // remainder 0 and 1 give 0: "11" -> 1x2 + 1x3 = 5 (r 5 -> 6); "0" -> 0; "5" -> 10 (r 10 -> 1)
        Caso{"0", 2, 9, 0, F::frModulo11, 0, 0, 0},
        Caso{"6", 2, 9, 0, F::frModulo11, 12, 1, 0},
        Caso{"5", 2, 9, 0, F::frModulo11, 10, 10, 1},
        // weights repeat after 9: 9 ones weighted 2..9,2 -> 44 + 2 = 46, r 2 -> 9
        Caso{"111111111", 2, 9, 0, F::frModulo11, 46, 2, 9},
        // modulo 10 with weights 2,1,2... from the right: 3x2 + 2x1 + 1x2 = 10 -> 0
        Caso{"123", 1, 2, 2, F::frModulo10, 10, 0, 0},
        // 7x2 = 14 counts 1 + 4 = 5 -> 10 - 5 = 5
        Caso{"7", 1, 2, 2, F::frModulo10, 5, 5, 5},
        // descending weights 9..2 from the right: 1x9 + 1x8 = 17, r 6 -> 5
        Caso{"11", 9, 2, 0, F::frModulo11, 17, 6, 5},
        // a current weight outside a descending range is never used
        Caso{"11", 9, 2, 5, F::frModulo11, 17, 6, 5},
        // a current weight inside the range starts the cycle: 1x5 + 1x6 = 11 -> r 0 -> 0
        Caso{"11", 2, 9, 5, F::frModulo11, 11, 0, 0},
        // empty document: 0 for every formula (10 and 11 become 0)
        Caso{"", 2, 9, 0, F::frModulo11, 0, 0, 0},
        Caso{"", 1, 2, 2, F::frModulo10, 0, 0, 0},
        Caso{"", 2, 9, 0, F::frModulo10PIS, 0, 0, 0},
        // PIS: 1x2 + 2x3 = 8, 11 - 8 = 3
        Caso{"21", 2, 9, 0, F::frModulo10PIS, 8, 8, 3},
        // a hyphen is a 0 that takes a weight: "1-1" -> 1x2 + 0x3 + 1x4 = 6, r 6 -> 5
        Caso{"1-1", 2, 9, 0, F::frModulo11, 6, 6, 5}));

TEST(CalcDigito, CalculoPadraoRestauraPesosSemTocarDocumento) {
  TRUDaCalcDigito calc;
  calc.Documento = "987";
  calc.MultiplicadorInicial = 1;
  calc.MultiplicadorFinal = 2;
  calc.MultiplicadorAtual = 2;
  calc.FormulaDigito = TRUDaCalcDigFormula::frModulo10;
  calc.CalculoPadrao();
  EXPECT_EQ(calc.MultiplicadorInicial, 2);
  EXPECT_EQ(calc.MultiplicadorFinal, 9);
  EXPECT_EQ(calc.MultiplicadorAtual, 0);
  EXPECT_EQ(calc.FormulaDigito, TRUDaCalcDigFormula::frModulo11);
  EXPECT_EQ(calc.Documento, "987");
}

}  // namespace
}  // namespace boleto
