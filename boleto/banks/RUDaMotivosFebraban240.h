#pragma once
// The reasons of a refused registration or instruction (codes 1 to 99 of the CNAB 240
// reason field, as the banks of the cooperative systems send them), without the code:
// each bank writes them in its own form (code and hyphen, code and dash, final stop) and
// replaces the rows whose wording is its own.
namespace boleto::motivos {

// The reason of `codigo` (1 to 99), or nullptr for any other code.
const char* MotivoFebraban240(int codigo);

}  // namespace boleto::motivos
