/*
 * Turns numbers, dates and times into text and back. Output of numbers goes through Decimal: a
 * double becomes at most 15 decimal digits plus an exponent, and rounding, cutting and layout work
 * on that digit string instead of on binary arithmetic. FormatFloat picks a mask section, scans it
 * into tokens with digit counts, rounds to those counts and then replays the tokens. Date patterns
 * are interpreted directly, character by character, with shorthand tokens handled by recursion
 * into the fixed formats. Parsing runs the other way: text is checked and normalised by hand, and
 * helpers report failure as a bool or an empty optional, which the public functions turn into a
 * default or a ConvertError.
 */
#include "platform/rtl/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace rtl {
namespace {

// ---------------------------------------------------------------------------------
// Decimal value of a double: 0.d1 d2 d3 ... x 10^exponent, digits without leading or
// trailing zeros (empty for zero).
struct Decimal {
  bool negative = false;
  std::string digits;
  int exponent = 0;
  bool isZero() const { return digits.empty(); }
};

// Restores the rule that digits end in a non-zero digit. When nothing is left the exponent goes
// back to 0, so that zero has a single form apart from its sign flag.
void trimTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

Decimal toDecimal(double v) {
  Decimal d;
  d.negative = std::signbit(v);
  v = std::fabs(v);
  if (v == 0) {
    // Negative zero loses its sign here, so it formats like plain zero.
    d.negative = false;
    return d;
  }
  char buf[64];
  // 15 significant digits: "d.dddddddddddddde+XX"; to_chars never uses the locale.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
  std::string s(buf, res.ptr);
  const auto e = s.find('e');
  std::string mant = s.substr(0, e);
  const int exp10 = std::stoi(s.substr(e + 1));
  for (char c : mant)
    if (c != '.') d.digits += c;
  // The printed form has one digit before the point, while Decimal has none, hence one more.
  d.exponent = exp10 + 1;
  // Leading zeros cannot occur (scientific form), trailing ones are dropped.
  trimTrailingZeros(d);
  return d;
}

// Keeps `n` significant digits (n may be zero or negative), rounding half away from zero.
void roundDigits(Decimal& d, int n) {
  if (d.isZero()) return;
  // The kept position lies left of the first digit by at least one place, so the value is below
  // half a unit and becomes zero: 0.004 to one decimal has exponent -2 and n = -1.
  if (n < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  // Nothing to cut. This also guards the index on the next line.
  if (static_cast<std::size_t>(n) >= d.digits.size()) return;
  // Looking at the first dropped digit is enough for half away from zero, because the digits are a
  // magnitude and the sign is kept apart.
  const bool up = d.digits[static_cast<std::size_t>(n)] >= '5';
  d.digits.resize(static_cast<std::size_t>(n));
  if (up) {
    // Carries through trailing nines. 9.99 to one decimal keeps "99", which turns into "00" with
    // the carry left over.
    int i = n - 1;
    while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
      d.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++d.digits[static_cast<std::size_t>(i)];
    } else {
      // The carry ran out of digits, so a new leading 1 moves the point by one place: "00" becomes
      // "100" with exponent 2, trimmed to "1", which is 10. With n = 0 the string is empty and
      // this step alone makes 0.6 round to 1.
      d.digits.insert(d.digits.begin(), '1');
      ++d.exponent;
    }
  }
  trimTrailingZeros(d);
}

// Digits before the point plus wanted decimals give the significant digits to keep. For 2.675 and
// two decimals that is 1 + 2 = 3, so "2675" becomes "268" and the value 2.68.
void roundToDecimals(Decimal& d, int decimals) { roundDigits(d, d.exponent + decimals); }

// Integer digits (no leading zeros, empty for < 1) and all fraction digits.
void splitDecimal(const Decimal& d, std::string& intPart, std::string& frac) {
  intPart.clear();
  frac.clear();
  if (d.isZero()) return;
  if (d.exponent > 0) {
    const auto e = static_cast<std::size_t>(d.exponent);
    if (d.digits.size() <= e) {
      // The trimmed zeros come back here: digits "12" with exponent 4 are 1200.
      intPart = d.digits + std::string(e - d.digits.size(), '0');
    } else {
      intPart = d.digits.substr(0, e);
      frac = d.digits.substr(e);
    }
  } else {
    // A zero or negative exponent counts the zeros right after the point: digits "5" with exponent
    // -1 are 0.05, fraction "05".
    frac = std::string(static_cast<std::size_t>(-d.exponent), '0') + d.digits;
  }
}

// Fixed text with `decimals` places (or all of them when decimals < 0), "," decimal.
std::string fixedText(const Decimal& d, int decimals) {
  std::string ip, fp;
  splitDecimal(d, ip, fp);
  if (ip.empty()) ip = "0";
  // Pads with zeros, but would also cut without rounding, so a caller that asks for a fixed number
  // of places has to round first, as FloatToStrBr does.
  if (decimals >= 0) fp.resize(static_cast<std::size_t>(decimals), '0');
  // The zero test matters because roundDigits can empty the digits of a negative value and leave
  // its flag set; without it -0.001 would print as "-0,00".
  std::string out = d.negative && !d.isZero() ? "-" : "";
  out += ip;
  if (!fp.empty()) out += "," + fp;
  return out;
}

// ---------------------------------------------------------------------------------
// FormatFloat

std::vector<std::string> splitSections(const std::string& mask) {
  // Starts with one empty section, so callers may read element 0 even for an empty mask.
  std::vector<std::string> out(1);
  // Holds the quote character that opened the current literal, or 0 outside one. A semicolon
  // inside quotes therefore does not split, and the other kind of quote is plain text there. The
  // quotes stay in the section for scanSection to interpret.
  char quote = 0;
  for (char c : mask) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      // A third separator ends the scan; what follows it is ignored.
      if (out.size() == 3) break;
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

// One step of a scanned mask section. applyLayout replays these in order, and which of the fields
// count depends on the kind.
struct Token {
  enum Kind { Literal, Digit, Point, Exponent } kind;
  std::string text;       // Literal text; Exponent: the "E" or "e" as written
  bool zero = false;      // Digit: "0" rather than "#"
  bool plus = false;      // Exponent: "+" form (sign always shown)
  int expDigits = 0;      // Exponent: minimum exponent digits
};

// A mask section ready to be applied: the tokens in mask order and the digit counts that decide
// rounding and padding.
struct Layout {
  std::vector<Token> tokens;
  bool thousands = false;
  bool scientific = false;
  int intPlaces = 0;  // digit placeholders before the decimal point
  int decPlaces = 0;  // after it
  int minInt = 0;     // integer digits always shown
  int minDec = 0;     // decimals always shown
  bool hasPlaceholders() const { return intPlaces + decPlaces > 0; }
};

// Counts placeholders while it builds the tokens, then derives the forced digits from where the
// first and last "0" stand. "#,##0.00" has six placeholders with the point after the fourth; its
// first zero is number 3 and its last ends at 6, so minInt is 4 - 3 = 1 and minDec is 6 - 4 = 2.
Layout scanSection(const std::string& s) {
  Layout l;
  bool pointSeen = false;
  int digitCount = 0;
  // Stays at the maximum when the section has no "0"; the difference taken at the end is then
  // negative and is clamped to no forced digits.
  int firstZero = std::numeric_limits<int>::max();
  int lastZero = 0;
  int decimalIndex = -1;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      const auto end = s.find(c, i + 1);
      const std::string lit = s.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      l.tokens.push_back({Token::Literal, lit});
      // An unclosed quote makes the rest of the section literal text.
      if (end == std::string::npos) break;
      i = end;
    } else if ((c == '0' || c == '#') && !l.scientific) {
      if (c == '0') {
        firstZero = std::min(firstZero, digitCount);
        // One past the last zero, so that a "#" between the point and a later "0" is forced as
        // well.
        lastZero = digitCount + 1;
      }
      ++digitCount;
      Token t{Token::Digit, {}};
      t.zero = c == '0';
      l.tokens.push_back(t);
    } else if (c == '.') {
      // A second point, or one after the exponent, is dropped without any output.
      if (!pointSeen && !l.scientific) {
        pointSeen = true;
        decimalIndex = digitCount;
        l.tokens.push_back({Token::Point, {}});
      }
    } else if (c == ',') {
      // The comma is a flag and leaves no token: wherever it stands in the section, grouping
      // follows the place of each digit, not the place of the comma.
      l.thousands = true;
    } else if ((c == 'E' || c == 'e') && !l.scientific && i + 1 < s.size() &&
               (s[i + 1] == '+' || s[i + 1] == '-')) {
      l.scientific = true;
      Token t{Token::Exponent, std::string(1, c)};
      t.plus = s[i + 1] == '+';
      // Steps over the letter and its sign, then counts the zeros behind them.
      i += 2;
      while (i < s.size() && s[i] == '0') {
        ++t.expDigits;
        ++i;
      }
      t.expDigits = std::min(t.expDigits, 4);
      // The loop header advances once more, so step back onto the last character used.
      --i;
      l.tokens.push_back(t);
    } else {
      // Neighbouring plain characters share one token. Digit characters after an exponent also end
      // up here, since placeholders are no longer recognised then.
      if (!l.tokens.empty() && l.tokens.back().kind == Token::Literal)
        l.tokens.back().text += c;
      else
        l.tokens.push_back({Token::Literal, std::string(1, c)});
    }
  }
  // Without a point, each placeholder belongs to the integer part.
  if (decimalIndex < 0) decimalIndex = digitCount;
  l.intPlaces = decimalIndex;
  l.decPlaces = digitCount - decimalIndex;
  l.minInt = std::max(0, decimalIndex - firstZero);
  l.minDec = std::max(0, lastZero - decimalIndex);
  return l;
}

void putIntDigit(std::string& out, const std::string& intPart, std::size_t idx, bool thousands) {
  out += intPart[idx];
  // The place is counted from the right end of the whole integer part, so grouping comes out right
  // although the digits are written one at a time: in "1234567" the 1 has place 7 and (7 - 1) % 3
  // is 0, so a point follows it.
  const std::size_t place = intPart.size() - idx;  // 1 = units
  if (thousands && place > 1 && (place - 1) % 3 == 0) out += '.';
}

// Writes |value| (already rounded as `d`) by the layout.
std::string applyLayout(const Layout& l, const Decimal& d, bool minus) {
  std::string intPart, frac;
  int exponentValue = 0;
  if (l.scientific) {
    Decimal m = d;
    roundDigits(m, l.intPlaces + l.decPlaces);
    if (!m.isZero()) {
      // Puts as many digits before the point as the mask has integer placeholders and lets the
      // exponent make up the difference. 1234.5 under "0.00E+00" keeps "123" with exponent 4, so
      // the exponent shown is 4 - 1 = 3 and the text is "1,23E+03".
      exponentValue = m.exponent - l.intPlaces;
      const auto ip = static_cast<std::size_t>(l.intPlaces);
      std::string digits = m.digits;
      if (digits.size() < ip) digits.resize(ip, '0');
      intPart = digits.substr(0, ip);
      frac = digits.substr(ip);
    }
  } else {
    splitDecimal(d, intPart, frac);
  }
  // Pads to the full number of decimal placeholders and cuts to it, after which the optional zeros
  // are removed down to minDec. Under "0.0#" the value 1.5 passes through "50" and ends as "5".
  frac.resize(std::max<std::size_t>(frac.size(), static_cast<std::size_t>(l.decPlaces)), '0');
  frac.resize(static_cast<std::size_t>(l.decPlaces));
  while (frac.size() > static_cast<std::size_t>(l.minDec) && frac.back() == '0') frac.pop_back();
  // Leading zeros of the integer part up to the forced digits.
  std::size_t nz = 0;
  while (nz < intPart.size() && intPart[nz] == '0') ++nz;
  // Leaves the integer part empty for values below 1, so that "#" prints nothing and only minInt
  // brings zeros back.
  intPart.erase(0, nz);
  if (intPart.size() < static_cast<std::size_t>(l.minInt))
    intPart.insert(0, static_cast<std::size_t>(l.minInt) - intPart.size(), '0');
  const bool thousands = l.thousands && !l.scientific;

  std::string out = minus ? "-" : "";
  const std::size_t k = intPart.size();
  const auto n = static_cast<std::size_t>(l.intPlaces);
  std::size_t intSeen = 0;
  std::size_t decSeen = 0;
  bool afterPoint = false;
  for (const Token& t : l.tokens) {
    switch (t.kind) {
      case Token::Literal:
        out += t.text;
        break;
      case Token::Digit:
        if (!afterPoint) {
          // More digits than placeholders: the surplus goes out in front of the first placeholder,
          // so no digit is lost. Under "#,##0" the number 1234567 has 7 digits for 4 placeholders
          // and writes three here.
          if (intSeen == 0 && k > n)
            for (std::size_t i = 0; i < k - n; ++i) putIntDigit(out, intPart, i, thousands);
          // Place of this placeholder from the right. Placeholders left of the number's first
          // digit print nothing: with "###" and 42 the first one has place 3, beyond the two
          // digits there are.
          const std::size_t place = n - intSeen;
          if (place <= k) putIntDigit(out, intPart, k - place, thousands);
          ++intSeen;
        } else {
          if (decSeen < frac.size()) out += frac[decSeen];
          ++decSeen;
        }
        break;
      case Token::Point:
        afterPoint = true;
        // A mask such as ".00" has no integer placeholder to carry the digits, so they are written
        // just before the comma: 12.5 gives "12,50".
        if (n == 0)
          for (std::size_t i = 0; i < k; ++i) putIntDigit(out, intPart, i, thousands);
        // No comma when the optional decimals have all gone: "0.##" shows 2 as "2".
        if (!frac.empty()) out += ',';
        break;
      case Token::Exponent: {
        out += t.text;
        if (exponentValue < 0)
          out += '-';
        else if (t.plus)
          out += '+';
        std::string e = std::to_string(std::abs(exponentValue));
        if (e.size() < static_cast<std::size_t>(t.expDigits))
          e.insert(0, static_cast<std::size_t>(t.expDigits) - e.size(), '0');
        out += e;
        break;
      }
    }
  }
  return out;
}

Decimal roundedFor(const Layout& l, double value) {
  Decimal d = toDecimal(value);
  // Works on the magnitude; FormatFloat decides about the minus sign once it knows the section and
  // whether anything is left after rounding.
  d.negative = false;
  if (l.scientific)
    roundDigits(d, l.intPlaces + l.decPlaces);
  else
    roundToDecimals(d, l.decPlaces);
  return d;
}

// ---------------------------------------------------------------------------------
// FormatDateTime

const char* const kLongDayNames[] = {"domingo",     "segunda-feira", "terça-feira", "quarta-feira",
                                     "quinta-feira", "sexta-feira",  "sábado"};
// Both day tables are indexed by dayOfWeek() - 1, so their order must begin with the day numbered
// 1.
const char* const kShortDayNames[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char* const kLongMonthNames[] = {"janeiro", "fevereiro", "março",    "abril",
                                       "maio",    "junho",     "julho",    "agosto",
                                       "setembro", "outubro",  "novembro", "dezembro"};
// Indexed by month - 1, as is the long table; the month is range-checked before the lookup.
const char* const kShortMonthNames[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                        "jul", "ago", "set", "out", "nov", "dez"};

// `digits` is a minimum width filled with zeros; longer numbers are not cut.
void appendNumber(std::string& out, long long value, int digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lld", digits, value);
  out += buf;
}

// Compares while folding ASCII letters only, so bytes of accented characters must match exactly. A
// text that ends before the word does is no match.
bool startsWithNoCase(const std::string& s, std::size_t pos, const char* word) {
  for (std::size_t k = 0; word[k]; ++k) {
    if (pos + k >= s.size()) return false;
    char a = s[pos + k];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    char b = word[k];
    if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
    if (a != b) return false;
  }
  return true;
}

// Walks the pattern once and appends to `out`. The shorthand tokens for whole dates and times call
// it again with a fixed format and a higher level.
void appendFormat(std::string& out, const std::string& f, const DateTime& v, int level) {
  // Bounds the recursion: the pattern itself is level 0 and a fixed format level 1.
  if (level >= 2) return;
  const Date& d = v.date;
  const Time& t = v.time;
  const bool dateOk = d.isValid();
  // Last letter token seen, used to tell minutes from months. Separators and quoted text do not
  // change it, so in "hh:mm" the m still follows the h, whereas in "hh:mm dd/mm" the second mm
  // follows a d and is the month.
  char lastToken = ' ';
  bool use12Hour = false;
  std::size_t i = 0;
  // Measures the run of one letter, whose first character is already consumed. It compares with
  // the character as written, so "Dd" is two runs of one.
  auto count = [&](char starter) {
    int c = 1;
    while (i < f.size() && f[i] == starter) {
      ++i;
      ++c;
    }
    return c;
  };
  while (i < f.size()) {
    const char starter = f[i++];
    char token = starter;
    if (token >= 'a' && token <= 'z') token = static_cast<char>(token - 32);
    if (token >= 'A' && token <= 'Z') {
      if (token == 'M' && lastToken == 'H') token = 'N';
      lastToken = token;
    }
    switch (token) {
      case 'Y': {
        const int c = count(starter);
        if (c <= 2)
          appendNumber(out, d.year % 100, 2);
        else
          appendNumber(out, d.year, 4);
        break;
      }
      case 'M': {
        const int c = count(starter);
        if (c <= 2)
          appendNumber(out, d.month, c);
        else if (d.month >= 1 && d.month <= 12)
          out += (c == 3 ? kShortMonthNames : kLongMonthNames)[d.month - 1];
        break;
      }
      case 'D': {
        const int c = count(starter);
        if (c <= 2) {
          appendNumber(out, d.day, c);
        } else if (c <= 4) {
          // The weekday is asked only of a valid date; otherwise the name is left out and the rest
          // of the pattern still prints.
          if (dateOk) out += (c == 3 ? kShortDayNames : kLongDayNames)[d.dayOfWeek() - 1];
        } else if (c == 5) {
          appendFormat(out, kShortDateFormat, v, level + 1);
        } else {
          appendFormat(out, kLongDateFormat, v, level + 1);
        }
        break;
      }
      case 'H': {
        int c = count(starter);
        // A 12-hour clock when an am/pm marker follows before the next hour token.
        bool quoted = false;
        // The hour is written before the marker is reached, so the pattern has to be searched
        // ahead. The first unquoted "a" ends the search whether or not it starts a marker, and so
        // does another hour token.
        for (std::size_t p = i; p < f.size(); ++p) {
          const char ch = f[p];
          if (ch == '"' || ch == '\'') {
            quoted = !quoted;
          } else if (!quoted && (ch == 'A' || ch == 'a')) {
            if (startsWithNoCase(f, p, "AM/PM") || startsWithNoCase(f, p, "A/P") ||
                startsWithNoCase(f, p, "AMPM"))
              use12Hour = true;
            break;
          } else if (!quoted && (ch == 'H' || ch == 'h')) {
            break;
          }
        }
        int h = t.hour;
        // 0 becomes 12, 13 becomes 1, and 12 stays. The flag remains set for later hour tokens of
        // the same pattern.
        if (use12Hour) {
          if (h == 0)
            h = 12;
          else if (h > 12)
            h -= 12;
        }
        if (c > 2) c = 2;
        appendNumber(out, h, c);
        break;
      }
      case 'N': {
        int c = count(starter);
        appendNumber(out, t.minute, std::min(c, 2));
        break;
      }
      case 'S': {
        int c = count(starter);
        appendNumber(out, t.second, std::min(c, 2));
        break;
      }
      case 'T': {
        const int c = count(starter);
        appendFormat(out, c == 1 ? kShortTimeFormat : kLongTimeFormat, v, level + 1);
        break;
      }
      case 'Z': {
        const int c = count(starter);
        appendNumber(out, t.msec, std::min(c, 3));
        break;
      }
      case 'A': {
        // Position of the "a" itself, from which the longer markers are matched.
        const std::size_t p = i - 1;
        if (startsWithNoCase(f, p, "AM/PM")) {
          // Copies the half that applies from the pattern, so its letter case is kept: "am/pm"
          // gives "pm" where "AM/PM" gives "PM".
          out += f.substr(t.hour >= 12 ? p + 3 : p, 2);
          i = p + 5;
          use12Hour = true;
        } else if (startsWithNoCase(f, p, "A/P")) {
          out += f[t.hour >= 12 ? p + 2 : p];
          i = p + 3;
          use12Hour = true;
        } else if (startsWithNoCase(f, p, "AMPM")) {
          // This form has fixed capitals, unlike the two slashed ones.
          out += t.hour >= 12 ? "PM" : "AM";
          i = p + 4;
          use12Hour = true;
        } else if (startsWithNoCase(f, p, "AAAA")) {
          // The four-letter form has to be tested before the three-letter one, which would match
          // its beginning and leave an "a" behind.
          if (dateOk) out += kLongDayNames[d.dayOfWeek() - 1];
          i = p + 4;
        } else if (startsWithNoCase(f, p, "AAA")) {
          if (dateOk) out += kShortDayNames[d.dayOfWeek() - 1];
          i = p + 3;
        } else {
          out += starter;
        }
        break;
      }
      case 'C':
        count(starter);
        appendFormat(out, kShortDateFormat, v, level + 1);
        // Midnight shows the date alone. Milliseconds do not count here, so half a second past
        // midnight shows no time either.
        if (t.hour != 0 || t.minute != 0 || t.second != 0) {
          out += ' ';
          appendFormat(out, kLongTimeFormat, v, level + 1);
        }
        break;
      case '/':
        out += '/';
        break;
      case ':':
        out += ':';
        break;
      case '"':
      case '\'': {
        const auto end = f.find(starter, i);
        // An unclosed quote copies the rest of the pattern as it stands.
        if (end == std::string::npos) {
          out += f.substr(i);
          i = f.size();
        } else {
          out += f.substr(i, end - i);
          i = end + 1;
        }
        break;
      }
      default:
        out += starter;
    }
  }
}

// ---------------------------------------------------------------------------------
// Parsing

bool parseInt64(const std::string& text, std::int64_t& out) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool neg = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    neg = text[i] == '-';
    ++i;
  }
  if (i >= text.size()) return false;
  std::uint64_t acc = 0;
  // The negative range reaches one further than the positive one.
  const std::uint64_t limit = neg ? 9223372036854775808ULL : 9223372036854775807ULL;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    const auto dgt = static_cast<std::uint64_t>(c - '0');
    // Tests for overflow before multiplying. With the positive limit, 922337203685477580 followed
    // by 8 fails, because (limit - 8) / 10 is 922337203685477579.
    if (acc > (limit - dgt) / 10) return false;
    acc = acc * 10 + dgt;
  }
  // The smallest value is set directly, as its magnitude has no positive int64 counterpart to
  // negate.
  if (neg)
    out = acc == 9223372036854775808ULL ? std::numeric_limits<std::int64_t>::min()
                                        : -static_cast<std::int64_t>(acc);
  else
    out = static_cast<std::int64_t>(acc);
  return true;
}

bool allDigits(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Integer digits with optional thousands grouping by `sep`: "1.234.567" or "1234567".
bool takeGroupedInteger(const std::string& s, char sep, std::string& digits) {
  digits.clear();
  if (s.find(sep) == std::string::npos) {
    if (!allDigits(s)) return false;
    digits = s;
    return true;
  }
  std::size_t start = 0;
  bool first = true;
  while (true) {
    const auto p = s.find(sep, start);
    const std::string group = s.substr(start, p == std::string::npos ? std::string::npos : p - start);
    if (!allDigits(group)) return false;
    if (first ? group.size() > 3 : group.size() != 3) return false;
    digits += group;
    first = false;
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return true;
}

// Takes the text apart into sign, integer digits, fraction and exponent, then rebuilds it in the
// plain form from_chars reads: "-1.234,5E3" becomes "-1234.5e3". `out` is written only on success.
bool parseFloat(const std::string& raw, double& out) {
  std::string s = raw;
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  std::size_t e = s.size();
  while (e > b && s[e - 1] == ' ') --e;
  s = s.substr(b, e - b);
  std::string sign;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    // A plus is dropped, because from_chars rejects one in front of the number.
    if (s[0] == '-') sign = "-";
    s.erase(0, 1);
  }
  std::string expPart;
  const auto ep = s.find_first_of("eE");
  // The exponent comes off first, so the separator rules below see just the mantissa.
  if (ep != std::string::npos) {
    expPart = s.substr(ep + 1);
    s = s.substr(0, ep);
    std::string ed = expPart;
    if (!ed.empty() && (ed[0] == '+' || ed[0] == '-')) ed.erase(0, 1);
    if (!allDigits(ed)) return false;
  }
  std::string intDigits, fracDigits;
  const auto comma = s.find(',');
  if (comma != std::string::npos) {
    if (s.find(',', comma + 1) != std::string::npos) return false;
    const std::string ip = s.substr(0, comma);
    fracDigits = s.substr(comma + 1);
    if (!fracDigits.empty() && !allDigits(fracDigits)) return false;
    if (!ip.empty() && !takeGroupedInteger(ip, '.', intDigits)) return false;
  } else {
    const auto firstDot = s.find('.');
    // Exactly one point is a decimal point even with three digits behind it: "1.234" is 1.234, not
    // 1234.
    if (firstDot != std::string::npos && s.find('.', firstDot + 1) == std::string::npos) {
      const std::string ip = s.substr(0, firstDot);
      fracDigits = s.substr(firstDot + 1);
      if (!ip.empty() && !allDigits(ip)) return false;
      if (!fracDigits.empty() && !allDigits(fracDigits)) return false;
      intDigits = ip;
    } else if (!takeGroupedInteger(s, '.', intDigits)) {
      return false;
    }
  }
  // Either side of the separator may be missing ("5," or ",5"), but not both.
  if (intDigits.empty() && fracDigits.empty()) return false;
  std::string norm = sign + (intDigits.empty() ? "0" : intDigits);
  if (!fracDigits.empty()) norm += "." + fracDigits;
  if (!expPart.empty()) norm += "e" + expPart;
  double v = 0;
  const auto res = std::from_chars(norm.data(), norm.data() + norm.size(), v);
  // Also refuses values outside the range of a double, such as "1e400", which from_chars reports
  // as an error.
  if (res.ec != std::errc() || res.ptr != norm.data() + norm.size()) return false;
  if (!std::isfinite(v)) return false;
  out = v;
  return true;
}

// Delphi's ScanBlanks / ScanNumber / ScanChar over a text position.
struct Scanner {
  // Held by reference, so the text must outlive the scanner.
  const std::string& s;
  std::size_t pos = 0;
  void blanks() {
    while (pos < s.size() && s[pos] == ' ') ++pos;
  }
  // Reads an unsigned number and reports its length as well, leading zeros included, since the
  // caller tells year 24 from year 0024 by it. The scan stops once the value reaches 1000, so it
  // cannot overflow; from "12345" it takes 1234 and leaves the 5 for the next check to refuse.
  bool number(int& n, int& len) {
    blanks();
    std::size_t i = pos;
    int v = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 1000) {
      v = v * 10 + (s[i] - '0');
      ++i;
    }
    if (i == pos) return false;
    len = static_cast<int>(i - pos);
    n = v;
    pos = i;
    return true;
  }
  bool ch(char c) {
    blanks();
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  bool word(const char* w) {
    blanks();
    if (startsWithNoCase(s, pos, w)) {
      pos += std::char_traits<char>::length(w);
      return true;
    }
    return false;
  }
  // Does not skip blanks, so call blanks() first when trailing ones are allowed.
  bool atEnd() const { return pos >= s.size(); }
};

}  // namespace

// -------------------------------------------------------------------------------------

std::string FormatFloat(const std::string& mask, double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  const auto sections = splitSections(mask);
  auto nonEmpty = [&](std::size_t k) { return k < sections.size() && !sections[k].empty(); };
  // FloatToStr takes over only when no section has text; with an empty first section the others
  // still apply.
  if (sections[0].empty() && !nonEmpty(1) && !nonEmpty(2)) return FloatToStr(value);

  const bool negative = value < 0;
  std::size_t section = 0;
  if (negative && nonEmpty(1))
    section = 1;
  else if (value == 0 && nonEmpty(2))
    section = 2;
  Layout l = scanSection(sections[section]);
  Decimal d = roundedFor(l, value);
  // Zero is judged again after rounding to the chosen section's places. Under "0.00;(0.00);nil"
  // both 0.004 and -0.004 lose their digits and print "nil".
  if (d.isZero() && section != 2 && nonEmpty(2)) {
    section = 2;
    l = scanSection(sections[2]);
    d = Decimal{};
  }
  // The negative section carries its own marks, such as parentheses, so a minus is added only for
  // the first section.
  const bool minus = negative && section == 0 && !d.isZero();
  return applyLayout(l, d, minus);
}

std::string FormatDateTime(const std::string& pattern, const DateTime& value) {
  DateTime v = value;
  // Substitutes a real date so that date tokens have day, month and year to print.
  if (v.date.isNull()) v.date = Date{1899, 12, 30};
  std::string out;
  appendFormat(out, pattern, v, 0);
  return out;
}

std::string FormatDateTime(const std::string& pattern, const Date& value) {
  // Has to come before the conversion, as the DateTime overload would replace the null date
  // instead of returning blank.
  if (value.isNull()) return {};
  return FormatDateTime(pattern, DateTime{value, Time{}});
}

std::string FormatDateTime(const std::string& pattern, const Time& value) {
  return FormatDateTime(pattern, DateTime{Date{}, value});
}

std::int64_t StrToInt64Def(const std::string& text, std::int64_t def) {
  std::int64_t v;
  return parseInt64(text, v) ? v : def;
}

int StrToIntDef(const std::string& text, int def) {
  std::int64_t v;
  // Parses in 64 bits and then checks the range, so a number too large for int gives the default
  // instead of a wrapped value.
  if (!parseInt64(text, v) || v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max())
    return def;
  return static_cast<int>(v);
}

std::int64_t StrToInt64(const std::string& text) {
  std::int64_t v;
  if (!parseInt64(text, v)) throw ConvertError("'" + text + "' não é um valor inteiro válido");
  return v;
}

int StrToInt(const std::string& text) {
  std::int64_t v;
  if (!parseInt64(text, v) || v < std::numeric_limits<int>::min() ||
      v > std::numeric_limits<int>::max())
    throw ConvertError("'" + text + "' não é um valor inteiro válido");
  return static_cast<int>(v);
}

double StrToFloatDef(const std::string& text, double def) {
  double v;
  return parseFloat(text, v) ? v : def;
}

double StrToFloat(const std::string& text) {
  double v;
  if (!parseFloat(text, v))
    throw ConvertError("'" + text + "' não é um valor de ponto flutuante válido");
  return v;
}

std::string FloatToStrBr(double value, int decimals) {
  // A negative count would mean "show all decimals" to fixedText.
  if (decimals < 0) decimals = 0;
  // Borrows the NAN and INF texts; the mask plays no part for such values.
  if (!std::isfinite(value)) return FormatFloat("0", value);
  Decimal d = toDecimal(value);
  roundToDecimals(d, decimals);
  return fixedText(d, decimals);
}

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  const Decimal d = toDecimal(value);
  if (d.isZero()) return "0";
  // Fixed notation while the integer digits fit in 15 and the value is >= 0.0001
  // (Delphi: exponent of the decimal form from -3 to the precision).
  if (d.exponent <= 15 && d.exponent >= -3) return fixedText(d, -1);
  std::string out = d.negative ? "-" : "";
  // Places the comma after the first digit, which is why the exponent is one less than the stored
  // one: 0.0000015 is "15" with exponent -5 and prints "1,5E-6".
  out += d.digits[0];
  if (d.digits.size() > 1) out += "," + d.digits.substr(1);
  out += "E" + std::to_string(d.exponent - 1);
  return out;
}

// Cuts the decimal digits and reads the result back, because scaling by a power of ten in binary
// can land just under the wanted digit.
double TruncFloat(double value, int decimals) {
  if (!std::isfinite(value)) return value;
  Decimal d = toDecimal(value);
  // 1.23456 to three places keeps 1 + 3 = 4 digits, "1234". A count of zero or less means no digit
  // survives, as for 0.004 to two places.
  const int keep = d.exponent + std::max(decimals, 0);
  if (keep <= 0) return 0.0;
  if (static_cast<std::size_t>(keep) < d.digits.size()) {
    d.digits.resize(static_cast<std::size_t>(keep));
    trimTrailingZeros(d);
  }
  if (d.isZero()) return 0.0;
  std::string text = (d.negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.exponent);
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

int YearOfTwoDigits(int twoDigitYear, int currentYear) {
  // First year of the window. For 2026 it is 1976, whose century gives 1900: 76 stays at 1976,
  // while 75 falls before the window and moves to 2075. Expects a value from 0 to 99.
  const int centuryBase = currentYear - 50;
  int year = twoDigitYear + centuryBase / 100 * 100;
  if (year < centuryBase) year += 100;
  return year;
}

std::optional<Date> TryStrToDate(const std::string& text, const Date& today) {
  Scanner sc{text};
  int n1, n2, n3, l1, l2, l3;
  if (!(sc.number(n1, l1) && sc.ch('/') && sc.number(n2, l2))) return std::nullopt;
  Date d;
  // An invalid `today` falls back to the actual current year.
  const int currentYear = today.isValid() ? today.year : Date::today().year;
  if (sc.ch('/')) {
    if (!sc.number(n3, l3)) return std::nullopt;
    d = Date{n3, n2, n1};
    // Decided by the digits typed, not by the value, so "0024" stays year 24.
    if (l3 <= 2) d.year = YearOfTwoDigits(d.year, currentYear);
  } else {
    d = Date{currentYear, n2, n1};
  }
  // Tolerates one slash after the year. After a day and month alone it finds nothing, since the
  // test above has just failed to match one.
  sc.ch('/');
  sc.blanks();
  if (!sc.atEnd() || !d.isValid()) return std::nullopt;
  return d;
}

Date StrToDate(const std::string& text, const Date& today) {
  auto d = TryStrToDate(text, today);
  if (!d) throw ConvertError("'" + text + "' não é uma data válida");
  return *d;
}

std::optional<Time> TryStrToTime(const std::string& text) {
  Scanner sc{text};
  // -1 means no marker yet. One found in front rules out the search behind, so "AM 3 PM" is
  // refused as leftover text.
  int baseHour = -1;
  if (sc.word("AM"))
    baseHour = 0;
  else if (sc.word("PM"))
    baseHour = 12;
  int hour, minute = 0, second = 0, msec = 0, len;
  if (!sc.number(hour, len)) return std::nullopt;
  if (sc.ch(':')) {
    if (!sc.number(minute, len)) return std::nullopt;
    if (sc.ch(':')) {
      if (!sc.number(second, len)) return std::nullopt;
      // The number after the comma is a count of milliseconds, not a decimal fraction: ",5" is 5
      // ms.
      if (sc.ch(',') && !sc.number(msec, len)) return std::nullopt;
    }
  }
  if (baseHour < 0) {
    if (sc.word("AM"))
      baseHour = 0;
    else if (sc.word("PM"))
      baseHour = 12;
  }
  if (baseHour >= 0) {
    // With a marker the hour must be 1 to 12. Twelve counts as 0 before the half-day is added, so
    // 12 AM is 0, 12 PM is 12 and 3 PM is 15.
    if (hour == 0 || hour > 12) return std::nullopt;
    if (hour == 12) hour = 0;
    hour += baseHour;
  }
  sc.blanks();
  if (!sc.atEnd()) return std::nullopt;
  Time t{hour, minute, second, msec};
  if (!t.isValid()) return std::nullopt;
  return t;
}

Time StrToTime(const std::string& text) {
  auto t = TryStrToTime(text);
  if (!t) throw ConvertError("'" + text + "' não é uma hora válida");
  return *t;
}

// Uses the Date overload, so a null date gives empty text.
std::string DateToStr(const Date& d) { return FormatDateTime(kShortDateFormat, d); }

std::string TimeToStr(const Time& t) { return FormatDateTime(kLongTimeFormat, t); }

}  // namespace rtl
