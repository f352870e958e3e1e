#pragma once
// The rejection reasons of Banco Safra's collection, in the spelling of each of its two
// layouts: the bank's own (upper case, accented) and the one of its titles paid through
// Bradesco (mixed case, unaccented). Codes 1 to 99 and 115; any other code reads as
// the code in three digits followed by " - Outros Motivos".
#include <string>

namespace boleto::safra {

std::string MotivoRejeicao(int codigo);
std::string MotivoRejeicaoBradesco(int codigo);

}  // namespace boleto::safra
