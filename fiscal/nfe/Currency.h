#pragma once
// The fixed-point decimal of the NF-e model: money, quantities and rates with four
// decimal places, held as a signed 64-bit count of ten-thousandths (12,34 is 123400).
// Text conversions use "." and are independent of the locale.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fiscal {

class Currency {
 public:
  constexpr Currency() = default;
  // A whole amount (Currency(12) is 12.0000).
  constexpr Currency(int inteiro) : raw_(static_cast<std::int64_t>(inteiro) * 10000) {}  // NOLINT
  static constexpr Currency FromRaw(std::int64_t raw) {
    Currency c;
    c.raw_ = raw;
    return c;
  }
  // "12.34", "-0.5", "7": optional sign, digits, optional "." and digits. More than four
  // decimals round half away from zero. nullopt for anything else.
  static std::optional<Currency> Parse(std::string_view texto);
  // Parse, or zero when the text is not a number.
  static Currency ParseOrZero(std::string_view texto);

  constexpr std::int64_t Raw() const { return raw_; }
  // The value with exactly `casas` decimals (0 to 4), rounded half away from zero.
  std::string Texto(int casas = 4) const;

  auto operator<=>(const Currency&) const = default;
  Currency operator+(Currency o) const { return FromRaw(raw_ + o.raw_); }
  Currency operator-(Currency o) const { return FromRaw(raw_ - o.raw_); }
  Currency& operator+=(Currency o) {
    raw_ += o.raw_;
    return *this;
  }
  bool IsZero() const { return raw_ == 0; }

 private:
  std::int64_t raw_ = 0;
};

}  // namespace fiscal
