#pragma once
// The fixed-width pieces of the key texts some own layouts sign or hash (São Paulo,
// ISSDSF), the totals of their lot headers, and the line breaks of their texts.
#include <cstdlib>
#include <string>

#include "platform/rtl/decimal.h"
#include "platform/rtl/text.h"

namespace nfse::chave {

// Trimmed, then zeros in front up to `n` characters; a longer text keeps its first `n`.
inline std::string ZerosAEsquerda(const std::string& texto, std::size_t n) {
  const std::string t = rtl::Trim(texto);
  return t.size() >= n ? t.substr(0, n) : std::string(n - t.size(), '0') + t;
}

// `c` after the text up to `n` characters (no trim); a longer text keeps its first `n`.
inline std::string Completar(const std::string& t, std::size_t n, char c = ' ') {
  return t.size() >= n ? t.substr(0, n) : t + std::string(n - t.size(), c);
}

// The text in the single-byte code page of Windows, as the services compute their keys
// over it; a character the code page lacks becomes "?".
inline std::string EmCp1252(const std::string& utf8) {
  std::string r;
  for (const char32_t c : rtl::Utf8ToU32(utf8)) {
    const int b = rtl::UnicodeToCp1252(c);
    r += b < 0 ? '?' : static_cast<char>(b);
  }
  return r;
}

// An amount in cents, without sign, fifteen digits.
inline std::string EmCentavos(rtl::Decimal v) { return ZerosAEsquerda(std::to_string(std::llabs(v.scaled(2))), 15); }

// A total of a lot's header: two decimals, "1500.00" written "1500".
inline std::string TotalDoLote(rtl::Decimal v) {
  std::string t = v.plain(2);
  const auto p = t.find(".00");
  if (p != std::string::npos) t.erase(p, 3);
  return t;
}

// The retention as the keys code it: "S" retained, "N" not, nothing otherwise.
inline std::string RetencaoSN(bool retido, bool normal) { return retido ? "S" : normal ? "N" : ""; }

// The kind of a document in a key: "1" a CPF (11 digits), "2" a CNPJ (14), "3" anything else.
inline std::string TipoDocumento(const std::string& digitos) {
  return digitos.size() == 11 ? "1" : digitos.size() == 14 ? "2" : "3";
}

// Every occurrence of `de`, in any letter case, written as a line break (CR LF).
inline std::string ComQuebras(const std::string& t, const std::string& de) {
  if (de.empty()) return t;
  const std::string baixo = rtl::LowerCase(de);
  std::string r;
  for (std::size_t p = 0; p < t.size();) {
    if (rtl::LowerCase(t.substr(p, de.size())) == baixo) {
      r += "\r\n";
      p += de.size();
    } else {
      r += t[p++];
    }
  }
  return r;
}

}  // namespace nfse::chave
