/*
 * Converts between decimal text and the raw count of ten-thousandths using integers alone, so no
 * binary fraction error enters. Parse and Texto both round on the magnitude and apply the sign
 * last, which makes halves go away from zero on both sides.
 */
#include "fiscal/nfe/Currency.h"

#include <cstdlib>

namespace fiscal {

std::optional<Currency> Currency::Parse(std::string_view t) {
  std::size_t i = 0;
  bool negativo = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negativo = t[i++] == '-';
  std::int64_t inteira = 0;
  std::size_t digitos = 0;
  for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digitos) {
    // The largest whole part that passes is 922337203685469; times 10000 it still leaves room for
    // the fraction and the rounding unit.
    if (inteira > 92233720368546LL) return std::nullopt;  // would overflow the raw count
    inteira = inteira * 10 + (t[i] - '0');
  }
  std::int64_t fracao = 0;
  int casas = 0;
  bool arredondar = false;
  if (i < t.size() && t[i] == '.') {
    ++i;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++digitos) {
      if (casas < 4) {
        fracao = fracao * 10 + (t[i] - '0');
        ++casas;
      } else if (casas == 4) {
        arredondar = t[i] >= '5';
        casas = 5;  // later digits do not matter for half away from zero
      }
    }
  }
  if (i != t.size() || digitos == 0) return std::nullopt;
  for (int c = casas; c < 4; ++c) fracao *= 10;
  // For "-1.23456" inteira is 1, fracao is 2345 and the 6 asks for rounding, so raw is 12346 and
  // the result -1.2346.
  std::int64_t raw = inteira * 10000 + fracao + (arredondar ? 1 : 0);
  return FromRaw(negativo ? -raw : raw);
}

Currency Currency::ParseOrZero(std::string_view texto) {
  return Parse(texto).value_or(Currency());
}

std::string Currency::Texto(int casas) const {
  if (casas < 0) casas = 0;
  if (casas > 4) casas = 4;
  std::int64_t divisor = 1;
  for (int c = casas; c < 4; ++c) divisor *= 10;
  const bool negativo = raw_ < 0;
  // Negating as unsigned also covers the lowest int64 value, whose magnitude does not fit in
  // int64.
  std::uint64_t a = negativo ? 0 - static_cast<std::uint64_t>(raw_) : static_cast<std::uint64_t>(raw_);
  a = (a + static_cast<std::uint64_t>(divisor) / 2) / static_cast<std::uint64_t>(divisor);
  std::uint64_t escala = 1;
  for (int c = 0; c < casas; ++c) escala *= 10;
  std::string r = std::to_string(a / escala);
  if (casas > 0) {
    std::string f = std::to_string(a % escala);
    r += "." + std::string(casas - f.size(), '0') + f;
  }
  return (negativo && a != 0 ? "-" : "") + r;
}

}  // namespace fiscal
