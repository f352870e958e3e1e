#pragma once
// An amount of money in Portuguese words, as a receipt writes it beside the figures:
// "mil duzentos e trinta e quatro Reais e cinquenta e seis Centavos", "um Real",
// "um milhão de Reais", "um Centavo". The currency and cent words are "Real", "Reais",
// "Centavo" and "Centavos"; the number words are lower case.
#include <string>

#include "platform/rtl/decimal.h"

namespace lib {

// The amount rounded to the cent, up to 999.999.999.999,99. A negative amount or one
// beyond that throws std::invalid_argument.
std::string ValorPorExtenso(rtl::Decimal valor);

}  // namespace lib
