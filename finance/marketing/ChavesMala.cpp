/*
 * Splits a comma-separated list of keys into bound query parameters, so that the list's text
 * itself never enters the SQL.
 */
#include "finance/marketing/ChavesMala.h"

#include <stdexcept>

#include "platform/rtl/text.h"

namespace marketing {

std::string MarcadoresChaves(const std::string& lista, db::Params& p) {
  std::string marcadores;
  int n = 0;
  std::size_t de = 0;
  while (de <= lista.size()) {
    const auto ate = lista.find(',', de);
    const std::string k = rtl::Trim(lista.substr(de, ate == std::string::npos ? std::string::npos : ate - de));
    // Empty pieces are skipped, so "12,,7," gives ":pK0, :pK1". At most 18 digits are taken, which
    // always fit the 64-bit integer stoll fills.
    if (!k.empty()) {
      if (k.find_first_not_of("0123456789") != std::string::npos || k.size() > 18)
        throw std::invalid_argument("Código inválido na lista de destinatarios: " + k);
      const std::string nome = "pK" + std::to_string(n++);
      marcadores += (marcadores.empty() ? ":" : ", :") + nome;
      p.set(nome, static_cast<std::int64_t>(std::stoll(k)));
    }
    if (ate == std::string::npos) break;
    de = ate + 1;
  }
  return marcadores.empty() ? "NULL" : marcadores;
}

}  // namespace marketing
