#pragma once
// The search over the built-in (IBGE, SIAFI) pairs of RUDaNFSeXCodigosSIAFIDados.h, shared by
// both generations' municipality-code conversions.
#include <cstdint>
#include <string>

namespace nfse::siafi {

// The position in kPares of the pair with this IBGE code, or -1.
int PosicaoPorIBGE(std::int32_t codigo);
// A SIAFI code as text: four digits with leading zeros ("0033").
std::string TextoSIAFI(unsigned codigo);

}  // namespace nfse::siafi
