#pragma once
// The CNAB 400 return of the layouts that number titles by agreement, agreements of up to
// six digits (records "1") and of seven (records "7" or "1"): Banco do Brasil's reader,
// which Banco da Amazônia reads with two rules of its own.
#include "boleto/RUDaBancoClass.h"

namespace boleto {

class TRUDaBancoRetornoConvenio400 : public TRUDaBancoClass {
 public:
  using TRUDaBancoClass::TRUDaBancoClass;

 protected:
  struct TRegrasConvenio400 {
    // Short agreements: the motive is also read for occurrences from 85 on.
    bool motivosAcima85;
    // Short agreements: the nosso número is the 11 digits at 63 when the wallet's size is
    // 11 and the 5 at 69 otherwise (false: always the 11 at 63).
    bool nossoNumeroCurtoPelaCarteira;
  };
  void LerRetorno400Convenio(const TArquivoRetorno& retorno, bool convenio7, const TRegrasConvenio400& regras);
};

}  // namespace boleto
