#pragma once
// Names of the PayGo Web library's published codes, as the logs write them; a code
// without a name is written as its family prefix and the number.
#include <cstdint>
#include <string>
#include <vector>

namespace tef {

std::string PWINFOToStr(std::uint16_t codigo);
std::string PWOPERToStr(std::uint8_t codigo);
std::string PWRETToStr(std::int16_t codigo);
std::string PWDATToStr(std::uint8_t codigo);
std::string PWVALToStr(std::uint8_t codigo);
std::string PWTYPToStr(std::uint8_t codigo);
std::string PWDPINToStr(std::uint16_t codigo);
std::string PWCNFToStr(std::uint32_t codigo);
// Every information code that has a name, ascending.
std::vector<std::uint16_t> PWINFOComNome();

// The framework's currency index and the ISO 4217 number the library takes.
inline int MoedaParaISO(int moeda) { return moeda == 0 ? 986 : moeda == 1 ? 840 : moeda == 2 ? 978 : moeda; }
inline int ISOParaMoeda(int iso) { return iso == 986 ? 0 : iso == 840 ? 1 : iso == 978 ? 2 : (iso & 0xFF); }

}  // namespace tef
