/*
 * Computes a check digit over the characters of Documento: they are weighted from right to left,
 * summed and reduced by the chosen formula. The caller sets Documento, the weight range and the
 * formula first, then reads SomaDigitos, ModuloFinal and DigitoFinal.
 */
#include "boleto/RUDaCalcDigito.h"

namespace boleto {

void TRUDaCalcDigito::CalculoPadrao() {
  MultiplicadorInicial = 2;
  MultiplicadorFinal = 9;
  MultiplicadorAtual = 0;
  FormulaDigito = TRUDaCalcDigFormula::frModulo11;
}

void TRUDaCalcDigito::Calcular() {
  SomaDigitos = 0;
  DigitoFinal = 0;
  ModuloFinal = 0;
  const bool subindo = MultiplicadorInicial <= MultiplicadorFinal;
  // A current weight outside the range, such as the default 0 for 2 to 9, starts the walk at
  // MultiplicadorInicial.
  int peso = (MultiplicadorAtual >= MultiplicadorInicial && MultiplicadorAtual <= MultiplicadorFinal)
                 ? MultiplicadorAtual
                 : MultiplicadorInicial;
  for (auto it = Documento.rbegin(); it != Documento.rend(); ++it) {
    // A character that is not a digit adds nothing but still uses up a weight.
    int valor = (*it >= '0' && *it <= '9') ? *it - '0' : 0;
    int produto = valor * peso;
    // Modulo 10 adds the digits of a two-digit product: 7 * 2 = 14 counts as 5.
    if (FormulaDigito == TRUDaCalcDigFormula::frModulo10 && produto > 9)
      produto = produto / 10 + produto % 10;
    SomaDigitos += produto;
    if (subindo) {
      if (++peso > MultiplicadorFinal) peso = MultiplicadorInicial;
    } else {
      if (--peso < MultiplicadorFinal) peso = MultiplicadorInicial;
    }
  }
  switch (FormulaDigito) {
    case TRUDaCalcDigFormula::frModulo11:
      // "123" with weights 2 to 9 sums 3*2 + 2*3 + 1*4 = 16, remainder 5, digit 6; remainders 0
      // and 1 give 0.
      ModuloFinal = SomaDigitos % 11;
      DigitoFinal = ModuloFinal > 1 ? 11 - ModuloFinal : 0;
      break;
    case TRUDaCalcDigFormula::frModulo10PIS:
      // This formula also divides by 11; the 11 and 10 left by remainders 0 and 1 become 0.
      ModuloFinal = SomaDigitos % 11;
      DigitoFinal = 11 - ModuloFinal;
      if (DigitoFinal > 9) DigitoFinal = 0;
      break;
    case TRUDaCalcDigFormula::frModulo10:
      ModuloFinal = SomaDigitos % 10;
      DigitoFinal = 10 - ModuloFinal;
      if (DigitoFinal > 9) DigitoFinal = 0;
      break;
  }
}

}  // namespace boleto
