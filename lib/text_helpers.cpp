/*
 * Pads, filters, escapes and re-cases UTF-8 text, with private helpers that several public
 * functions call with fixed arguments. Filters that look only for ASCII characters work byte by
 * byte, while word capitalising and accent removal decode to UTF-32, so that one index is one
 * character, and encode the result again. No changing state is kept, so calls may come in any
 * order.
 */
#include "lib/text_helpers.h"

#include <algorithm>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace lib {
namespace {

std::string withoutChars(const std::string& texto, const char* chars) {
  // Every removed character is ASCII, so removing bytes never splits a UTF-8 sequence.
  std::string out;
  out.reserve(texto.size());
  // The explicit length leaves the terminating NUL out of the set, so a zero byte in the text is
  // kept.
  for (char c : texto)
    if (std::char_traits<char>::find(chars, std::char_traits<char>::length(chars), c) == nullptr)
      out += c;
  return out;
}

std::string padTo(const std::string& texto, int largura, char fill, bool front) {
  const auto len = rtl::Utf8Length(texto);
  // Both tests guard the unsigned arithmetic below: a negative width would turn into a huge size,
  // and a longer text would make the subtraction wrap.
  if (largura <= 0 || len >= static_cast<std::size_t>(largura)) return texto;
  const std::string pad(static_cast<std::size_t>(largura) - len, fill);
  return front ? pad + texto : texto + pad;
}

char32_t asciiLower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

// Delphi StringReplace(texto, de, para, [rfReplaceAll, rfIgnoreCase]) for an ASCII `de`:
// occurrences are found from the left, and the search goes on after each replacement.
std::u32string replaceAllNoCase(const std::u32string& texto, const std::u32string& de,
                                const std::u32string& para) {
  std::u32string out;
  std::size_t i = 0;
  while (i < texto.size()) {
    // Checked first so that texto[i + k] stays in range. `de` must not be empty: it would match
    // without moving i, and the loop would not end.
    bool match = i + de.size() <= texto.size();
    for (std::size_t k = 0; match && k < de.size(); ++k)
      match = rtl::LowerCaseChar(texto[i + k]) == asciiLower(de[k]);
    if (match) {
      out += para;
      i += de.size();
    } else {
      out += texto[i++];
    }
  }
  return out;
}

}  // namespace

std::string AlinhaDireita(const std::string& texto, int largura) {
  return padTo(texto, largura, ' ', true);
}

std::string AlinhaEsquerda(const std::string& texto, int largura) {
  return padTo(texto, largura, ' ', false);
}

std::string CompletaZeros(const std::string& texto, int largura) {
  return padTo(texto, largura, '0', true);
}
std::string CompletaZeros2(const std::string& texto) { return CompletaZeros(texto, 2); }
std::string CompletaZeros3(const std::string& texto) { return CompletaZeros(texto, 3); }
std::string CompletaZeros6(const std::string& texto) { return CompletaZeros(texto, 6); }
std::string CompletaZeros9(const std::string& texto) { return CompletaZeros(texto, 9); }

double TruncaDecimais(double valor, int decimais) {
  // The system's decimal separator is always the comma here, so the cut always applies.
  return rtl::TruncFloat(valor, decimais);
}

std::string RemoveMascara(const std::string& texto) { return withoutChars(texto, "*.-/\\()"); }

std::string RemoveChavesColchetes(const std::string& texto) {
  return withoutChars(texto, "{}[]()");
}

std::string RemoveSinaisMaiorMenor(const std::string& texto) { return withoutChars(texto, "><"); }

std::string RemoveEspacos(const std::string& texto) { return withoutChars(texto, " "); }

std::string EscapaLike(const std::string& texto) {
  std::string r;
  r.reserve(texto.size());
  for (char ch : texto) {
    if (ch == '\\' || ch == '%' || ch == '_') r += '\\';
    r += ch;
  }
  return r;
}

// The wildcards go on after escaping, otherwise they would be escaped too: "10%" gives "%10\%%".
std::string PadraoContem(const std::string& texto) { return "%" + EscapaLike(texto) + "%"; }

std::string PadraoComeca(const std::string& texto) { return EscapaLike(texto) + "%"; }

std::string RemoveZerosEsquerda(const std::string& texto) {
  const auto p = texto.find_first_not_of('0');
  // substr(npos) would throw, so an empty or all-zero text is answered apart.
  return p == std::string::npos ? std::string() : texto.substr(p);
}

std::string PrimeiraLetraMaiuscula(const std::string& texto) {
  std::u32string s = rtl::Utf8ToU32(rtl::LowerCase(texto));
  for (std::size_t i = 0; i < s.size(); ++i)
    if (i == 0 || s[i - 1] == U' ') s[i] = rtl::UpperCaseChar(s[i]);
  // The blanks on both sides keep a connecting word at the very start capitalised: "DA SILVA"
  // gives "Da Silva".
  static const std::u32string kWords[] = {U" da ", U" de ", U" do ", U" das ", U" dos ", U" e "};
  for (const auto& w : kWords) s = replaceAllNoCase(s, w, w);
  return rtl::U32ToUtf8(s);
}

std::string ConverteMaiuscula(const std::string& texto) {
  std::string out = texto;
  // Bytes of accented letters lie outside this range, so "ação" becomes "AçãO".
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string RemoveAcentos(const std::string& texto) {
  // Parallel tables: a letter's index in kFrom picks its replacement in kTo ("ç" at 12 gives "c"),
  // so both must keep the same length and order.
  static const std::u32string kFrom = U"àâêôûãõáéíóúçüÀÂÊÔÛÃÕÁÉÍÓÚÇÜ";
  static const std::u32string kTo = U"aaeouaoaeioucuAAEOUAOAEIOUCU";
  std::u32string s = rtl::Utf8ToU32(texto);
  for (char32_t& c : s) {
    const auto p = kFrom.find(c);
    if (p != std::u32string::npos) c = kTo[p];
  }
  return rtl::U32ToUtf8(s);
}

bool ContemSomenteNumeros(const std::string& texto) {
  return std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ContemSomenteLetrasMaiusculas(const std::string& texto) {
  return std::all_of(texto.begin(), texto.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

bool NaoContemCaractere(const std::string& texto, const std::string& caractere) {
  // Each character is encoded again and compared whole, so an empty or longer `caractere` never
  // matches and the answer is true.
  for (char32_t c : rtl::Utf8ToU32(texto))
    if (rtl::U32ToUtf8(c) == caractere) return false;
  return true;
}

bool NumeroPar(std::int64_t numero) { return numero % 2 == 0; }

std::string ExtraiEntreCaracteres(const std::string& texto, const std::string& delimitador) {
  if (delimitador.empty()) return texto;
  const auto first = texto.find(delimitador);
  if (first == std::string::npos) return texto;
  const auto last = texto.rfind(delimitador);
  const auto begin = first + delimitador.size();
  // A single delimiter, or two overlapping ones ("aa" in "aaa": last 1, begin 2), leaves nothing
  // between; without this test last - begin would wrap.
  if (last < begin) return {};
  return texto.substr(begin, last - begin);
}

std::string ExtraiNumeros(const std::string& texto) {
  std::string out;
  for (char c : texto)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

}  // namespace lib
