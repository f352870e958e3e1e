#pragma once
// Weighted modulo-11 / modulo-10 check-digit calculator used for bank numbers,
// nosso números, barcodes and digitable lines.
#include <string>

#include "boleto/RUDaBoletoTipos.h"

namespace boleto {

class TRUDaCalcDigito {
 public:
  std::string Documento;
  int MultiplicadorInicial = 2;
  int MultiplicadorFinal = 9;
  int MultiplicadorAtual = 0;
  TRUDaCalcDigFormula FormulaDigito = TRUDaCalcDigFormula::frModulo11;
  int SomaDigitos = 0;
  int ModuloFinal = 0;
  int DigitoFinal = 0;

  // Weights 2 to 9, no current weight, modulo 11; Documento and results untouched.
  void CalculoPadrao();
  void Calcular();
};

}  // namespace boleto
