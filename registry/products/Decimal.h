#pragma once
// Exact decimal amounts of the product registry (prices, percentages, quantities): a
// signed whole number of ten-thousandths. Texts are read the way the edit fields hold
// them ("1.234,56", "-3", "13,5"), keeping the minus sign, and written without
// thousands separators; the database gets a locale-independent "1234.5600".
#include <cstdint>
#include <optional>
#include <string>

namespace produtos {

class Decimal {
 public:
  static constexpr std::int64_t kEscala = 10000;
  constexpr Decimal() = default;
  static constexpr Decimal bruto(std::int64_t v) {
    Decimal d;
    d.v_ = v;
    return d;
  }
  static constexpr Decimal inteiro(std::int64_t n) { return bruto(n * kEscala); }
  constexpr std::int64_t valorBruto() const { return v_; }

  // Brazilian field text: digits, "," decimals, "." only between groups of three digits
  // before the comma ("1.234.567,89"), an optional "-" before the digits (the masks put
  // it in front), blanks around. Empty text or anything else ("1.5", "1.2.3,4") gives
  // nothing. More than four decimals are rounded half away from zero.
  static std::optional<Decimal> deTexto(const std::string& texto);
  // The server's text of a decimal or double column ("1234.56", "-3", "1.5e-05"), read
  // whole and locale-independently, rounded half away from zero to four decimals; a text
  // that does not read whole gives nothing.
  static std::optional<Decimal> doBanco(const std::string& texto);

  // Rounded half away from zero to `casas` decimals (0 to 4).
  Decimal arredonda(int casas) const;
  // "1234,56" with `casas` decimals, no thousands separator (after rounding).
  std::string texto(int casas) const;
  // The shortest text: "2", "2,5", "0,125" (no trailing zeros, no thousands separator).
  std::string curto() const;
  // "1.234,56": the display mask "#,###,###,##0.00" (or .000 for three decimals).
  std::string mascara(int casas) const;
  // "1234.5600" for a SQL parameter.
  std::string sql() const;

  auto operator<=>(const Decimal&) const = default;
  Decimal operator+(Decimal o) const { return bruto(v_ + o.v_); }
  Decimal operator-(Decimal o) const { return bruto(v_ - o.v_); }
  // Products and quotients rounded half away from zero to four decimals.
  Decimal operator*(Decimal o) const;
  Decimal operator/(Decimal o) const;  // throws std::domain_error for zero
  bool positivo() const { return v_ > 0; }

 private:
  std::int64_t v_ = 0;
};

}  // namespace produtos
