/*
 * Looks up a row's values by field name and turns dates and numbers into the text form the rows
 * hold. The lookup is a linear search for the field's position in campos, which is also the
 * value's position in each row.
 */
#include "registry/import/Tabela.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace importacao {

namespace {

int indice(const std::vector<Campo>& campos, const std::string& campo) {
  for (std::size_t i = 0; i < campos.size(); ++i)
    if (campos[i].nome == campo) return static_cast<int>(i);
  return -1;
}

}  // namespace

std::string Tabela::texto(const std::vector<std::string>& registro, const std::string& campo) const {
  const int i = indice(campos, campo);
  return i < 0 || static_cast<std::size_t>(i) >= registro.size() ? std::string() : registro[static_cast<std::size_t>(i)];
}

std::optional<rtl::Date> Tabela::data(const std::vector<std::string>& registro, const std::string& campo) const {
  const std::string t = texto(registro, campo);
  // Eight digits are required before std::stoi, which would throw on letters and accept a sign.
  // "20230229" passes that test and falls at the day check, February 2023 having 28 days.
  if (t.size() != 8) return std::nullopt;
  for (char ch : t)
    if (ch < '0' || ch > '9') return std::nullopt;
  const rtl::Date d{std::stoi(t.substr(0, 4)), std::stoi(t.substr(4, 2)), std::stoi(t.substr(6, 2))};
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > rtl::Date::daysInMonth(d.year, d.month)) return std::nullopt;
  return d;
}

void Tabela::ordenaPor(const std::string& campo) {
  const int i = indice(campos, campo);
  if (i < 0) return;
  const auto k = static_cast<std::size_t>(i);
  // Text order, so "10" sorts before "9". A row too short for the field makes at() throw.
  std::stable_sort(registros.begin(), registros.end(),
                   [k](const auto& a, const auto& b) { return a.at(k) < b.at(k); });
}

std::string TextoData(const rtl::Date& d) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d%02d%02d", d.year, d.month, d.day);
  return b;
}

std::string TextoNumero(double v) {
  char b[64];
  const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed);
  return std::string(b, r.ptr);
}

}  // namespace importacao
