/*
 * Converts the loosely typed Variant into the concrete type a caller needs, testing the
 * alternatives one by one. Failure is reported in two ways: VarToDateTime and VarToBool throw
 * EVariantError, while VarToDouble returns false and leaves the reaction to its caller. No state
 * is kept between calls.
 */
#include "fiscal/xml/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "fiscal/util/TextoFiscal.h"
#include "platform/rtl/plain_number.h"

namespace fiscal {

std::string VarToStr(const Variant& v) {
  struct Visitor {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(std::int64_t i) const { return std::to_string(i); }
    std::string operator()(double d) const { return rtl::toPlainText(d, 15); }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(const rtl::Date& d) const { return rtl::toIsoText(d); }
    std::string operator()(const rtl::Time& t) const { return rtl::toIsoText(t); }
    std::string operator()(const rtl::DateTime& dt) const { return rtl::toIsoText(dt); }
  };
  return std::visit(Visitor{}, v);
}

bool EhDataZero(const rtl::Date& d) { return d.isNull() || d == rtl::Date{1899, 12, 30}; }

rtl::DateTime VarToDateTime(const Variant& v) {
  if (std::holds_alternative<std::monostate>(v)) return {};
  if (auto* dt = std::get_if<rtl::DateTime>(&v)) return *dt;
  if (auto* d = std::get_if<rtl::Date>(&v)) return {*d, {}};
  // A lone time gets a null date, so EhDataZero holds for the result although its time part is
  // set.
  if (auto* t = std::get_if<rtl::Time>(&v)) return {{}, *t};
  if (auto* r = std::get_if<double>(&v)) return rtl::DateTime::fromSerial(*r);
  if (auto* i = std::get_if<std::int64_t>(&v)) return rtl::DateTime::fromSerial(static_cast<double>(*i));
  if (auto* s = std::get_if<std::string>(&v)) {
    const std::string t = Trim(*s);
    // Blank text means no date, like an empty Variant; only non-blank text that does not parse
    // raises the error.
    if (t.empty()) return {};
    rtl::DateTime dt = rtl::parseIsoDateTime(t);
    if (!dt.isNull()) return dt;
    throw EVariantError("Could not convert variant of type (String) into type (Date): " + t);
  }
  throw EVariantError("Could not convert variant of type (Boolean) into type (Date)");
}

bool VarToBool(const Variant& v) {
  if (auto* b = std::get_if<bool>(&v)) return *b;
  if (auto* i = std::get_if<std::int64_t>(&v)) return *i != 0;
  if (auto* r = std::get_if<double>(&v)) return *r != 0;
  if (auto* s = std::get_if<std::string>(&v)) {
    const std::string t = Trim(*s);
    if (SameTextAscii(t, "true")) return true;
    if (SameTextAscii(t, "false")) return false;
    // Numeric text follows the integer rule: "0" is false and "2" is true.
    if (auto n = LerInteiro(t)) return *n != 0;
  }
  throw EVariantError("Could not convert variant into type (Boolean): " + VarToStr(v));
}

bool VarToDouble(const Variant& v, double& out) {
  if (auto* r = std::get_if<double>(&v)) {
    out = *r;
    // An infinity or NaN is still copied to out, so the caller must check the result before using
    // it.
    return std::isfinite(*r);
  }
  if (auto* i = std::get_if<std::int64_t>(&v)) {
    out = static_cast<double>(*i);
    return true;
  }
  if (auto* s = std::get_if<std::string>(&v)) {
    std::string t = Trim(*s);
    // Commas become points and one leading plus is dropped, so "+1,5" is parsed as "1.5".
    for (char& c : t)
      if (c == ',') c = '.';
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    if (t.empty()) return false;
    const auto lido = rtl::parsePlainDouble(t);
    if (!lido) return false;
    out = *lido;
    return true;
  }
  return false;
}

}  // namespace fiscal
