#include "lib/system_helpers.h"

#include <exception>

#include "platform/secrets/secrets.h"

namespace lib {

std::string CodificaTexto(const std::string& modo, const std::string& texto) {
  try {
    if (modo == "C") return secrets::seal(texto);
    if (modo == "D") return secrets::open(texto).value_or("1");
  } catch (const std::exception&) {
  }
  return "1";
}

}  // namespace lib
