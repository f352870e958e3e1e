#pragma once
// The loosely typed value that fiscal writers hand to the field writer and that the tag
// reader returns: nothing, a text, an integer, a real, a Boolean or a calendar value.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <variant>

#include "platform/rtl/datetime.h"

namespace fiscal {

using Variant =
    std::variant<std::monostate, std::string, std::int64_t, double, bool, rtl::Date, rtl::Time,
                 rtl::DateTime>;

// Thrown when a value cannot be taken as the type a field needs (a date, a Boolean).
struct EVariantError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Thrown when a text cannot be read as the number or date a field needs.
struct EConvertError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The value as text: nothing is empty, reals use "." and up to 15 significant digits,
// Booleans "True"/"False", calendar values their ISO text.
std::string VarToStr(const Variant& v);
// A date-time: nothing is the zero date, reals and integers are day serials, texts are
// ISO date-times; anything else raises EVariantError.
rtl::DateTime VarToDateTime(const Variant& v);
// A Boolean from a Boolean, a number (non-zero is true) or "true"/"false" in any case.
bool VarToBool(const Variant& v);
// A real from a number or a text with "." or "," as separator; false when unreadable.
bool VarToDouble(const Variant& v, double& out);
// The zero date (1899-12-30) or no date.
bool EhDataZero(const rtl::Date& d);

}  // namespace fiscal
