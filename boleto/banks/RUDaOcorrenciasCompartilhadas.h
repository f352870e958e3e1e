#pragma once
// The occurrence code tables several bank layouts share: return occurrence codes with
// their types and texts (rows of the file's layout first, then the rows common to both
// layouts) and the remittance movement codes read back into types.
#include <string>

#include "boleto/RUDaBoletoTipos.h"

namespace boleto::ocorrencias {

// The type of a return occurrence code; toRetornoOutrasOcorrencias when no row has it.
TRUDaTipoOcorrencia CodOcorrenciaToTipo(int codigo, TRUDaLayoutRemessa layout);
// The two-digit code of a type; "02" when no row has it (and always for
// toRetornoRegistroConfirmado).
std::string TipoOcorrenciaToCod(TRUDaTipoOcorrencia tipo, TRUDaLayoutRemessa layout);
// The text of the type's code (TipoOcorrenciaToCod); empty when no row has one.
std::string TipoOcorrenciaToDescricao(TRUDaTipoOcorrencia tipo, TRUDaLayoutRemessa layout);
// The type of a remittance movement code; toRemessaRegistrar when the table lacks it.
TRUDaTipoOcorrencia CodOcorrenciaToTipoRemessa(int codigo);

}  // namespace boleto::ocorrencias
