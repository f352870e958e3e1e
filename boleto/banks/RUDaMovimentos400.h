#pragma once
// The CNAB 400 remittance movement codes that HSBC, Banco do Nordeste and Bic share.
#include <string>

#include "boleto/RUDaBoletoTipos.h"

namespace boleto::movimentos400 {

// The two-digit code of a remittance occurrence; "01" (registration) for any other.
std::string Codigo(TRUDaTipoOcorrencia tipo);
// The occurrence of a movement code; toRemessaRegistrar for any other.
TRUDaTipoOcorrencia Tipo(int codigo);

}  // namespace boleto::movimentos400
