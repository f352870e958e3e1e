#pragma once
// The reason codes of a CNAB 400 return detail in the layout that Bradesco's partner
// cooperatives share: the acceptance flag of column 295 for an occurrence 19, else up to
// five codes at columns 319-328, the first one always kept for the occurrences that
// report it even when empty.
#include <string>

#include "boleto/RUDaBancoClass.h"

namespace boleto {

// How the layout names its reason codes: numbers of a numbered list, or texts.
enum class TFormaMotivo { Numero, Texto };

// Adds the reasons of `linha` (a whole 400-character detail) to the title, with the texts
// of `banco` for the title's occurrence type. A numbered code that is not a number is
// refused, naming it.
void LerMotivosRetorno400(TRUDaBancoClass& banco, std::string_view linha, TRUDaTitulo& t, TFormaMotivo forma);

}  // namespace boleto
