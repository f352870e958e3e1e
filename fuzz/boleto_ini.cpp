// The slip library's INI batch interface on any INI text: what it cannot take is refused
// with the slip library's error, nothing else. Only text that reads as INI text is given
// (anything else names a file to open).
#include <cstddef>
#include <cstdint>
#include <string>

#include "boleto/RUDaBoleto.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  const std::string texto(reinterpret_cast<const char*>(dados), tamanho);
  if (texto.find('[') == std::string::npos || texto.find(']') == std::string::npos ||
      texto.find('=') == std::string::npos)
    return 0;
  boleto::TRUDaBoleto boleto;
  try {
    boleto.LerArqIni(texto);
  } catch (const boleto::ERUDaBoletoException&) {
    // refused
  }
  return 0;
}
