#pragma once
// The answer of a SOAP web service: the answer element taken out of its envelope, and
// the fault it may be instead.
#include <initializer_list>
#include <string>

namespace fiscal {

// The content of the first element of these local names in a SOAP answer; empty when
// none is there or the answer is not XML. An answer sent as escaped text is unescaped.
std::string ConteudoDaResposta(const std::string& soap, std::initializer_list<const char*> nomes);

// True when the answer is a SOAP fault; `texto` then has its reason.
bool FalhaSoap(const std::string& soap, std::string& texto);

}  // namespace fiscal
