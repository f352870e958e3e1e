#pragma once
// The reasons of the FEBRABAN CNAB 240 layout (codes 01 to 99), which several banks
// report in their returns: data errors of the remittance, state of the title, automatic
// debit, limits, e-mail and SMS delivery.
namespace boleto {

// The text of `codigo` ("08-Nosso Número Inválido"), or nullptr outside 1 to 99.
const char* MotivoFebraban240(int codigo);

// The fee texts of the layout ("04-Tarifa de Protesto", codes 01 to 20) and its ways of
// payment ("04-Compensação Eletrônica", codes 01 to 15 and 30 to 37), or nullptr for a
// code the list lacks.
const char* TarifaFebraban240(int codigo);
const char* LiquidacaoFebraban240(int codigo);

namespace motivos {
// The same text without its code ("Nosso Número Inválido"), for the banks that write the
// code in a form of their own.
const char* MotivoFebraban240(int codigo);
}  // namespace motivos

}  // namespace boleto
