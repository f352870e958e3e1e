#pragma once
// Two fields of a CNAB 400 return detail that several layouts read alike: the species
// code of the document and the characteristic of the title.
#include <string>

#include "boleto/RUDaTitulo.h"

namespace boleto::retorno400 {

// The species of a species code (DM, NP, CH, LC, RC, AS, DS, CC, and `outros` for 99);
// false, and `especie` untouched, for a code that is not listed.
bool Especie(const std::string& codigo, const char* outros, std::string& especie);
// The title's characteristic from its one-character code (1 simple, 2 bound, 3 pledged,
// 4 discounted; other digits leave it as it is); a character that is not a digit is
// refused naming position 108, where the layouts carry it.
void Caracteristica(const std::string& codigo, TRUDaTitulo& t);

}  // namespace boleto::retorno400
