// The NF-e reader on any bytes: a document it cannot read is refused with an error, and
// nothing else happens (no crash, no read out of bounds, no other exception).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fiscal/nfe/fscNFeR.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
  fiscal::TNFe nfe;
  fiscal::TNFeR leitor(nfe);
  leitor.Leitor.Arquivo = std::string(reinterpret_cast<const char*>(dados), tamanho);
  try {
    leitor.LerXml();
  } catch (const std::runtime_error&) {
    // refused
  }
  return 0;
}
