#pragma once
// Small text rules the service-invoice sources share.
#include <string>

namespace nfse {

// The decimal digits of a text, in order.
inline std::string Digitos(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

// The text without its first processing instruction (the XML declaration).
inline std::string SemDeclaracao(std::string s) {
  const auto a = s.find("<?");
  if (a == std::string::npos) return s;
  const auto b = s.find("?>", a);
  if (b != std::string::npos) s.erase(a, b + 2 - a);
  return s;
}

// A folder with its closing separator (empty stays empty).
inline std::string ComBarra(std::string p) {
  const auto a = p.find_first_not_of(" \t");
  const auto b = p.find_last_not_of(" \t");
  p = a == std::string::npos ? "" : p.substr(a, b - a + 1);
  if (!p.empty() && p.back() != '/' && p.back() != '\\') p += '/';
  return p;
}

}  // namespace nfse
