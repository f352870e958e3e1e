#pragma once
// The system's one exact decimal: every amount of money, price, quantity and rate, held as
// a signed 64-bit count of ten-thousandths (12,34 is 123400; the range is about
// ±922.337.203.685.477,5807). Each conversion to and from text is here once and none reads
// the machine's locale:
//
//   rtl::Decimal::parseDisplay("1.234,56")  -> 1234.56     (screen and edit-field text)
//   rtl::Decimal::parsePlain("1234.56")     -> 1234.56     (database, XML and JSON text)
//   rtl::Decimal::parseIni("1234,5")        -> 1234.5      (INI values, either spelling)
//   rtl::Decimal::parseDigits("0000123456", 2) -> 1234.56  (CNAB fields, implied decimals)
//   d.display(2) "1.234,56"   d.edit(2) "1234,56"   d.sql() "1234.5600"
//   d.plain(2) "1234.56"      d.digits(2, 10) "0000123456"
//
// Rounding is half away from zero unless the rule says otherwise (ABNT NBR 5891, halves
// to the even neighbour, where a rule names it). A product or quotient is computed
// exactly and rounded once, to the places the caller asks for. There is no implicit
// conversion from or comparison with `double`: real-number arithmetic (an interest
// formula) goes through `fromDouble`/`toDouble`, on purpose and visibly.
//
// Arithmetic that leaves the range throws std::overflow_error; a division by zero throws
// std::domain_error; `places` outside 0 to 4 (0 to 8 for `parseDigits`) throws
// std::invalid_argument.
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

// An amount too small for the instalments asked: "O valor 0,10 não pode ser dividido em
// 12 parcelas: cada parcela tem que ser de pelo menos 0,01."
class TooManyInstalments : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

enum class Rounding {
  HalfAwayFromZero,  // 2,345 -> 2,35; -2,345 -> -2,35
  HalfEven,          // ABNT NBR 5891: 2,345 -> 2,34; 2,355 -> 2,36
};

class Decimal {
 public:
  static constexpr int kPlaces = 4;
  static constexpr std::int64_t kScale = 10000;

  constexpr Decimal() = default;
  static constexpr Decimal fromRaw(std::int64_t tenThousandths) {
    Decimal d;
    d.raw_ = tenThousandths;
    return d;
  }
  // A whole number of units: fromInt(100) is 100,0000.
  static Decimal fromInt(std::int64_t units);
  constexpr std::int64_t raw() const { return raw_; }

  // The only bridge to real numbers. `fromDouble` takes the value a person reads in the
  // double (its 15 significant digits: 2.675 is 2,675) to the nearest ten-thousandth,
  // halves away from zero; NaN, infinities and values beyond the range throw.
  static Decimal fromDouble(double value);
  double toDouble() const;

  // --- reading; nothing for text that is not a number or lies beyond the range ----------
  // Brazilian text as the edit fields hold it: blanks around, an optional sign before the
  // digits, "." between thousands, "," before the decimals ("1.234,56", "-3", "13,5").
  static std::optional<Decimal> parseDisplay(std::string_view text);
  // Text with a "." decimal point, as the database, XML and JSON spell numbers: optional
  // sign, digits, optional fraction and exponent ("1234.56", "-3", ".5", "1e-05").
  static std::optional<Decimal> parsePlain(std::string_view text);
  // An INI value in either spelling: with a "," it is Brazilian text; without one, a
  // single "." is the decimal point and several group thousands ("1.234.567").
  static std::optional<Decimal> parseIni(std::string_view text);
  // A fixed-width field of digits with `places` implied decimals ("0000123456", 2).
  static std::optional<Decimal> parseDigits(std::string_view text, int places);
  // More decimals than four are rounded half away from zero by every reader.

  // --- writing (rounded half away from zero to `places` first) --------------------------
  std::string display(int places) const;  // "1.234,56", "-0,50"
  std::string edit(int places) const;     // "1234,56": Brazilian, no thousands separator
  std::string shortest() const;           // "2", "2,5", "0,125": no trailing zeros
  std::string sql() const;                // "1234.5600": every place, for SQL parameters
  std::string plain(int places) const;    // "1234.56": XML and JSON fields
  // `width` digits with `places` implied decimals, zeros in front; a negative amount or
  // one that needs more digits throws std::out_of_range.
  std::string digits(int places, int width) const;

  // --- rounding and arithmetic ----------------------------------------------------------
  Decimal round(int places, Rounding rule = Rounding::HalfAwayFromZero) const;
  // The amount as a whole count of 10^-places (cents for 2), rounded by `rule`.
  std::int64_t scaled(int places, Rounding rule = Rounding::HalfAwayFromZero) const;

  // this × factor (a quantity of up to four decimals, a price), exact, rounded once.
  Decimal times(Decimal factor, int places, Rounding rule = Rounding::HalfAwayFromZero) const;
  // rate % of this, exact, rounded once: 66,33.percent(1,5, 2) is 0,99.
  Decimal percent(Decimal rate, int places, Rounding rule = Rounding::HalfAwayFromZero) const;
  // rate % of this × quantity (a discount on a price times a quantity), rounded once.
  Decimal percent(Decimal quantity, Decimal rate, int places, Rounding rule = Rounding::HalfAwayFromZero) const;
  // this / divisor, exact, rounded once.
  Decimal dividedBy(Decimal divisor, int places, Rounding rule = Rounding::HalfAwayFromZero) const;
  // `count` instalments of this rounded to `places` by `rule`; the last one takes what
  // the others leave, so they always add up to this exactly, and each is at least one
  // unit of `places` (0,01 for 2) with the sign of this. Where the rounded equal part
  // would leave the last one short, the parts are cut down instead. A total of fewer
  // units than `count` (nothing among them) throws TooManyInstalments, whose text says
  // so to the user; count < 1 throws std::invalid_argument.
  std::vector<Decimal> instalments(int count, int places, Rounding rule = Rounding::HalfAwayFromZero) const;
  // `count` shares of this spread over items (a freight, a discount): as `instalments`,
  // but a share may be nothing; none is of the other sign.
  std::vector<Decimal> shares(int count, int places, Rounding rule = Rounding::HalfAwayFromZero) const;

  Decimal operator+(Decimal o) const;
  Decimal operator-(Decimal o) const;
  Decimal operator-() const;
  Decimal& operator+=(Decimal o) { return *this = *this + o; }
  Decimal& operator-=(Decimal o) { return *this = *this - o; }
  bool isZero() const { return raw_ == 0; }
  bool isNegative() const { return raw_ < 0; }
  bool isPositive() const { return raw_ > 0; }

  bool operator==(const Decimal&) const = default;
  auto operator<=>(const Decimal&) const = default;
  // Money is never compared with a real number.
  bool operator==(double) const = delete;
  std::partial_ordering operator<=>(double) const = delete;

 private:
  std::int64_t raw_ = 0;
};

}  // namespace rtl
