#pragma once
// The movement and species codes of the CNAB 400 detail that Caixa's SICOB collection
// and AILOS write alike.
#include <string>

#include "boleto/RUDaBoletoTipos.h"

namespace boleto::convenio400 {

// The movement code of a remittance occurrence; "01" (registration) for any other.
std::string CodigoMovimento(TRUDaTipoOcorrencia tipo);
// The species code of a document kind (DM, NP, NS, RC, LC, DS, ND as written); "00" for
// any other.
std::string CodigoEspecie(const std::string& especie);

}  // namespace boleto::convenio400
