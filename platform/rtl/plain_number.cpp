/*
 * Converts doubles to text and back through the charconv functions, which write no terminator, so
 * each string is built up to the returned end pointer.
 */
#include "platform/rtl/plain_number.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace rtl {

std::string toPlainText(double value) {
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, res.ptr);
}

std::string toPlainText(double value, int significant) {
  char buf[512];
  // General format at one digit turns 1234.5 into "1e+03".
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general,
                                 significant < 1 ? 1 : significant);
  return std::string(buf, res.ptr);
}

std::optional<double> parsePlainDouble(std::string_view text) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    // from_chars itself takes a minus, so without this test "+-5" would read as -5.
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  double v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace rtl
