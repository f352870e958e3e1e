#pragma once
// Formatting and parsing the way the system's texts are spelled: number masks such as
// "#,###,###,##0.00" with the Brazilian decimal comma and thousands point whatever the
// locale, date-time patterns with Portuguese day and month names, and lenient integer
// and decimal parsing with a default.
//
//   rtl::FormatFloat("#,###,###,##0.00", 1234.5)          -> "1.234,50"
//   rtl::FormatFloat("000000", 42)                         -> "000042"
//   rtl::FormatDateTime("DD/MM/YYYY", d)                   -> "15/12/2026"
//   rtl::FormatDateTime("dddd_dd\"_de_\"mmmm\"_de_\"yyyy", d) -> "terça-feira_15_de_dezembro_de_2026"
//   rtl::StrToIntDef("12a", 0)                             -> 0
//
// The regional settings are fixed to Brazil's, never read from the machine's locale:
// decimal ",", thousands ".", date separator "/", time separator ":", short date
// "dd/mm/yyyy", long date "dddd, d' de 'mmmm' de 'yyyy", short time "hh:nn", long time
// "hh:nn:ss", two-digit years read within the 50-year window around today.
//
// How numbers are rounded: a value is first written with 15 significant digits (the
// decimal value a person sees for a double: 2.675 reads as 2.675, not as
// 2.67499999...), and that decimal value is rounded half away from zero.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/rtl/datetime.h"

namespace rtl {

inline constexpr const char* kShortDateFormat = "dd/mm/yyyy";
inline constexpr const char* kLongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
inline constexpr const char* kShortTimeFormat = "hh:nn";
inline constexpr const char* kLongTimeFormat = "hh:nn:ss";

// Delphi's EConvertError: a text that does not convert. Its message is the Portuguese
// one the error boxes show, e.g. "'31/04/2026' não é uma data válida".
class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Delphi FormatFloat masks: "0" digit, "#" optional digit, "." decimal point, ","
// thousands separator, "E+"/"E-" exponent, quoted literals, ";" sections for positive,
// negative and zero. Output uses "," as decimal and "." as thousands separator.
// Rounds half away from zero on the decimal value. Any other character is copied where
// it stands ("(00)0000-0000" of 1134567890 gives "(11)3456-7890"). A negative value
// formatted by the positive section gets "-" in front; a value that rounds to zero
// is zero (no "-0,00") and takes the zero section when there is one. An empty mask
// gives FloatToStr.
std::string FormatFloat(const std::string& mask, double value);

// Delphi FormatDateTime patterns: d dd ddd dddd (Portuguese day names), ddddd (short
// date), dddddd (long date), m mm mmm mmmm (Portuguese month names; "m" right after
// "h" is minutes), yy yyyy, h hh, n nn, s ss, z zzz, t tt, c, am/pm a/p ampm, aaa aaaa,
// "/" and ":" separators, quoted literals; case-insensitive letters; anything else is
// copied. A DateTime with a null date formats as Delphi's day 0 (30/12/1899), so
// time-only patterns work; the Date overload gives empty text for a null date (a NULL
// column shows blank).
std::string FormatDateTime(const std::string& pattern, const DateTime& value);
std::string FormatDateTime(const std::string& pattern, const Date& value);
std::string FormatDateTime(const std::string& pattern, const Time& value);

// Decimal integers: optional blanks in front, optional sign, digits, nothing after.
// Out of range or anything else gives `def` (the Def forms) or throws ConvertError
// ("'x' não é um valor inteiro válido").
std::int64_t StrToInt64Def(const std::string& text, std::int64_t def);
int StrToIntDef(const std::string& text, int def);
std::int64_t StrToInt64(const std::string& text);
int StrToInt(const std::string& text);
// Accepts "1.234,56", "1234,56" and "1234.56" (also a sign, blanks around it and an
// exponent "1,5E3"); with a comma the points must group thousands by three; without a
// comma one point is the decimal point and several group thousands ("1.234.567").
// Anything else gives `def`, or throws ConvertError ("'x' não é um valor de ponto
// flutuante válido").
double StrToFloatDef(const std::string& text, double def);
double StrToFloat(const std::string& text);
// Brazilian decimal text with `decimals` places and no thousands separator: "1234,50".
std::string FloatToStrBr(double value, int decimals);
// Delphi FloatToStr: the shortest text of up to 15 significant digits, decimal comma,
// scientific form ("1,5E-6", "1E20") below 0.0001 or beyond 15 integer digits.
std::string FloatToStr(double value);
// The value cut, not rounded, to `decimals` places of its 15-significant-digit decimal
// text: TruncFloat(1.23456, 3) == 1.234, TruncFloat(-2.9999, 2) == -2.99.
double TruncFloat(double value, int decimals);

// The year of a two-digit year: the one of the hundred years from fifty before
// `currentYear` to forty-nine after it (in 2026: 76 is 1976, 75 is 2075). Every
// two-digit year the system reads goes through this one rule.
int YearOfTwoDigits(int twoDigitYear, int currentYear);

// Delphi StrToDate with the day-first short format: "15/12/2026", "1/3/24" (two-digit
// years in the window around `today`), "15/12" (the year of `today`); blanks around
// the numbers are allowed, nothing else. Invalid days ("31/04/2026") do not convert.
std::optional<Date> TryStrToDate(const std::string& text, const Date& today = Date::today());
Date StrToDate(const std::string& text, const Date& today = Date::today());  // "'x' não é uma data válida"
// Delphi StrToTime: "h", "h:n", "h:n:s", "h:n:s,z", with "AM"/"PM" before or after;
// hours 0 to 23.
std::optional<Time> TryStrToTime(const std::string& text);
Time StrToTime(const std::string& text);  // "'x' não é uma hora válida"
// The short date and the long time format: "15/12/2026", "08:05:03".
std::string DateToStr(const Date& d);
std::string TimeToStr(const Time& t);

}  // namespace rtl
