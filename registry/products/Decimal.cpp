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

// The server's text of a number, read whole and exactly, whatever the process locale:
// [sign] digits [. digits] [e|E [sign] digits], rounded half away from zero to four decimals.
// A double column comes back with its exponent ("-2.7755575615628914e-17", "1.5e-05"); any
// other character, a missing part or a value past 14 whole digits gives nothing.
std::optional<Decimal> Decimal::doBanco(const std::string& texto) {
  const std::string s = apara(texto);
  std::size_t i = 0;
  const auto fim = [&] { return i >= s.size(); };
  const auto digito = [&] { return !fim() && s[i] >= '0' && s[i] <= '9'; };
  bool negativo = false;
  if (!fim() && (s[i] == '-' || s[i] == '+')) negativo = s[i++] == '-';
  std::string digitos;  // every digit of the mantissa, the point dropped
  int casas = 0;        // how many of them stood after the point
  while (digito()) digitos += s[i++];
  if (!fim() && s[i] == '.') {
    ++i;
    while (digito()) {
      digitos += s[i++];
      ++casas;
    }
  }
  if (digitos.empty()) return std::nullopt;
  long expoente = 0;
  if (!fim() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNegativo = false;
    if (!fim() && (s[i] == '-' || s[i] == '+')) expNegativo = s[i++] == '-';
    if (!digito()) return std::nullopt;
    while (digito()) {
      if (expoente < 100000) expoente = expoente * 10 + (s[i] - '0');
      ++i;
    }
    if (expNegativo) expoente = -expoente;
  }
  if (!fim()) return std::nullopt;
  // The value in ten-thousandths is digitos x 10^k.
  const auto primeiro = digitos.find_first_not_of('0');
  if (primeiro == std::string::npos) return bruto(0);
  digitos.erase(0, primeiro);
  const long k = expoente - casas + 4;
  i128 n = 0;
  bool sobe = false;
  if (k >= 0) {
    if (static_cast<long>(digitos.size()) + k > 18) return std::nullopt;
    for (char c : digitos) n = n * 10 + (c - '0');
    for (long j = 0; j < k; ++j) n *= 10;
  } else {
    const long guarda = static_cast<long>(digitos.size()) + k;  // digits kept
    if (guarda > 18) return std::nullopt;
    for (long j = 0; j < guarda; ++j) n = n * 10 + (digitos[static_cast<std::size_t>(j)] - '0');
    sobe = guarda >= 0 && digitos[static_cast<std::size_t>(guarda)] >= '5';
  }
  if (sobe) ++n;
  if (n >= static_cast<i128>(1000000000000000000LL)) return std::nullopt;
  const auto v = static_cast<std::int64_t>(n);
  return bruto(negativo ? -v : v);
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
