/*
 * Works on text at two levels. Trimming, case, digit and search routines go byte by byte and touch
 * only ASCII, which leaves multi-byte UTF-8 characters whole. The conversions go through
 * decodeUtf8, handle one code point at a time and write the result with appendUtf8 or as plain
 * ASCII. Undecodable bytes travel as U+FFFD, and each conversion decides what replaces them.
 */
#include "fiscal/util/TextoFiscal.h"

#include <algorithm>
#include <cstring>

#include <charconv>
#include <vector>

#include "platform/rtl/text.h"

namespace fiscal {
namespace {

// Control characters count as blanks too. The parameter is unsigned so that UTF-8 bytes from 0x80
// up are not taken for negative values and trimmed.
bool isBlank(unsigned char c) { return c <= ' '; }

// Writes one to four bytes depending on the size of the code point. For U+00E3 the lead byte is
// 0xC0 | 3 = 0xC3 and the next is 0x80 | 0x23 = 0xA3.
void appendUtf8(std::string& out, char32_t cp) {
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

// Decodes the code points of a UTF-8 text; an invalid byte gives U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view s) {
  std::vector<char32_t> cps;
  for (std::size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many continuation bytes follow. A continuation byte on its own, or a
    // lead of 0xF8 and above, gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
      cps.push_back(0xFFFD);
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes.
    char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      // Covers both a sequence cut off by the end of the text and one interrupted by another
      // character.
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (!ok) {
      cps.push_back(0xFFFD);
      // Moves on by a single byte, so a valid character right after a broken sequence is still
      // decoded.
      ++i;
      continue;
    }
    cps.push_back(cp);
    i += extra + 1;
  }
  return cps;
}

bool representavelCp1252(char32_t cp) { return rtl::UnicodeToCp1252(cp) >= 0; }

// Plain letter of an accented Latin-1 letter, 0 when it is not one.
char letraSemAcento(char32_t cp) {
  // Runs in parallel with `planas`: a letter and its replacement share the same index, so an
  // addition has to go at the same place in both.
  static const char32_t acentuadas[] = U"ÀÁÂÃÄÅàáâãäåÈÉÊËèéêëÌÍÎÏìíîïÒÓÔÕÖòóôõöÙÚÛÜùúûüÇçÑñÝýÿ";
  static const char planas[] = "AAAAAAaaaaaaEEEEeeeeIIIIiiiiOOOOOoooooUUUUuuuuCcNnYyy";
  for (std::size_t i = 0; acentuadas[i] != 0; ++i)
    if (acentuadas[i] == cp) return planas[i];
  return 0;
}

}  // namespace

std::string TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && isBlank(static_cast<unsigned char>(s[i]))) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && isBlank(static_cast<unsigned char>(s[n - 1]))) --n;
  return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) {
  // Both ends stop against each other, so a text of blanks alone ends with i == n and gives an
  // empty result.
  std::size_t i = 0, n = s.size();
  while (i < n && isBlank(static_cast<unsigned char>(s[i]))) ++i;
  while (n > i && isBlank(static_cast<unsigned char>(s[n - 1]))) --n;
  return std::string(s.substr(i, n - i));
}

std::string UpperAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

std::string LowerAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

bool SameTextAscii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Folds only a to z. Accented letters are compared byte by byte, so "É" and "é" are different
  // here.
  auto maiuscula = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (maiuscula(a[i]) != maiuscula(b[i])) return false;
  return true;
}

std::string SomenteNumeros(std::string_view s) {
  std::string r;
  for (char c : s)
    if (c >= '0' && c <= '9') r += c;
  return r;
}

bool SoDigitos(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string PreencherEsquerda(std::string_view s, std::size_t width, char c) {
  if (s.size() >= width) return std::string(s);
  return std::string(width - s.size(), c) + std::string(s);
}

std::size_t UltimaPosicao(std::string_view s, std::string_view padrao, std::size_t ate) {
  if (padrao.size() > s.size()) return std::string_view::npos;
  // The last start at which the pattern still fits. Searching "ab" in "abcabx" starts at 4, finds
  // an "a" at 3 and matches there.
  std::size_t p = std::min(ate, s.size() - padrao.size());
  // Answers as rfind does for an empty pattern, and keeps front() below from being called on one.
  if (padrao.empty()) return p;
  const char primeiro = padrao.front();
  for (;;) {
#ifdef __GLIBC__
    // The length p + 1 makes offset p itself part of the search.
    const void* achado = memrchr(s.data(), primeiro, p + 1);
    if (!achado) return std::string_view::npos;
    p = static_cast<std::size_t>(static_cast<const char*>(achado) - s.data());
#else
    while (s[p] != primeiro) {
      if (p == 0) return std::string_view::npos;
      --p;
    }
#endif
    if (s.compare(p, padrao.size(), padrao) == 0) return p;
    // Tested before the decrement, since p is unsigned and would wrap around.
    if (p == 0) return std::string_view::npos;
    --p;
  }
}

std::string SubstituirTodos(std::string s, std::string_view from, std::string_view to) {
  // An empty `from` is found at every position, so the loop below would not end.
  if (from.empty()) return s;
  std::size_t pos = 0;
  while ((pos = s.find(from, pos)) != std::string::npos) {
    s.replace(pos, from.size(), to);
    // Continues after the inserted text. Replacing "a" by "aa" would otherwise keep finding its
    // own output.
    pos += to.size();
  }
  return s;
}

std::optional<std::int64_t> LerInteiro(std::string_view s) {
  if (s.empty()) return std::nullopt;
  // std::from_chars accepts a minus sign but not a plus, so the plus is skipped by hand.
  std::size_t start = (s[0] == '+') ? 1 : 0;
  std::int64_t v = 0;
  auto r = std::from_chars(s.data() + start, s.data() + s.size(), v);
  // Stopping before the end means other characters follow the number. Overflow and a lone "+"
  // arrive here as error codes.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::string PassarPelaPaginaDeCodigo(std::string_view utf8) {
  std::string out;
  for (char32_t cp : decodeUtf8(utf8)) {
    if (representavelCp1252(cp))
      appendUtf8(out, cp);
    else
      out += '?';
  }
  return out;
}

std::string ByteCp1252ParaUtf8(unsigned char b) {
  std::string out;
  const char32_t cp = rtl::Cp1252ToUnicode(b);
  // A zero for a byte other than zero marks an undefined position, while byte 0 itself is a real
  // NUL and passes through.
  if (cp == 0 && b != 0) return "?";
  appendUtf8(out, cp);
  return out;
}

std::string Utf16ParaUtf8(std::string_view bytes, bool bigEndian) {
  std::string out;
  // Reads the two bytes at `i` and `i + 1`; the callers below check that both exist.
  auto unidade = [&](std::size_t i) -> char32_t {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return bigEndian ? (a << 8 | b) : (b << 8 | a);
  };
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t u = unidade(i);
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const char32_t baixa = unidade(i + 2);
      if (baixa >= 0xDC00 && baixa <= 0xDFFF) {
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (baixa - 0xDC00));
        // Skips the second half of the pair; the loop's own step covers the first.
        i += 2;
        continue;
      }
    }
    // A high surrogate without its partner costs one "?" only, and the unit after it is read again
    // on its own.
    if (u >= 0xD800 && u <= 0xDFFF)
      out += '?';
    else
      appendUtf8(out, u);
  }
  if (i < bytes.size()) out += '?';
  return out;
}

std::string RetirarAcentosFiscal(std::string_view utf8) {
  std::string out;
  for (char32_t cp : decodeUtf8(utf8)) {
    // A tab is not in the list and becomes a blank like other control characters.
    if (cp == 8 || cp == 10 || cp == 13 || (cp >= 32 && cp < 127)) {
      out += static_cast<char>(cp);
    } else if (char plana = letraSemAcento(cp)) {
      out += plana;
    } else {
      // One blank for each code point, not for each byte, so the result can be shorter in bytes
      // than the input.
      out += ' ';
    }
  }
  return out;
}

bool NaoContemCaractere(std::string_view texto, std::string_view c) {
  const auto alvo = decodeUtf8(c);
  // When `c` is not exactly one character, nothing can equal it and a text that is not empty gives
  // false.
  for (char32_t cp : decodeUtf8(texto))
    if (alvo.size() != 1 || cp != alvo[0]) return false;
  return true;
}

std::string EscaparTextoXML(std::string_view valor) {
  std::string r;
  r.reserve(valor.size());
  for (char c : valor) {
    // A single pass over the input, so the "&" of an entity just written is not escaped again.
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&#39;"; break;
      default: r += c;
    }
  }
  return r;
}

}  // namespace fiscal
