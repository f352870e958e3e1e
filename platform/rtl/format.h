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
#include <cstdint>
#include <string>

#include "platform/rtl/datetime.h"

namespace rtl {

// Delphi FormatFloat masks: "0" digit, "#" optional digit, "." decimal point, ","
// thousands separator, "E+"/"E-" exponent, quoted literals, ";" sections for positive,
// negative and zero. Output uses "," as decimal and "." as thousands separator.
// Rounds half away from zero on the decimal value.
std::string FormatFloat(const std::string& mask, double value);

// Delphi FormatDateTime patterns: d dd ddd dddd (Portuguese day names), m mm mmm mmmm
// (Portuguese month names; "m" right after "h" is minutes), yy yyyy, h hh, n nn, s ss,
// z zzz, am/pm, "/" and ":" separators, quoted literals; case-insensitive letters.
std::string FormatDateTime(const std::string& pattern, const DateTime& value);
std::string FormatDateTime(const std::string& pattern, const Date& value);

std::int64_t StrToInt64Def(const std::string& text, std::int64_t def);
int StrToIntDef(const std::string& text, int def);
// Accepts "1.234,56", "1234,56" and "1234.56"; anything else gives `def`.
double StrToFloatDef(const std::string& text, double def);
// Brazilian decimal text with `decimals` places and no thousands separator: "1234,50".
std::string FloatToStrBr(double value, int decimals);

}  // namespace rtl
