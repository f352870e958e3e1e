/*
 * Builds and reads fixed-width text fields: it cuts and pads by character, converts integers and
 * dates, and moves text between UTF-8 and Windows-1252. The cutting and padding functions take
 * UTF-8 and count positions and widths in characters, not bytes. Pure ASCII text is found by a
 * SoASCII scan and handled bytewise; other text goes through sequencia, which measures a sequence,
 * or through decode and encode. decode and sequencia must agree on where a character ends, or
 * lengths and cuts would stop matching. Apart from a current year cached per thread, nothing is
 * kept between calls.
 */
#include "boleto/RUDaBoletoUtil.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace boleto {

// --- UTF-8 code points ------------------------------------------------------------

bool SoASCII(const char* p, std::size_t n) {
  // ORs four words together so that one test of the top bits covers 32 bytes; the 8-byte and
  // single-byte loops finish the tail. memcpy makes the loads valid at any alignment. Empty input
  // returns true.
  std::size_t i = 0;
  for (; i + 32 <= n; i += 32) {
    std::uint64_t w[4];
    std::memcpy(w, p + i, 32);
    if ((w[0] | w[1] | w[2] | w[3]) & 0x8080808080808080ULL) return false;
  }
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & 0x8080808080808080ULL) return false;
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
  return true;
}

namespace {
// Turns UTF-8 into one code point per character and never fails. Reserving s.size() is enough
// because a character takes at least one byte.
std::vector<char32_t> decode(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 110 means 2, 1110 means 3, 11110 means 4. A
    // continuation byte in lead position gives 0.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {  // stray byte: keep it as its Latin-1 character
      out.push_back(c);
      ++i;
      continue;
    }
    // The shift leaves just the payload bits of the lead byte: 0x1F for n = 2, 0x0F for 3, 0x07
    // for 4. For C3 A7 that is 3, then (3 << 6) | 0x27 = 0xE7.
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    bool ok = true;
    for (int k = 1; k < n; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Only the lead byte is consumed here, so the bytes after it are examined again and may start
    // a valid sequence of their own.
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

// Appends the shortest UTF-8 form, the inverse of decode: 0xE7 becomes C3 A7.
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

// Takes a zero-based, half-open range and stops at the end of cps, so a `to` beyond it is
// harmless.
std::string encodeAll(const std::vector<char32_t>& cps, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = from; i < to && i < cps.size(); ++i) encode(cps[i], out);
  return out;
}

// True when bytes [0, n) hold no byte above 0x7F.
bool asciiAte(std::string_view s, std::size_t n) { return SoASCII(s.data(), std::min(n, s.size())); }

bool isAscii(std::string_view s) { return SoASCII(s.data(), s.size()); }

// Length of the well-formed UTF-8 sequence at byte i, or 0 for a stray byte (which the
// decoder keeps as its Latin-1 character).
std::size_t sequencia(std::string_view s, std::size_t i) {
  auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  std::size_t n = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  // A sequence cut off by the end of the text counts as stray, the same rule decode applies.
  if (n == 0 || i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

// Base letters of U+00C0..U+00FF.
constexpr char kBase[64 + 1] =
    "AAAAAAACEEEEIIII"   // C0-CF
    "DNOOOOOx0UUUUYbB"   // D0-DF
    "aaaaaaaceeeeiiii"   // E0-EF
    "onooooo/0uuuuyby";  // F0-FF

}  // namespace

// Counts characters without decoding. A stray byte has length 0 in sequencia, so the max with 1
// counts it as one character and keeps the loop moving.
std::size_t Len(std::string_view s) {
  if (isAscii(s)) return s.size();
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) i += std::max<std::size_t>(sequencia(s, i), 1);
  return n;
}

// Only the characters up to the end of the field are looked at: a field of a long line
// costs its position, not the line.
std::string Copy(std::string_view s, std::size_t pos, std::size_t count) {
  // Positions start at 1, and 0 is taken as 1; without this, pos - 1 would wrap around.
  if (pos == 0) pos = 1;
  // Byte offset where the field would end if each character were one byte. Testing count first
  // keeps a huge count, such as npos, from overflowing the sum.
  const std::size_t fim = count > s.size() ? s.size() : std::min(s.size(), pos - 1 + count);
  // With only ASCII up to fim, characters and bytes coincide there, whatever follows later. The
  // size check must precede substr, which throws when the start lies beyond the end.
  if (asciiAte(s, fim)) {
    if (pos > s.size()) return {};
    return std::string(s.substr(pos - 1, count));
  }
  // Walk to the field by characters; well-formed text is cut as it stands, text with
  // stray bytes goes through the decoder (each stray byte is a Latin-1 character).
  std::size_t i = 0, k = 1;
  // Goes false at the first stray byte, whether before or inside the field.
  bool limpo = true;
  for (; i < s.size() && k < pos; ++k) {
    const std::size_t n = sequencia(s, i);
    limpo = limpo && n > 0;
    i += std::max<std::size_t>(n, 1);
  }
  // The text has fewer than pos characters, so the field is empty.
  if (i >= s.size()) return {};
  const std::size_t inicio = i;
  for (std::size_t c = 0; i < s.size() && c < count; ++c) {
    const std::size_t n = sequencia(s, i);
    limpo = limpo && n > 0;
    i += std::max<std::size_t>(n, 1);
  }
  if (limpo) return std::string(s.substr(inicio, i - inicio));
  // Decoding and encoding again gives a stray byte its proper UTF-8 form: a lone E7 comes out as
  // C3 A7, so the result can be longer in bytes than the source.
  auto cps = decode(s);
  if (pos > cps.size()) return {};
  return encodeAll(cps, pos - 1, pos - 1 + std::min(count, cps.size() - (pos - 1)));
}

// The result has exactly n characters. Text that is too long keeps its first n, not its last:
// "12345" in 3 gives "123". Use Right to keep the end.
std::string PadLeft(const std::string& s, std::size_t n, char c) {
  const bool ascii = isAscii(s);
  const std::size_t len = ascii ? s.size() : Len(s);
  if (len >= n) return ascii ? s.substr(0, n) : Copy(s, 1, n);
  std::string r;
  // The reserve is in bytes: n - len fill bytes plus the bytes of s, which exceed len when s has
  // accents.
  r.reserve(n - len + s.size());
  r.append(n - len, c);
  r += s;
  return r;
}

// Same width and cutting rules as PadLeft, with the fill after the text.
std::string PadRight(const std::string& s, std::size_t n, char c) {
  const bool ascii = isAscii(s);
  const std::size_t len = ascii ? s.size() : Len(s);
  if (len >= n) return ascii ? s.substr(0, n) : Copy(s, 1, n);
  std::string r;
  r.reserve(n - len + s.size());
  r += s;
  r.append(n - len, c);
  return r;
}

// Gives the same text as appending PadLeft(s, n, c), but ASCII input is written straight into out
// without a temporary string. A change to the rules of one must be made in the other.
void AcrescentarPadLeft(std::string& out, const std::string& s, std::size_t n, char c) {
  if (!isAscii(s)) {
    out += PadLeft(s, n, c);
    return;
  }
  if (s.size() >= n) {
    out.append(s, 0, n);
    return;
  }
  out.append(n - s.size(), c);
  out += s;
}

// The appending twin of PadRight, and bound to the same result.
void AcrescentarPadRight(std::string& out, const std::string& s, std::size_t n, char c) {
  if (!isAscii(s)) {
    out += PadRight(s, n, c);
    return;
  }
  if (s.size() >= n) {
    out.append(s, 0, n);
    return;
  }
  out += s;
  out.append(n - s.size(), c);
}

// Turns the count from the end into a 1-based start for Copy: "12345" with n = 3 starts at 5 - 3 +
// 1 = 3 and gives "345".
std::string Right(const std::string& s, std::size_t n) {
  std::size_t len = Len(s);
  if (len <= n) return s;
  return Copy(s, len - n + 1, n);
}

// Decodes once so that a caller can cut many fields by index with Texto, instead of walking the
// text again for each Copy.
std::u32string Caracteres(const std::string& s) {
  const std::vector<char32_t> cps = decode(s);
  return std::u32string(cps.begin(), cps.end());
}

// `de` is zero-based, unlike the position in Copy. Comparing i - de with n avoids the overflow
// that de + n could have when n is huge.
std::string Texto(const std::u32string& cs, std::size_t de, std::size_t n) {
  std::string out;
  for (std::size_t i = de; i < cs.size() && i - de < n; ++i) encode(cs[i], out);
  return out;
}

std::string Digits(std::string_view s) {
  // Sized for the case where every byte is a digit, then shrunk to the n bytes written.
  std::string out(s.size(), '\0');
  std::size_t n = 0;
  for (char c : s)
    if (c >= '0' && c <= '9') out[n++] = c;
  out.resize(n);
  return out;
}

std::string Trim(std::string_view s) {
  // Strips control characters as well as spaces. The unsigned cast matters: with a signed char,
  // bytes from 0x80 up would be negative and accented letters at the ends would be eaten.
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string TrimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(0, e));
}

// Changes s in place and returns whether it was entirely ASCII. Non-ASCII bytes stay as they are,
// so accented letters keep their case; UpperCase handles those.
bool MaiusculasASCIIEm(std::string& s) {
  // Eight bytes at a time where they are all ASCII: the bytes from 'a' to 'z' lose their
  // 0x20 bit. A word with a byte above 0x7F goes byte by byte (the sums would carry).
  char* p = s.data();
  std::size_t i = 0;
  bool ascii = true;
  const std::uint64_t altos = 0x8080808080808080ULL, uns = 0x0101010101010101ULL;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    if (w & altos) {
      ascii = false;
      for (std::size_t k = i; k < i + 8; ++k)
        if (p[k] >= 'a' && p[k] <= 'z') p[k] = static_cast<char>(p[k] - 32);
      continue;
    }
    // The constants are 0x1F and 5 in each byte: 'a' + 0x1F = 0x80 and 'z' + 5 = 0x7F, while the
    // next character gives 0x80. The largest ASCII byte gives 0x7F + 0x1F = 0x9E, so no sum
    // carries into its neighbour.
    const std::uint64_t desdeA = w + (0x80 - 'a') * uns;     // high bit: byte >= 'a'
    const std::uint64_t depoisZ = w + (0x80 - 'z' - 1) * uns;  // high bit: byte > 'z'
    const std::uint64_t minusculas = desdeA & ~depoisZ & altos;
    // Each marked byte holds 0x80, and shifted right by 2 that is 0x20, the bit that separates 'a'
    // from 'A'.
    w ^= minusculas >> 2;
    std::memcpy(p + i, &w, 8);
  }
  for (; i < s.size(); ++i) {
    if (static_cast<unsigned char>(p[i]) >= 0x80) ascii = false;
    if (p[i] >= 'a' && p[i] <= 'z') p[i] = static_cast<char>(p[i] - 32);
  }
  return ascii;
}

std::string UpperCase(const std::string& s) {
  if (isAscii(s)) {
    std::string out = s;
    MaiusculasASCIIEm(out);
    return out;
  }
  std::string out;
  for (char32_t cp : decode(s)) {
    // Latin-1 capitals lie 0x20 below their small letters. 0xF7 is the division sign and has no
    // capital. 0xFF needs its own case because its capital is U+0178, outside Latin-1; subtracting
    // would give 0xDF, a different letter.
    if (cp >= 'a' && cp <= 'z') cp -= 32;
    else if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) cp -= 0x20;
    else if (cp == 0xFF) cp = 0x178;
    encode(cp, out);
  }
  return out;
}

// Replaces one character by one, so the character count is unchanged though the byte count may
// shrink. Code points above 0xFF pass through as they are.
std::string RemoveAccents(const std::string& s) {
  if (isAscii(s)) return s;
  std::string out;
  for (char32_t cp : decode(s)) {
    if (cp >= 0xC0 && cp <= 0xFF) out += kBase[cp - 0xC0];
    else encode(cp, out);
  }
  return out;
}

// Ignores case for accented Latin-1 letters too, but not the accents themselves: é equals É and
// differs from e.
bool SameText(const std::string& a, const std::string& b) { return UpperCase(a) == UpperCase(b); }

namespace {
// The decimal digits of a non-negative v zero-filled on the left to n, right-aligned in
// `buf`; returns where they start. A number longer than n leaves all its digits (the
// caller takes the first n).
std::size_t digitosZerados(std::int64_t v, std::size_t n, char (&buf)[32]) {
  // n must not exceed 32, or the start computed below would wrap. The do loop makes 0 yield one
  // digit.
  std::size_t k = sizeof buf;
  do {
    buf[--k] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  const std::size_t inicio = sizeof buf - n;
  while (k > inicio) buf[--k] = '0';
  return k;
}
}  // namespace

std::string IntZero(std::int64_t v, std::size_t n) {
  // The digit routine takes neither negative values nor widths beyond its 32-byte buffer, so those
  // are padded as text.
  if (v < 0 || n > 32) return PadLeft(std::to_string(v), n, '0');
  char buf[32];
  const std::size_t k = digitosZerados(v, n, buf);
  return std::string(buf + k, n);  // a longer number keeps its first n digits
}

void AcrescentarIntZero(std::string& out, std::int64_t v, std::size_t n) {
  if (v < 0 || n > 32) {
    out += IntZero(v, n);
    return;
  }
  if (n == 0) return;
  // Written in place: zeros, then the digits from the right; a number of more than n
  // digits keeps its first n.
  std::size_t digitos = 1;
  for (std::int64_t r = v / 10; r > 0; r /= 10) ++digitos;
  // Drops digits from the right until n remain: 12345 with n = 3 becomes 123, matching IntZero.
  for (; digitos > n; --digitos) v /= 10;
  const std::size_t antes = out.size();
  out.resize(antes + n, '0');
  char* p = out.data() + antes + n;
  // Runs at least once so that 0 writes its digit; the test on p keeps the writes inside the n new
  // bytes.
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0 && p > out.data() + antes);
}

namespace {
// A trimmed whole number of at most 18 digits with an optional sign, read in place.
bool lerInteiro(std::string_view s, std::int64_t& v) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  if (b == e) return false;
  const bool negativo = s[b] == '-';
  if (s[b] == '-' || s[b] == '+') ++b;
  // Rejects a sign on its own. The limit of 18 digits, leading zeros included, keeps n below
  // 10^18, so the accumulation cannot overflow 64 bits.
  if (b == e || e - b > 18) return false;
  std::int64_t n = 0;
  for (std::size_t i = b; i < e; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    n = n * 10 + (s[i] - '0');
  }
  // v is assigned only on success; the callers read it only when the result is true.
  v = negativo ? -n : n;
  return true;
}
}  // namespace

bool IsInteger(std::string_view s) {
  std::int64_t v;
  return lerInteiro(s, v);
}

// Blank text, stray characters and numbers of more than 18 digits all give def.
std::int64_t StrToIntDef(std::string_view s, std::int64_t def) {
  std::int64_t v;
  return lerInteiro(s, v) ? v : def;
}

std::int64_t StrToInt(const std::string& s) {
  std::int64_t v;
  if (!lerInteiro(s, v)) throw ERUDaBoletoException("'" + s + "' is not a valid integer value");
  return v;
}

// Accepts LF, CR and CRLF, even mixed in one text. A break at the very end adds no empty last
// line, but a blank line in the middle is kept: "a\r\n\r\nb" gives "a", "" and "b". Empty text
// gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    const char* p = text.data() + i;
    const std::size_t resto = text.size() - i;
    const void* lf = std::memchr(p, '\n', resto);
    // The CR search stops at the LF found above, so whichever break comes first ends the line.
    const void* cr = std::memchr(p, '\r', lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - p) : resto);
    const char* q = static_cast<const char*>(cr ? cr : lf);
    const std::size_t fim = q ? static_cast<std::size_t>(q - text.data()) : text.size();
    if (fim == text.size()) {
      lines.emplace_back(text, i, std::string::npos);
      break;
    }
    lines.emplace_back(text, i, fim - i);
    // A CR followed directly by LF is skipped as one break; otherwise CRLF would produce an extra
    // empty line.
    i = fim + (text[fim] == '\r' && fim + 1 < text.size() && text[fim + 1] == '\n' ? 2 : 1);
  }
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
// Mirrors DaySerial: 0 stands for the null date in both directions.
rtl::Date FromDaySerial(std::int64_t serial) {
  return serial == 0 ? rtl::Date{} : rtl::Date::fromSerial(serial);
}

namespace {
// The last `n` decimal digits of a non-negative v, zero-filled.
void digitos(int v, int n, std::string& out) {
  if (v < 0) {  // not a calendar value: written as printf would
    char neg[16];
    std::snprintf(neg, sizeof neg, "%0*d", n, v);
    out += neg;
    return;
  }
  // Holds four digits, so n may be at most 4; FormatDateTime passes 4 and 2.
  char buf[4];
  for (int k = n - 1; k >= 0; --k) {
    buf[k] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  out.append(buf, static_cast<std::size_t>(n));
}
}  // namespace

std::string FormatDateTime(const rtl::DateTime& dt, const std::string& mask) {
  // A null date is printed as 30/12/1899, the day zero of Delphi dates, so "ddmmyyyy" gives
  // "30121899" rather than blanks.
  rtl::Date d = dt.date.isNull() ? rtl::Date{1899, 12, 30} : dt.date;
  std::string out;
  out.reserve(mask.size());
  const std::size_t n = mask.size();
  for (std::size_t i = 0; i < n;) {
    const char c = mask[i];
    // A field needs its letter doubled; a single letter is copied as literal text. Months are "mm"
    // and minutes "nn".
    const bool par = i + 1 < n && mask[i + 1] == c;
    // Must be tested before the two-letter case, or "yyyy" would print the two-digit year twice.
    if (c == 'y' && par && i + 3 < n && mask[i + 2] == 'y' && mask[i + 3] == 'y') {
      digitos(d.year % 10000, 4, out);
      i += 4;
      continue;
    }
    int v = 0;
    bool campo = par;
    if (par) {
      switch (c) {
        case 'y': v = d.year % 100; break;
        case 'd': v = d.day; break;
        case 'm': v = d.month; break;
        case 'h': v = dt.time.hour; break;
        case 'n': v = dt.time.minute; break;
        case 's': v = dt.time.second; break;
        default: campo = false; break;
      }
    }
    if (!campo) {
      out += c;
      ++i;
      continue;
    }
    digitos(v, 2, out);
    i += 2;
  }
  return out;
}

// Gives the output width without formatting, so it must split the mask just as FormatDateTime
// does. "dd/mm/yyyy" counts 2 + 1 + 2 + 1 + 4 = 10.
std::size_t LarguraMascaraData(const std::string& mask) {
  std::size_t largura = 0;
  for (std::size_t i = 0; i < mask.size();) {
    const char c = mask[i];
    if (c == 'y' && mask.compare(i, 4, "yyyy") == 0) {
      largura += 4;
      i += 4;
    } else if (i + 1 < mask.size() && mask[i + 1] == c &&
               (c == 'y' || c == 'd' || c == 'm' || c == 'h' || c == 'n' || c == 's')) {
      largura += 2;
      i += 2;
    } else {
      ++largura;
      ++i;
    }
  }
  return largura;
}

std::string FormatDate(const rtl::Date& d, const std::string& mask) {
  // The two masks of nearly every CNAB date field, written directly.
  const bool ddmmyy = mask.size() == 6 && mask.compare("ddmmyy") == 0;
  // Null dates and negative parts are left to FormatDateTime, which has rules for them; the digit
  // arithmetic below needs non-negative values.
  if ((ddmmyy || (mask.size() == 8 && mask.compare("ddmmyyyy") == 0)) && !d.isNull() && d.year >= 0 && d.day >= 0 &&
      d.month >= 0) {
    char r[8];
    r[0] = static_cast<char>('0' + d.day / 10 % 10);
    r[1] = static_cast<char>('0' + d.day % 10);
    r[2] = static_cast<char>('0' + d.month / 10 % 10);
    r[3] = static_cast<char>('0' + d.month % 10);
    const int ano = ddmmyy ? d.year % 100 : d.year % 10000;
    if (ddmmyy) {
      r[4] = static_cast<char>('0' + ano / 10);
      r[5] = static_cast<char>('0' + ano % 10);
    } else {
      r[4] = static_cast<char>('0' + ano / 1000);
      r[5] = static_cast<char>('0' + ano / 100 % 10);
      r[6] = static_cast<char>('0' + ano / 10 % 10);
      r[7] = static_cast<char>('0' + ano % 10);
    }
    return std::string(r, ddmmyy ? 6 : 8);
  }
  return FormatDateTime(rtl::DateTime{d, {}}, mask);
}

namespace {
// Turns an impossible date into the null date, so the parsers report failure by a null result and
// do not throw.
rtl::Date makeDate(std::int64_t y, std::int64_t m, std::int64_t d) {
  rtl::Date r{static_cast<int>(y), static_cast<int>(m), static_cast<int>(d)};
  return r.isValid() ? r : rtl::Date{};
}
bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}
}  // namespace

namespace {
// Does no checking: the callers must first confirm the length and that all characters are digits.
int numero(std::string_view s, std::size_t pos, std::size_t n) {
  int v = 0;
  for (std::size_t i = pos; i < pos + n; ++i) v = v * 10 + (s[i] - '0');
  return v;
}

// The current year, read from the clock at most once a minute (a return file parses a
// date per field).
int anoAtual() {
  using Relogio = std::chrono::steady_clock;
  // thread_local gives each thread its own copy, so no lock is needed. Year 0 means not read yet.
  // After a turn of the year, the old value can last up to a minute.
  thread_local int ano = 0;
  thread_local Relogio::time_point lido;
  const auto agora = Relogio::now();
  if (ano == 0 || agora - lido > std::chrono::minutes(1)) {
    ano = rtl::Date::today().year;
    lido = agora;
  }
  return ano;
}
}  // namespace

rtl::Date ParseDDMMYY(std::string_view s) {
  // Checked here as well as in the overload so that blank or malformed fields return before the
  // clock is read.
  if (s.size() != 6 || !allDigits(s)) return {};
  return ParseDDMMYY(s, anoAtual());
}

rtl::Date ParseDDMMYY(std::string_view s, int anoCorrente) {
  if (s.size() != 6 || !allDigits(s)) return {};
  // For "150324" the pieces are year 24, month 3 and day 15; the century is chosen relative to
  // anoCorrente.
  return makeDate(rtl::YearOfTwoDigits(numero(s, 4, 2), anoCorrente), numero(s, 2, 2), numero(s, 0, 2));
}

rtl::Date ParseDDMMYYYY(std::string_view s) {
  if (s.size() != 8 || !allDigits(s)) return {};
  return makeDate(numero(s, 4, 4), numero(s, 2, 2), numero(s, 0, 2));
}

// Positive when b is the later date; a null date counts as serial 0.
std::int64_t DaysBetween(const rtl::Date& a, const rtl::Date& b) { return DaySerial(b) - DaySerial(a); }

// ISO weekdays run from Monday = 1, so 6 and 7 are Saturday and Sunday. A null date is not a
// weekend.
bool IsWeekend(const rtl::Date& d) { return !d.isNull() && d.isoDayOfWeek() >= 6; }

// --- encoding ----------------------------------------------------------------------

std::string Utf8ToAnsi(const std::string& s) {
  if (isAscii(s)) return s;
  std::string out;
  AcrescentarAnsi(out, s);
  return out;
}

// Writes one byte per character, so a field padded by character count keeps that width in bytes. A
// character with no Windows-1252 byte becomes '?', which preserves the width.
void AcrescentarAnsi(std::string& out, const std::string& s) {
  if (isAscii(s)) {
    out += s;
    return;
  }
  for (char32_t cp : decode(s)) {
    const int byte = rtl::UnicodeToCp1252(cp);
    out += byte < 0 ? '?' : static_cast<char>(byte);
  }
}

std::string AnsiToUtf8(const std::string& s) {
  if (isAscii(s)) return s;
  std::string out;
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    const char32_t cp = rtl::Cp1252ToUnicode(c);
    // A byte for which the conversion gives 0 is written as '?'.
    encode(cp ? cp : U'?', out);
  }
  return out;
}

std::string AnsiToPlainAscii(const std::string& s) {
  std::string out = s;
  ReduzirAoASCII(out.data(), out.size());
  return out;
}

// Expects single-byte ANSI text, not UTF-8: the two bytes C3 A7 would become "A" and a space. Each
// byte is replaced in place by exactly one byte, so column positions hold.
void ReduzirAoASCII(char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    // Bytes from 0xC0 up take their base letter from kBase. Of the rest, printable ASCII,
    // backspace, LF and CR survive, and anything else becomes a space.
    const auto c = static_cast<unsigned char>(p[i]);
    if (c >= 0xC0) p[i] = kBase[c - 0xC0];
    else if (!((c >= 32 && c <= 126) || c == 8 || c == 10 || c == 13)) p[i] = ' ';
  }
}

}  // namespace boleto
