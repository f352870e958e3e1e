/*
 * Turns UTF-8 bytes into code points and back, and builds the case, accent, counting and cutting
 * functions on that pair. decodeAt reads one character and reports its length, at least 1, so the
 * loops that advance by it end on any input. mapChars runs this walk for the transforms, whose
 * callbacks write the result, mostly through append. A byte outside a valid sequence travels as a
 * marker code point that append turns back into the same byte. Trimming works on bytes alone, and
 * code page 1252 has its own table.
 */
#include "platform/rtl/text.h"

namespace rtl {
namespace {

// Markers fall in 0xDC80 to 0xDCFF, inside the surrogate block that decodeAt refuses in real
// sequences, so a marker cannot be confused with a decoded character.
constexpr char32_t kRawByteBase = 0xDC00;  // stray byte b reads as 0xDC00 + b

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes the character at s[i]; sets `len` to the bytes it used (at least 1).
char32_t decodeAt(const std::string& s, std::size_t i, std::size_t& len) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  len = 1;
  if (b0 < 0x80) return b0;
  std::size_t need = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // 0xC0 and 0xC1 are left out because they could only begin overlong forms. For "ç" (C3 A7) cp
  // starts as 3 and becomes 3 << 6 | 0x27 = 0xE7.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    return kRawByteBase + b0;
  }
  // On failure len is still 1, so only the lead byte becomes a marker and decoding resumes at the
  // next byte: "\xc3(" gives 0xDCC3 and then "(".
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) return kRawByteBase + b0;
    const auto b = static_cast<unsigned char>(s[i + k]);
    if (!isContinuation(b)) return kRawByteBase + b0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // The bytes ED A0 80 are well formed but give 0xD800, a surrogate, so they are refused here; min
  // catches overlong forms.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kRawByteBase + b0;
  len = need + 1;
  return cp;
}

void append(std::string& out, char32_t c) {
  // Must come before the surrogate test below, which would turn the marker into U+FFFD and lose
  // the byte.
  if (c >= kRawByteBase + 0x80 && c <= kRawByteBase + 0xFF) {
    out += static_cast<char>(c - kRawByteBase);
    return;
  }
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The callback gets the output string rather than returning a character, so one input character
// can become several, as "æ" does.
template <typename F>
std::string mapChars(const std::string& s, F f) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len;
    const char32_t c = decodeAt(s, i, len);
    f(out, c);
    i += len;
  }
  return out;
}

// Without the cast, a platform with signed char would see the bytes of accented letters as
// negative and trim them.
bool isTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Plain letters for U+00C0 .. U+00FF; nullptr keeps the character.
const char* const kPlain[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", nullptr, "O", "U", "U", "U", "U", "Y", nullptr, nullptr,
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", nullptr, "y",
};

}  // namespace

std::string TrimLeft(const std::string& s) {
  std::size_t b = 0;
  while (b < s.size() && isTrimmed(s[b])) ++b;
  return s.substr(b);
}

std::string TrimRight(const std::string& s) {
  std::size_t e = s.size();
  while (e > 0 && isTrimmed(s[e - 1])) --e;
  return s.substr(0, e);
}

std::string Trim(const std::string& s) { return TrimLeft(TrimRight(s)); }

char32_t UpperCaseChar(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  // 0xF7 (÷) lies inside the range but has no case; 0xD7 (×) is its counterpart in LowerCaseChar.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  if (c == 0xFF) return 0x178;  // ÿ -> Ÿ
  return c;
}

char32_t LowerCaseChar(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  if (c == 0x178) return 0xFF;
  return c;
}

std::string UpperCase(const std::string& s) {
  return mapChars(s, [](std::string& out, char32_t c) { append(out, UpperCaseChar(c)); });
}

std::string LowerCase(const std::string& s) {
  return mapChars(s, [](std::string& out, char32_t c) { append(out, LowerCaseChar(c)); });
}

std::string RemoveAccents(const std::string& s) {
  return mapChars(s, [](std::string& out, char32_t c) {
    // "ã" is 0xE3, so it takes entry 35, "a".
    if (c >= 0xC0 && c <= 0xFF && kPlain[c - 0xC0] != nullptr) {
      out += kPlain[c - 0xC0];
    } else {
      append(out, c);
    }
  });
}

std::size_t Utf8Length(const std::string& s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) {
    std::size_t len;
    decodeAt(s, i, len);
    i += len;
  }
  return n;
}

std::string Utf8Copy(const std::string& s, std::size_t index, std::size_t count) {
  if (index < 1) index = 1;
  std::size_t i = 0;
  std::size_t ch = 1;
  // ch is the number of the character that starts at byte i. For index 5 in "Coração" the loop
  // stops at i = 4, and a count of 3 then takes 5 bytes.
  while (i < s.size() && ch < index) {
    std::size_t len;
    decodeAt(s, i, len);
    i += len;
    ++ch;
  }
  const std::size_t begin = i;
  std::size_t taken = 0;
  while (i < s.size() && taken < count) {
    std::size_t len;
    decodeAt(s, i, len);
    i += len;
    ++taken;
  }
  return s.substr(begin, i - begin);
}

bool SameText(const std::string& a, const std::string& b) { return UpperCase(a) == UpperCase(b); }

namespace {
// The characters of bytes 0x80-0x9F (0: undefined); the other bytes are Latin-1.
constexpr char32_t kCp1252Alto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
}  // namespace

char32_t Cp1252ToUnicode(unsigned char b) { return b >= 0x80 && b <= 0x9F ? kCp1252Alto[b - 0x80] : b; }

int UnicodeToCp1252(char32_t c) {
  // In these ranges the byte equals the code point. The controls 0x80 to 0x9F go on to the table,
  // match nothing there and give -1.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kCp1252Alto[i] != 0 && kCp1252Alto[i] == c) return 0x80 + i;
  return -1;
}

std::u32string Utf8ToU32(const std::string& s) {
  std::u32string out;
  // Enough for any input, since a character uses at least one byte.
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::size_t len;
    out += decodeAt(s, i, len);
    i += len;
  }
  return out;
}

std::string U32ToUtf8(const std::u32string& s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) append(out, c);
  return out;
}

std::string U32ToUtf8(char32_t c) {
  std::string out;
  append(out, c);
  return out;
}

}  // namespace rtl
