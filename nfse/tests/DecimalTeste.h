#pragma once
// Amounts in the tests, written as the XML spells them: D("1234.56").
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/rtl/decimal.h"

namespace nfse {

inline rtl::Decimal D(std::string_view texto) {
  const auto v = rtl::Decimal::parsePlain(texto);
  if (!v) throw std::invalid_argument("not an amount: " + std::string(texto));
  return *v;
}

}  // namespace nfse
