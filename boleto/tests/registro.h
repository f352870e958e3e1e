#pragma once
// Builds fixed-width test records: blanks with texts placed at 1-based columns.
#include <initializer_list>
#include <string>
#include <utility>

#include "boleto/RUDaBoletoUtil.h"

namespace boleto::testing {

inline std::string registro(std::size_t largura, std::initializer_list<std::pair<std::size_t, std::string>> campos) {
  std::string r(largura, ' ');  // ASCII texts only
  for (const auto& [pos, texto] : campos) r.replace(pos - 1, texto.size(), texto);
  return r.substr(0, largura);
}

// Columns pos..pos+len-1 (1-based, in characters) of a record.
inline std::string col(const std::string& r, std::size_t pos, std::size_t len) { return boleto::Copy(r, pos, len); }

}  // namespace boleto::testing
