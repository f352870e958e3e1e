/*
 * Converts texts, numbers and dates to and from the form they take in an INI line. Escaping and
 * reading back are a pair: LerValorIni undoes exactly what EscaparValorIni writes. The number and
 * date readers trim their input, accept more than one notation and report what they can't read
 * through an empty optional or the `ok` flag.
 */
#include "fiscal/util/ValoresIni.h"

#include <cstdio>

#include "platform/rtl/text.h"

namespace fiscal {

std::string EscaparValorIni(const std::string& v) {
  std::string r;
  r.reserve(v.size());
  for (char c : v) {
    if (c == '\\')
      r += "\\\\";
    else if (c == '\n')
      r += "\\n";
    else if (c == '\r')
      r += "\\r";
    else
      r += c;
  }
  return r;
}

std::string LerValorIni(const std::string& v) {
  std::string r;
  r.reserve(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    // At the last position the next character counts as '\0', so a lone backslash at the end is
    // copied as it is.
    const char c = i + 1 < v.size() ? v[i + 1] : '\0';
    if (v[i] == '\\' && (c == '\\' || c == 'n' || c == 'r')) {
      r += c == 'n' ? '\n' : c == 'r' ? '\r' : '\\';
      // Both characters of the pair are consumed. Without this, an escaped backslash followed by
      // "n" would read back as a line break.
      ++i;
    } else {
      r += v[i];
    }
  }
  return r;
}

std::optional<rtl::Decimal> NumeroIni(const std::string& texto) {
  std::string t = rtl::Trim(texto);
  if (t.empty()) return rtl::Decimal();
  // "1.234,56" has its last separator at index 5 and becomes "1234.56"; "1.234" has a single
  // separator, so it is read as a decimal fraction, not as a thousand.
  const std::size_t ultimo = t.find_last_of(".,");
  if (ultimo != std::string::npos) {
    std::string r;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] != '.' && t[i] != ',')
        r += t[i];
      else if (i == ultimo)
        r += '.';
    }
    t = r;
  }
  return rtl::Decimal::parsePlain(t);
}

rtl::DateTime LerDataIni(const std::string& texto, bool& ok) {
  ok = false;
  const std::string t = rtl::Trim(texto);
  int a = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
  char s1 = 0, s2 = 0;
  int lidos = 0;
  if (t.size() >= 10 && t[4] == '-') {
    // The "T" or blank is matched but not counted, so a date alone gives 3 and the time fields
    // keep their zeros.
    lidos = std::sscanf(t.c_str(), "%4d-%2d-%2d%*1[T ]%2d:%2d:%2d", &a, &m, &d, &h, &n, &s);
    if (lidos < 3) return {};
  } else {
    lidos = std::sscanf(t.c_str(), "%2d%c%2d%c%4d %2d:%2d:%2d", &d, &s1, &m, &s2, &a, &h, &n, &s);
    // The two separators are counted too, so day, month and year make 5. They must be equal:
    // "07/05-2024" is refused.
    if (lidos < 5 || s1 != s2 || (s1 != '/' && s1 != '-' && s1 != '.')) return {};
  }
  rtl::DateTime r;
  r.date = rtl::Date{a, m, d};
  r.time = rtl::Time{h, n, s, 0};
  if (!r.date.isValid() || !r.time.isValid()) return {};
  ok = true;
  return r;
}

std::string DataIni(const rtl::DateTime& d) {
  if (d.date.isNull()) return "";
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d", d.date.year, d.date.month, d.date.day);
  return b;
}

}  // namespace fiscal
