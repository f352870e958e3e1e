#pragma once
// Pense Bank: slips under Banco do Brasil's number and rules, with the bank's own name
// and an assignor code printed without check digits.
#include "boleto/banks/RUDaBancoBrasil.h"

namespace boleto {

class TRUDaBancoPenseBank : public TRUDaBancoBrasil {
 public:
  explicit TRUDaBancoPenseBank(TRUDaBanco& owner);

  std::string MontarCodigoBarras(TRUDaTitulo& t) override;
  std::string MontarCampoCodigoCedente(TRUDaTitulo& t) override;
};

}  // namespace boleto
