#pragma once
// Numbers as data, not as display: SQL parameters, XML and CNAB fields, INI values and
// JSON spell a decimal with "." and nothing else, whatever the machine's locale. Every
// conversion here goes through std::to_chars / std::from_chars, which never read it.
//
//   rtl::toPlainText(1234.56)        -> "1234.56"
//   rtl::toPlainText(0.1 + 0.2, 15)  -> "0.3"        (like "%.15g" in the "C" locale)
//   rtl::parsePlainDouble("1234.56") -> 1234.56
//   rtl::parsePlainDouble("1234,56") -> nullopt     (a comma is display text)
#include <optional>
#include <string>
#include <string_view>

namespace rtl {

// The shortest text that reads back as the same double ("0.1", "1e+20").
std::string toPlainText(double value);
// At most `significant` significant digits, the form "%.Ng" gives in the "C" locale.
std::string toPlainText(double value, int significant);
// The whole text as a finite decimal number: optional sign, digits, optional "." and
// fraction, optional exponent. Blanks, commas, hex, "inf" and "nan" do not read.
std::optional<double> parsePlainDouble(std::string_view text);

}  // namespace rtl
