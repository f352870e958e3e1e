/*
 * Does exact decimal arithmetic on 64-bit counts of ten-thousandths, with 128-bit intermediates.
 * Text is checked for its grammar first, then its digits are scaled and rounded in deDigitos,
 * which returns nothing when the value does not fit. Writing rounds first and then splits the
 * amount into whole and fraction digits. Products and quotients are built as one exact fraction
 * and rounded a single time by arredondaQuociente. Arithmetic results that do not fit throw
 * instead of wrapping.
 */
#include "platform/rtl/decimal.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/rtl/plain_number.h"

namespace rtl {
namespace {

__extension__ typedef __int128 i128;
__extension__ typedef unsigned __int128 u128;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

[[noreturn]] void foraDoLimite() { throw std::overflow_error("valor fora do limite"); }

// Narrows a 128-bit result to the stored 64 bits, throwing when it does not fit.
std::int64_t cabe(i128 v) {
  if (v > kMax || v < kMin) foraDoLimite();
  return static_cast<std::int64_t>(v);
}

// The check matters even at 128 bits: the product of three raw values, as in percent with a
// quantity, can need more.
i128 vezes(i128 a, i128 b) {
  i128 r = 0;
  if (__builtin_mul_overflow(a, b, &r)) foraDoLimite();
  return r;
}

constexpr std::int64_t potencia10(int n) {
  std::int64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

void confereCasas(int places, int maximo = Decimal::kPlaces) {
  if (places < 0 || places > maximo) throw std::invalid_argument("casas decimais inválidas");
}

// n / d rounded by `rule`; d is not zero.
i128 divide(i128 n, i128 d, Rounding rule) {
  // The quotient is cut toward zero and the remainder takes the sign of n, so any correction below
  // moves away from zero.
  i128 q = n / d, r = n % d;
  if (r == 0) return q;
  if (r < 0) r = -r;
  const i128 ad = d < 0 ? -d : d;
  // The sign comes from the operands because q may be 0: -1 / 2 must still be able to round to -1.
  const bool negativo = (n < 0) != (d < 0);
  const i128 dobro = r * 2;
  bool afasta = dobro > ad;
  // On an exact half, HalfEven moves only an odd quotient: 234.5 stays 234, while 235.5 becomes
  // 236.
  if (dobro == ad) afasta = rule == Rounding::HalfAwayFromZero || q % 2 != 0;
  if (afasta) q += negativo ? -1 : 1;
  return q;
}

// The value of the decimal digits `digitos` times 10^-casas (casas may be negative or
// far beyond four), in ten-thousandths, halves away from zero. Nothing beyond the range.
std::optional<Decimal> deDigitos(bool negativo, std::string_view digitos, long casas) {
  while (!digitos.empty() && digitos.front() == '0') digitos.remove_prefix(1);
  // "1.23456" arrives as digits 123456 with casas 5, so one digit is dropped; that 6 rounds 12345
  // up to 12346, or 1.2346.
  const long corte = casas - Decimal::kPlaces;  // digits to drop (negative: zeros to add)
  std::string_view mantidos = digitos;
  bool soma1 = false;
  if (corte > 0) {
    const auto n = static_cast<long>(digitos.size());
    // With more places to drop than digits present, the first dropped place is a zero, so the
    // value rounds to 0. When the counts are equal, the first digit still decides: 0.00005 becomes
    // 0.0001.
    if (corte > n) {
      mantidos = {};
    } else {
      mantidos = digitos.substr(0, static_cast<std::size_t>(n - corte));
      soma1 = digitos[static_cast<std::size_t>(n - corte)] >= '5';
    }
  }
  // The negative side of a 64-bit integer reaches one further than the positive side.
  const i128 limite = static_cast<i128>(kMax) + (negativo ? 1 : 0);
  i128 v = 0;
  for (char c : mantidos) {
    v = v * 10 + (c - '0');
    // Checking after each digit keeps v far below the 128-bit limit, however long the text is.
    if (v > limite) return std::nullopt;
  }
  // Appends the missing places: "12" goes from 12 to 120000. Zero leaves at once, and other values
  // soon pass the limit, so a huge exponent costs few steps.
  for (long i = corte; i < 0 && v != 0; ++i) {
    v *= 10;
    if (v > limite) return std::nullopt;
  }
  // Rounding up can itself step past the limit.
  if (soma1 && ++v > limite) return std::nullopt;
  return Decimal::fromRaw(static_cast<std::int64_t>(negativo ? -v : v));
}

std::string_view apara(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool digito(char c) { return c >= '0' && c <= '9'; }

// Sign, integer digits, optional `separador` and fraction digits, then optionally an
// exponent. `milhar`, when given, stands only between groups of three digits of the
// whole part ("1.234.567"): the first group has one to three digits, every later one
// exactly three, so a mistyped decimal point ("1.5", "12.34", ".5") is refused rather
// than read as a larger number.
std::optional<Decimal> le(std::string_view t, char separador, char milhar, bool expoente) {
  std::size_t i = 0;
  bool negativo = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negativo = t[i++] == '-';
  std::string digitos;
  long casas = 0;
  bool algum = false, agrupado = false;
  std::size_t grupo = 0;  // digits since the last thousands separator
  // A milhar of 0 turns grouping off, so a separator then ends the whole part.
  for (; i < t.size() && (digito(t[i]) || (milhar && t[i] == milhar)); ++i) {
    if (digito(t[i])) {
      digitos += t[i], algum = true, ++grupo;
    } else {
      // Judges the group that just ended: the first may have one to three digits, later ones
      // exactly three.
      if (grupo == 0 || grupo > 3 || (agrupado && grupo != 3)) return std::nullopt;
      agrupado = true;
      grupo = 0;
    }
  }
  // The last group has no separator after it, so it is checked here; "12.34" read with "." as
  // milhar fails with two digits.
  if (agrupado && grupo != 3) return std::nullopt;
  if (i < t.size() && t[i] == separador) {
    // Fraction digits join the same string and casas records the point: "1234.56" becomes 123456
    // with casas 2.
    for (++i; i < t.size() && digito(t[i]); ++i) digitos += t[i], ++casas, algum = true;
  }
  // Refuses text without a digit, such as "-" or a lone separator.
  if (!algum) return std::nullopt;
  if (expoente && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    bool menos = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) menos = t[i++] == '-';
    if (i == t.size()) return std::nullopt;
    long e = 0;
    // Further exponent digits are consumed but stop counting once e reaches 100000, so a long
    // exponent cannot overflow.
    for (; i < t.size() && digito(t[i]); ++i)
      if (e < 100000) e = e * 10 + (t[i] - '0');
    casas += menos ? e : -e;
  }
  // Leftover text refuses the whole value. This includes trailing blanks, which parsePlain does
  // not trim.
  if (i != t.size()) return std::nullopt;
  return deDigitos(negativo, digitos, casas);
}

// |v| rounded half away from zero to `places`, as whole and fraction digits.
struct Partes {
  bool negativo;
  std::string inteiros;
  std::string fracao;
};

// Shared by the text writers; it rounds before splitting, so a carry reaches the whole part:
// 1.9999 to two places gives "2" and "00".
Partes partes(std::int64_t raw, int places) {
  confereCasas(places);
  const i128 n = divide(raw, potencia10(Decimal::kPlaces - places), Rounding::HalfAwayFromZero);
  const auto a = static_cast<u128>(n < 0 ? -n : n);
  const auto escala = static_cast<u128>(potencia10(places));
  // The sign is taken after rounding, so -0.0001 to two places prints as zero without a minus.
  Partes p{n < 0, std::to_string(static_cast<std::uint64_t>(a / escala)), {}};
  if (places > 0) {
    p.fracao = std::to_string(static_cast<std::uint64_t>(a % escala));
    // Restores the leading zeros that to_string loses: for 1.05 the remainder 5 becomes "05".
    p.fracao.insert(0, static_cast<std::size_t>(places) - p.fracao.size(), '0');
  }
  return p;
}

std::string junta(const Partes& p, char separador, const char* milhar) {
  std::string r = p.negativo ? "-" : "";
  for (std::size_t i = 0; i < p.inteiros.size(); ++i) {
    // Groups count from the right, so a separator goes in where a multiple of three digits
    // remains; a null milhar means no grouping.
    if (milhar && i > 0 && (p.inteiros.size() - i) % 3 == 0) r += milhar;
    r += p.inteiros[i];
  }
  if (!p.fracao.empty()) r += separador + p.fracao;
  return r;
}

}  // namespace

Decimal Decimal::fromInt(std::int64_t units) { return fromRaw(cabe(vezes(units, kScale))); }

Decimal Decimal::fromDouble(double value) {
  if (!std::isfinite(value)) throw std::domain_error("valor não é um número");
  // Going through 15-digit text rounds the number as a person reads it, not its binary
  // approximation.
  auto d = parsePlain(toPlainText(value, 15));
  if (!d) foraDoLimite();
  return *d;
}

double Decimal::toDouble() const { return static_cast<double>(raw_) / static_cast<double>(kScale); }

std::optional<Decimal> Decimal::parseDisplay(std::string_view text) { return le(apara(text), ',', '.', false); }

std::optional<Decimal> Decimal::parsePlain(std::string_view text) { return le(text, '.', 0, true); }

std::optional<Decimal> Decimal::parseIni(std::string_view text) {
  text = apara(text);
  // The comma is tested first because it settles the dots as thousands separators: "1.234,5" is
  // 1234.5, whereas "1.234" alone is 1.234.
  if (text.find(',') != std::string_view::npos) return parseDisplay(text);
  const auto primeiro = text.find('.');
  if (primeiro != std::string_view::npos && text.find('.', primeiro + 1) != std::string_view::npos)
    return le(text, ',', '.', false);
  return parsePlain(text);
}

std::optional<Decimal> Decimal::parseDigits(std::string_view text, int places) {
  // Up to eight places are accepted because deDigitos rounds the surplus: "12345678" with 8 places
  // gives 0.1235.
  confereCasas(places, 8);
  if (text.empty()) return std::nullopt;
  for (char c : text)
    if (!digito(c)) return std::nullopt;
  return deDigitos(false, text, places);
}

std::string Decimal::display(int places) const { return junta(partes(raw_, places), ',', "."); }

std::string Decimal::edit(int places) const { return junta(partes(raw_, places), ',', nullptr); }

std::string Decimal::shortest() const {
  Partes p = partes(raw_, kPlaces);
  while (!p.fracao.empty() && p.fracao.back() == '0') p.fracao.pop_back();
  return junta(p, ',', nullptr);
}

std::string Decimal::sql() const { return plain(kPlaces); }

std::string Decimal::plain(int places) const { return junta(partes(raw_, places), '.', nullptr); }

std::string Decimal::digits(int places, int width) const {
  const Partes p = partes(raw_, places);
  // Leading zeros are stripped before the width test, so 0.05 with two places becomes "5" and fits
  // a width of 2 as "05".
  std::string r = p.inteiros + p.fracao;
  while (r.size() > 1 && r.front() == '0') r.erase(0, 1);
  if (p.negativo || r.size() > static_cast<std::size_t>(width))
    throw std::out_of_range("valor " + edit(places) + " não cabe em " + std::to_string(width) + " dígitos");
  return std::string(static_cast<std::size_t>(width) - r.size(), '0') + r;
}

std::int64_t Decimal::scaled(int places, Rounding rule) const {
  confereCasas(places);
  // The divisor is at least 1, so the quotient still fits in 64 bits.
  return static_cast<std::int64_t>(divide(raw_, potencia10(kPlaces - places), rule));
}

Decimal Decimal::round(int places, Rounding rule) const {
  // Rounding up near the end of the range can leave it, and cabe then throws.
  return fromRaw(cabe(vezes(scaled(places, rule), potencia10(kPlaces - places))));
}

namespace {
// n / d ten-thousandths rounded once to `places`.
Decimal arredondaQuociente(i128 n, i128 d, int places, Rounding rule) {
  confereCasas(places);
  const std::int64_t passo = potencia10(Decimal::kPlaces - places);
  // Dividing by d and passo together rounds once. For 2.5 × 1.25 to two places, 312500000 /
  // 1000000 is 312.5, which becomes 313 and then raw 31300, or 3.13.
  return Decimal::fromRaw(cabe(vezes(divide(n, vezes(d, passo), rule), passo)));
}
}  // namespace

Decimal Decimal::times(Decimal factor, int places, Rounding rule) const {
  return arredondaQuociente(vezes(raw_, factor.raw_), kScale, places, rule);
}

Decimal Decimal::percent(Decimal rate, int places, Rounding rule) const {
  // 66.33 at 1.5% is 9949500000 / 100000000 = 99.495, so 0.99; rounding to 0.995 first would have
  // given 1.00.
  return arredondaQuociente(vezes(raw_, rate.raw_), vezes(kScale, 100), places, rule);
}

Decimal Decimal::percent(Decimal quantity, Decimal rate, int places, Rounding rule) const {
  // Three raw factors carry the scale three times; dividing by it twice leaves ten-thousandths,
  // and the 100 turns the rate into a fraction.
  return arredondaQuociente(vezes(vezes(raw_, quantity.raw_), rate.raw_), vezes(vezes(kScale, kScale), 100), places,
                            rule);
}

Decimal Decimal::dividedBy(Decimal divisor, int places, Rounding rule) const {
  if (divisor.raw_ == 0) throw std::domain_error("divisão por zero");
  // The two scales would cancel in the division, so the dividend is scaled once more to keep the
  // quotient in ten-thousandths.
  return arredondaQuociente(vezes(raw_, kScale), divisor.raw_, places, rule);
}

namespace {
// `count` parts of `raw` to `places`: the equal part rounded by `rule`, the last taking
// what the others leave; when that leaves the last below `minimo` ten-thousandths (in
// size, of the sign of `raw`), the equal part cut toward zero instead, which leaves the
// last at least as large as the others.
std::vector<Decimal> divideEmPartes(std::int64_t raw, int count, int places, Rounding rule, std::int64_t minimo) {
  if (count < 1) throw std::invalid_argument("número de parcelas inválido");
  const auto resto = [&](Decimal parte) { return static_cast<i128>(raw) - vezes(parte.raw(), count - 1); };
  const auto basta = [&](i128 ultima) { return raw < 0 ? -ultima >= minimo : ultima >= minimo; };
  Decimal parte = arredondaQuociente(raw, count, places, rule);
  // 0.11 in seven instalments rounds to 0.02 each, leaving -0.01 for the last; cutting down gives
  // six of 0.01 and a last one of 0.05.
  if (!basta(resto(parte))) {
    const std::int64_t passo = potencia10(Decimal::kPlaces - places);
    parte = Decimal::fromRaw(cabe(static_cast<i128>(raw) / vezes(count, passo) * passo));
  }
  std::vector<Decimal> r(static_cast<std::size_t>(count), parte);
  // The last part comes from the unrounded total, so it also carries any decimals beyond places
  // and the sum stays exact.
  r.back() = Decimal::fromRaw(cabe(resto(parte)));
  return r;
}
}  // namespace

std::vector<Decimal> Decimal::instalments(int count, int places, Rounding rule) const {
  confereCasas(places);
  const std::int64_t passo = potencia10(kPlaces - places);
  // Widened before negation, because the most negative raw value has no positive counterpart in 64
  // bits.
  const i128 tamanho = raw_ < 0 ? -static_cast<i128>(raw_) : static_cast<i128>(raw_);
  // 0.10 in 12 parts is 1000 against 1200 and throws. A count below 1 passes this test and is
  // refused in divideEmPartes.
  if (tamanho < vezes(count, passo))
    throw TooManyInstalments("O valor " + display(places) + " não pode ser dividido em " + std::to_string(count) +
                             " parcelas: cada parcela tem que ser de pelo menos " + fromRaw(passo).display(places) +
                             ".");
  return divideEmPartes(raw_, count, places, rule, passo);
}

std::vector<Decimal> Decimal::shares(int count, int places, Rounding rule) const {
  // With a minimum of 0 the last share may be empty: 0.02 over three gives 0.01, 0.01 and 0.
  return divideEmPartes(raw_, count, places, rule, 0);
}

Decimal Decimal::operator+(Decimal o) const {
  std::int64_t r = 0;
  if (__builtin_add_overflow(raw_, o.raw_, &r)) foraDoLimite();
  return fromRaw(r);
}

Decimal Decimal::operator-(Decimal o) const {
  std::int64_t r = 0;
  if (__builtin_sub_overflow(raw_, o.raw_, &r)) foraDoLimite();
  return fromRaw(r);
}

// Subtracting from zero reuses the overflow check, so negating the lowest value throws.
Decimal Decimal::operator-() const { return Decimal() - *this; }

}  // namespace rtl
