#include "lib/validators.h"

#include <algorithm>
#include <vector>

#include "fiscal/util/ValidadorDocumento.h"
#include "lib/text_helpers.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace lib {
namespace {

bool isDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool isUpperLetter(char32_t c) { return c >= 'A' && c <= 'Z'; }
bool isLetter(char32_t c) { return isUpperLetter(c) || (c >= 'a' && c <= 'z'); }
bool isPlain(char32_t c) { return isDigit(c) || (c >= 'a' && c <= 'z'); }

// The digits of every character but the last two, separators skipped, and the last two
// characters; false when another character stands among the checked ones or the last two
// are not digits.
bool splitTaxNumber(const std::string& texto, std::vector<int>& digits, int& last1, int& last2) {
  const std::u32string s = rtl::Utf8ToU32(texto);
  if (s.size() < 2) return false;
  digits.clear();
  for (std::size_t i = 0; i + 2 < s.size(); ++i) {
    const char32_t c = s[i];
    if (c == '/' || c == '-' || c == '.') continue;
    if (!isDigit(c)) return false;
    digits.push_back(static_cast<int>(c - '0'));
  }
  const char32_t a = s[s.size() - 2];
  const char32_t b = s[s.size() - 1];
  if (!isDigit(a) || !isDigit(b)) return false;
  last1 = static_cast<int>(a - '0');
  last2 = static_cast<int>(b - '0');
  return true;
}

std::string digitText(const std::vector<int>& digits, int last1, int last2) {
  std::string s;
  for (int d : digits) s += static_cast<char>('0' + d);
  s += static_cast<char>('0' + last1);
  s += static_cast<char>('0' + last2);
  return s;
}

bool repeatedDigit(const std::string& s) {
  return !s.empty() && s.find_first_not_of(s[0]) == std::string::npos;
}

std::string padDigits(const std::string& texto, std::size_t width) {
  std::string d = ExtraiNumeros(texto);
  if (d.size() < width) d.insert(0, width - d.size(), '0');
  return d;
}

}  // namespace

// The check digits themselves are the fiscal document validator's (one rule for the
// whole system); what is accepted around them (separators, length) is decided here.
bool ValidaCNPJ(const std::string& texto) {
  const std::u32string s = rtl::Utf8ToU32(texto);
  if (s.size() < 2 || !isDigit(s[s.size() - 2]) || !isDigit(s.back())) return false;
  std::string d;
  for (char32_t c : s) {
    if (c == '/' || c == '-' || c == '.') continue;
    if (c >= 'a' && c <= 'z') c = c - 'a' + 'A';  // an alphanumeric CNPJ typed in lower case
    if (!isDigit(c) && !isUpperLetter(c)) return false;
    d += static_cast<char>(c);
  }
  return d.size() == 14 && fiscal::ValidarCNPJ(d).empty();
}

bool ValidaCPF(const std::string& texto) {
  std::vector<int> d;
  int l1, l2;
  if (!splitTaxNumber(texto, d, l1, l2) || d.size() != 9) return false;
  return fiscal::ValidarCPF(digitText(d, l1, l2)).empty();
}

bool VerificaCNPJNumerico(const std::string& texto) {
  return texto.size() == 14 && ContemSomenteNumeros(texto);
}

bool ValidaGTIN(const std::string& texto) {
  const std::size_t n = texto.size();
  if (n != 8 && n != 12 && n != 13 && n != 14 && n != 18) return false;
  if (!ContemSomenteNumeros(texto)) return false;
  int sum = 0;
  // From the digit before the check digit leftwards: weights 3, 1, 3, 1, ...
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const std::size_t fromRight = n - 2 - i;  // 0 for the digit before the check digit
    sum += (texto[i] - '0') * (fromRight % 2 == 0 ? 3 : 1);
  }
  const int d = sum % 10;
  const int check = d == 0 ? 0 : 10 - d;
  return check == texto[n - 1] - '0';
}

std::string CalculaDigitoEAN13(const std::string& texto) {
  if (texto.size() < 12 || !ContemSomenteNumeros(texto.substr(0, 12))) return {};
  int sum = 0;
  for (std::size_t i = 0; i < 12; ++i) sum += (texto[i] - '0') * ((i + 1) % 2 == 0 ? 3 : 1);
  return std::string(1, static_cast<char>('0' + (10 - sum % 10) % 10));
}

std::string MascaraCNPJ(const std::string& texto) {
  if (rtl::Utf8Length(texto) <= 11) return {};
  std::string d = fiscal::DocumentoSemMascara(texto);  // the letters of an alphanumeric CNPJ stay
  if (d.size() < 14) d.insert(0, 14 - d.size(), '0');
  return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) +
         "-" + d.substr(12, 2);
}

std::string MascaraCPF(const std::string& texto) {
  if (rtl::Utf8Length(texto) <= 9) return {};
  const std::string d = padDigits(texto, 11);
  return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
}

std::string MascaraCEP(const std::string& texto) {
  const std::string d = ExtraiNumeros(texto);
  if (d.size() != 8) return d;
  return d.substr(0, 5) + "-" + d.substr(5, 3);
}

std::string MascaraTelefone(const std::string& texto) {
  const std::string d = ExtraiNumeros(texto);
  if (d.size() != 10) return d;
  return "(" + d.substr(0, 2) + ")" + d.substr(2, 4) + "-" + d.substr(6, 4);
}

std::string MascaraCelular(const std::string& texto) {
  const std::string d = ExtraiNumeros(texto);
  if (d.size() != 11) return d;
  return "(" + d.substr(0, 2) + ")" + d.substr(2, 1) + "." + d.substr(3, 4) + "-" + d.substr(7, 4);
}

bool ValidaEmail(const std::string& texto) {
  const std::u32string s = rtl::Utf8ToU32(texto);
  const std::size_t n = s.size();
  if (n == 0 || n > 254) return false;
  // Sound check beyond the old rule: no address holds a blank or a control character.
  for (char32_t c : s)
    if (c <= ' ' || c == 0x7F) return false;

  bool ok = true;
  // 1. The first character.
  if (s[0] == '@' || s[0] == '.' || s[0] == '-') ok = false;
  // 2. Exactly one "@".
  const auto ats = std::count(s.begin(), s.end(), U'@');
  if (ats != 1) ok = false;
  const std::size_t at = s.find(U'@');
  // 3. Plain characters on both sides of the "@".
  if (ats == 1) {
    if (at == 0 || !isPlain(s[at - 1])) ok = false;
    if (at + 1 >= n || !isPlain(s[at + 1])) ok = false;
  }
  // 4. and 5. No "-" or "." right after a "." or a "-".
  for (std::size_t i = 1; i < n; ++i) {
    const bool prevSep = s[i - 1] == '.' || s[i - 1] == '-';
    if (prevSep && (s[i] == '-' || s[i] == '.')) ok = false;
  }
  // 6. Some ".", not last nor second to last.
  const std::size_t lastDot = s.rfind(U'.');
  if (lastDot == std::u32string::npos || s[n - 1] == '.' || (n >= 2 && s[n - 2] == '.')) ok = false;
  // 7. and 8. Dots after the "@" and the length of the ending.
  std::size_t m = 0;
  if (at != std::u32string::npos)
    m = static_cast<std::size_t>(std::count(s.begin() + static_cast<std::ptrdiff_t>(at) + 1, s.end(), U'.'));
  if (m > 2) ok = false;
  const std::size_t t = lastDot == std::u32string::npos ? n : n - lastDot - 1;
  if (!((t == 3 && m == 1) || (t == 2 && m == 1) || (t == 2 && m == 2))) ok = false;
  // 9. Plain characters on both sides of the last ".".
  if (lastDot != std::u32string::npos) {
    if (lastDot == 0 || !isPlain(s[lastDot - 1])) ok = false;
    if (lastDot + 1 >= n || !isPlain(s[lastDot + 1])) ok = false;
  }
  return ok;
}

bool ValidaData(const std::string& texto) { return rtl::TryStrToDate(texto).has_value(); }

bool ValidaHora(const std::string& texto) { return rtl::TryStrToTime(texto).has_value(); }

bool ValidaTelefone(const std::string& texto) {
  const std::string d = RemoveMascara(texto);
  if (d.size() == 10 && repeatedDigit(d)) return false;
  return d.size() == 10 && ContemSomenteNumeros(d);
}

bool ValidaCelular(const std::string& texto) {
  const std::string d = RemoveMascara(texto);
  if (d.size() == 11 && repeatedDigit(d)) return false;
  return d.size() == 11 && ContemSomenteNumeros(d);
}

bool ValidaPlaca(const std::string& texto) {
  const std::u32string s = rtl::Utf8ToU32(rtl::UpperCase(texto));
  if (s.size() != 8) return false;
  for (std::size_t i = 0; i < 3; ++i)
    if (!isUpperLetter(s[i])) return false;
  for (std::size_t i = 4; i < 8; ++i)
    if (!isDigit(s[i])) return false;
  return true;
}

bool ValidaPlacaMercosul(const std::string& texto) {
  const std::u32string s = rtl::Utf8ToU32(texto);
  if (s.size() != 7) return false;
  return isLetter(s[0]) && isLetter(s[1]) && isLetter(s[2]) && isDigit(s[3]) && isLetter(s[4]) &&
         isDigit(s[5]) && isDigit(s[6]);
}

}  // namespace lib
