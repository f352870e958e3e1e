#pragma once
// Banco do Brasil text tables shared with the layouts that use the same texts (Banco da
// Amazônia). Each lookup gives an empty text for a code it does not hold.
#include <string>

#include "boleto/RUDaBoletoTipos.h"

namespace boleto::bancobrasil {

std::string DescricaoOcorrencia(TRUDaLayoutRemessa layout, int codigo);
std::string TextoBaixa240(int motivo);
std::string TextoConfirmacao240(int motivo);
std::string TextoTarifas240(int motivo);
std::string TextoLiquidacao400(int motivo);
std::string TextoRecusa400(int motivo);
std::string TextoTransferencia400(int motivo);

}  // namespace boleto::bancobrasil
