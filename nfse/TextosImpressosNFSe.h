#pragma once
// The printed texts of coded note fields that both service-invoice generations show alike.
#include <string>

namespace nfse {

// The text of a nature of operation by its number (101 for no101): "101 - ISS devido no
// município"; empty for a number that has none. The number at the start of a text is the
// one the services know, which is not always the nature's own ("9 - " for 52).
std::string NaturezaOperacaoTextoImpresso(int numero);
// The text of a special taxation regime by its code, 1 to 14 ("1 - Microempresa
// municipal"); empty for any other code.
std::string RegimeEspecialTributacaoTextoImpresso(int codigo);

}  // namespace nfse
