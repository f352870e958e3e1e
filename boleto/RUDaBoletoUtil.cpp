#include "boleto/RUDaBoletoUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/rtl/text.h"

namespace boleto {

// --- money -------------------------------------------------------------------------

Currency::Currency(double v) : raw_(static_cast<std::int64_t>(std::llround(v * 10000.0))) {}

namespace {
// Divides by 100 rounding halves to the even neighbour (exact on the fixed point).
std::int64_t divRoundEven(std::int64_t v, std::int64_t d) {
  std::int64_t q = v / d, r = v % d;
  if (r < 0) { r = -r; }
  std::int64_t sign = v < 0 ? -1 : 1;
  if (r * 2 > d || (r * 2 == d && (q % 2 != 0))) q += sign;
  return q;
}
}  // namespace

std::int64_t Currency::Cents() const { return divRoundEven(raw_, 100); }
Currency Currency::RoundABNT2() const { return FromRaw(divRoundEven(raw_, 100) * 100); }

std::int64_t RoundHalfEven(double v) {
  double f = std::floor(v);
  double diff = v - f;
  if (std::fabs(diff - 0.5) < 1e-9) {
    auto fi = static_cast<std::int64_t>(f);
    return (fi % 2 == 0) ? fi : fi + 1;
  }
  return static_cast<std::int64_t>(std::llround(v));
}

double RoundABNT2(double v) {
  // Work in ten-thousandths so that 10,125 is exactly half a cent.
  Currency c(v);
  return c.RoundABNT2().ToDouble();
}

// --- UTF-8 code points ------------------------------------------------------------

namespace {
std::vector<char32_t> decode(const std::string& s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {  // stray byte: keep it as its Latin-1 character
      out.push_back(c);
      ++i;
      continue;
    }
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(c);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += n;
  }
  return out;
}

void encode(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string encodeAll(const std::vector<char32_t>& cps, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to && i < cps.size(); ++i) encode(cps[i], out);
  return out;
}

// True when the first `n` bytes of `s` are ASCII; checked eight bytes at a time.
bool isAsciiPrefix(const std::string& s, std::size_t n) {
  n = std::min(n, s.size());
  const char* p = s.data();
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ULL) return false;
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
  return true;
}

bool isAscii(const std::string& s) { return isAsciiPrefix(s, s.size()); }

// Base letters of U+00C0..U+00FF.
constexpr char kBase[64 + 1] =
    "AAAAAAACEEEEIIII"   // C0-CF
    "DNOOOOOx0UUUUYbB"   // D0-DF
    "aaaaaaaceeeeiiii"   // E0-EF
    "onooooo/0uuuuyby";  // F0-FF

}  // namespace

std::size_t Len(const std::string& s) {
  if (isAscii(s)) return s.size();
  return decode(s).size();
}

std::string Copy(const std::string& s, std::size_t pos, std::size_t count) {
  if (pos == 0) pos = 1;
  // Character positions up to the end of the piece depend only on the bytes before it.
  const std::size_t fim = count > s.size() ? s.size() : std::min(s.size(), pos - 1 + count);
  if (isAsciiPrefix(s, fim)) {
    if (pos > s.size()) return {};
    return s.substr(pos - 1, count);
  }
  auto cps = decode(s);
  if (pos > cps.size()) return {};
  return encodeAll(cps, pos - 1, pos - 1 + std::min(count, cps.size() - (pos - 1)));
}

std::string PadLeft(const std::string& s, std::size_t n, char c) {
  std::size_t len = Len(s);
  if (len >= n) return Copy(s, 1, n);
  return std::string(n - len, c) + s;
}

std::string PadRight(const std::string& s, std::size_t n, char c) {
  std::size_t len = Len(s);
  if (len >= n) return Copy(s, 1, n);
  return s + std::string(n - len, c);
}

std::string Right(const std::string& s, std::size_t n) {
  std::size_t len = Len(s);
  if (len <= n) return s;
  return Copy(s, len - n + 1, n);
}

std::string Digits(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

std::string TrimRight(const std::string& s) {
  std::size_t e = s.size();
  while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(0, e);
}

std::string UpperCase(const std::string& s) {
  std::string out;
  for (char32_t cp : decode(s)) {
    if (cp >= 'a' && cp <= 'z') cp -= 32;
    else if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) cp -= 0x20;
    else if (cp == 0xFF) cp = 0x178;
    encode(cp, out);
  }
  return out;
}

std::string RemoveAccents(const std::string& s) {
  if (isAscii(s)) return s;
  std::string out;
  for (char32_t cp : decode(s)) {
    if (cp >= 0xC0 && cp <= 0xFF) out += kBase[cp - 0xC0];
    else encode(cp, out);
  }
  return out;
}

bool SameText(const std::string& a, const std::string& b) { return UpperCase(a) == UpperCase(b); }

std::string IntZero(std::int64_t v, std::size_t n) { return PadLeft(std::to_string(v), n, '0'); }

bool IsInteger(const std::string& s) {
  std::string t = Trim(s);
  if (t.empty()) return false;
  std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size() || t.size() - i > 18) return false;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return false;
  return true;
}

std::int64_t StrToIntDef(const std::string& s, std::int64_t def) {
  if (!IsInteger(s)) return def;
  return std::stoll(Trim(s));
}

std::int64_t StrToInt(const std::string& s) {
  if (!IsInteger(s)) throw ERUDaBoletoException("'" + s + "' is not a valid integer value");
  return std::stoll(Trim(s));
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  bool pending = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      pending = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      cur += c;
      pending = true;
    }
  }
  if (pending) lines.push_back(cur);
  return lines;
}

std::string Join(const std::vector<std::string>& lines, const std::string& sep) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += sep;
    out += lines[i];
  }
  return out;
}

std::string Replicate(char c, std::size_t n) { return std::string(n, c); }

// --- dates -------------------------------------------------------------------------

std::int64_t DaySerial(const rtl::Date& d) { return d.isNull() ? 0 : d.serial(); }
rtl::Date FromDaySerial(std::int64_t serial) {
  return serial == 0 ? rtl::Date{} : rtl::Date::fromSerial(serial);
}

std::string FormatDateTime(const rtl::DateTime& dt, const std::string& mask) {
  rtl::Date d = dt.date.isNull() ? rtl::Date{1899, 12, 30} : dt.date;
  std::string out;
  char buf[8];
  for (std::size_t i = 0; i < mask.size();) {
    auto starts = [&](const char* p) { return mask.compare(i, std::char_traits<char>::length(p), p) == 0; };
    if (starts("yyyy")) {
      std::snprintf(buf, sizeof buf, "%04d", d.year % 10000);
      out += buf;
      i += 4;
    } else if (starts("yy")) {
      std::snprintf(buf, sizeof buf, "%02d", d.year % 100);
      out += buf;
      i += 2;
    } else if (starts("dd")) {
      std::snprintf(buf, sizeof buf, "%02d", d.day);
      out += buf;
      i += 2;
    } else if (starts("mm")) {
      std::snprintf(buf, sizeof buf, "%02d", d.month);
      out += buf;
      i += 2;
    } else if (starts("hh")) {
      std::snprintf(buf, sizeof buf, "%02d", dt.time.hour);
      out += buf;
      i += 2;
    } else if (starts("nn")) {
      std::snprintf(buf, sizeof buf, "%02d", dt.time.minute);
      out += buf;
      i += 2;
    } else if (starts("ss")) {
      std::snprintf(buf, sizeof buf, "%02d", dt.time.second);
      out += buf;
      i += 2;
    } else {
      out += mask[i++];
    }
  }
  return out;
}

std::string FormatDate(const rtl::Date& d, const std::string& mask) {
  return FormatDateTime(rtl::DateTime{d, {}}, mask);
}

namespace {
rtl::Date makeDate(std::int64_t y, std::int64_t m, std::int64_t d) {
  rtl::Date r{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
  return r.isValid() ? r : rtl::Date{};
}
bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

rtl::Date ParseDDMMYY(const std::string& s) {
  if (s.size() != 6 || !allDigits(s)) return {};
  int yy = std::stoi(s.substr(4, 2));
  int now = rtl::Date::today().year;
  int year = (now / 100) * 100 + yy;
  if (year > now + 50) year -= 100;
  else if (year <= now - 50) year += 100;
  return makeDate(year, std::stoi(s.substr(2, 2)), std::stoi(s.substr(0, 2)));
}

rtl::Date ParseDDMMYYYY(const std::string& s) {
  if (s.size() != 8 || !allDigits(s)) return {};
  return makeDate(std::stoi(s.substr(4, 4)), std::stoi(s.substr(2, 2)), std::stoi(s.substr(0, 2)));
}

std::int64_t DaysBetween(const rtl::Date& a, const rtl::Date& b) { return DaySerial(b) - DaySerial(a); }

bool IsWeekend(const rtl::Date& d) { return !d.isNull() && d.isoDayOfWeek() >= 6; }

// --- encoding ----------------------------------------------------------------------

std::string Utf8ToAnsi(const std::string& s) {
  if (isAscii(s)) return s;
  std::string out;
  for (char32_t cp : decode(s)) {
    const int byte = rtl::UnicodeToCp1252(cp);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
  return out;
}

std::string AnsiToUtf8(const std::string& s) {
  if (isAscii(s)) return s;
  std::string out;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    const char32_t cp = rtl::Cp1252ToUnicode(c);
    encode(cp ? cp : U'?', out);
  }
  return out;
}

std::string AnsiToPlainAscii(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0xC0) out += kBase[c - 0xC0];
    else if ((c >= 32 && c <= 126) || c == 8 || c == 10 || c == 13) out += ch;
    else out += ' ';
  }
  return out;
}

}  // namespace boleto
