#pragma once
// Process-wide values the start-up sets beside the data module and the screens read:
// the state of the latest cash-desk cycle ("Aberto", "Fechado" or empty) and the fiscal
// receipt device mode ("SAT", "MFE" or empty).
#include <string>

inline std::string StatusCaixa;
inline std::string ModoSAT;
