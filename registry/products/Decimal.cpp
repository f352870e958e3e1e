#include "registry/products/Decimal.h"

#include <stdexcept>

namespace produtos {
namespace {

__extension__ typedef __int128 i128;

// q = n / d rounded half away from zero.
std::int64_t divideArredondando(i128 n, i128 d) {
  const bool negativo = (n < 0) != (d < 0);
  if (n < 0) n = -n;
  if (d < 0) d = -d;
  i128 q = n / d;
  if ((n % d) * 2 >= d) ++q;
  return static_cast<std::int64_t>(negativo ? -q : q);
}

std::string apara(const std::string& s) {
  const auto a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// Digits with one optional decimal separator `sep`; `milhar`, when given, separates groups
// of three digits of the whole part and nothing else ("1.234.567,8"; "1.5" and "12.34"
// are refused).
std::optional<Decimal> le(const std::string& bruto, char sep, char milhar) {
  std::string s = apara(bruto);
  if (s.empty()) return std::nullopt;
  bool negativo = false;
  std::string inteiros, fracao;
  bool naFracao = false, algum = false, agrupado = false;
  std::size_t grupo = 0;  // digits since the last thousands separator
  for (char c : s) {
    if (c == '-' && !algum && !negativo) negativo = true;
    else if (c == '+' && !algum) continue;
    else if (c == sep && !naFracao) {
      if (agrupado && grupo != 3) return std::nullopt;
      naFracao = true;
    } else if (c >= '0' && c <= '9') {
      algum = true;
      (naFracao ? fracao : inteiros) += c;
      ++grupo;
    } else if (milhar && c == milhar && !naFracao) {
      // The first group has one to three digits, every later one exactly three.
      if (grupo == 0 || grupo > 3 || (agrupado && grupo != 3)) return std::nullopt;
      agrupado = true;
      grupo = 0;
    } else return std::nullopt;
  }
  if (agrupado && !naFracao && grupo != 3) return std::nullopt;
  if (!algum || inteiros.size() > 14) return std::nullopt;
  i128 n = 0;
  for (char c : inteiros) n = n * 10 + (c - '0');
  i128 f = 0, escala = 1;
  for (char c : fracao) {
    if (escala > static_cast<i128>(1e18)) break;
    f = f * 10 + (c - '0');
    escala *= 10;
  }
  const std::int64_t frac = divideArredondando(f * Decimal::kEscala, escala);
  const std::int64_t v = static_cast<std::int64_t>(n * Decimal::kEscala + frac);
  return Decimal::bruto(negativo ? -v : v);
}

}  // namespace

std::optional<Decimal> Decimal::deTexto(const std::string& texto) { return le(texto, ',', '.'); }

std::optional<Decimal> Decimal::doBanco(const std::string& texto) {
  if (texto.find_first_of("eE") != std::string::npos) {
    // A double column in scientific notation: read through strtod's C-locale grammar.
    std::size_t usado = 0;
    double d = 0;
    try {
      d = std::stod(texto, &usado);
    } catch (const std::exception&) {
      return std::nullopt;
    }
    const double r = d * kEscala;
    return bruto(static_cast<std::int64_t>(r < 0 ? r - 0.5 : r + 0.5));
  }
  return le(texto, '.', 0);
}

Decimal Decimal::arredonda(int casas) const {
  std::int64_t passo = 1;
  for (int i = casas; i < 4; ++i) passo *= 10;
  return bruto(divideArredondando(v_, passo) * passo);
}

std::string Decimal::texto(int casas) const {
  const Decimal r = arredonda(casas);
  std::int64_t v = r.v_;
  const bool negativo = v < 0;
  if (negativo) v = -v;
  std::string s = std::to_string(v / kEscala);
  if (casas > 0) {
    std::string f = std::to_string(v % kEscala + kEscala).substr(1, casas);
    s += "," + f;
  }
  return (negativo && r.v_ != 0 ? "-" : "") + s;
}

std::string Decimal::curto() const {
  std::string t = texto(4);
  while (t.back() == '0') t.pop_back();
  if (t.back() == ',') t.pop_back();
  return t;
}

std::string Decimal::mascara(int casas) const {
  std::string t = texto(casas);
  const bool negativo = !t.empty() && t[0] == '-';
  if (negativo) t.erase(0, 1);
  const auto virgula = t.find(',');
  std::string inteiros = t.substr(0, virgula), resto = virgula == std::string::npos ? "" : t.substr(virgula);
  std::string agrupado;
  for (std::size_t i = 0; i < inteiros.size(); ++i) {
    if (i > 0 && (inteiros.size() - i) % 3 == 0) agrupado += '.';
    agrupado += inteiros[i];
  }
  return (negativo ? "-" : "") + agrupado + resto;
}

std::string Decimal::sql() const {
  std::int64_t v = v_;
  const bool negativo = v < 0;
  if (negativo) v = -v;
  return (negativo ? "-" : "") + std::to_string(v / kEscala) + "." + std::to_string(v % kEscala + kEscala).substr(1);
}

Decimal Decimal::operator*(Decimal o) const { return bruto(divideArredondando(static_cast<i128>(v_) * o.v_, kEscala)); }

Decimal Decimal::operator/(Decimal o) const {
  if (o.v_ == 0) throw std::domain_error("divisão por zero");
  return bruto(divideArredondando(static_cast<i128>(v_) * kEscala, o.v_));
}

}  // namespace produtos
