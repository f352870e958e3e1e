#pragma once
// Reference computations of the published FEBRABAN rules, written independently of
// the library so that tests compare two implementations.
#include <chrono>
#include <string>

namespace boleto::referencia {

// Digitable-line field digit: weights 2,1,2,... from the right, products above 9
// summed digit by digit, 10 - (sum mod 10), 10 -> 0.
inline char modulo10(const std::string& s) {
  int soma = 0;
  bool dois = true;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    int p = (*it - '0') * (dois ? 2 : 1);
    soma += p / 10 + p % 10;
    dois = !dois;
  }
  int d = (10 - soma % 10) % 10;
  return static_cast<char>('0' + d);
}

// Weighted sum of the digits modulo 11, weights 2, 3, ..., `maximo` from the right and
// starting again at 2.
inline int resto11(const std::string& s, int maximo) {
  int soma = 0, peso = 2;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == maximo ? 2 : peso + 1;
  }
  return soma % 11;
}

// Modulo-11 check digit, 11 - remainder, remainders 0 and 1 giving "0".
inline std::string dv11(const std::string& s, int maximo = 9) {
  const int r = resto11(s, maximo);
  return r <= 1 ? "0" : std::to_string(11 - r);
}

// Modulo-11 check digit with weights 2..7, remainder 1 written "P" and 0 giving "0".
inline std::string dv11P(const std::string& s) {
  const int r = resto11(s, 7);
  return r == 1 ? "P" : r == 0 ? "0" : std::to_string(11 - r);
}

// Barcode general digit: weights 2..9 from the right, 11 - (sum mod 11); 0, 10, 11 -> 1.
inline char digitoGeral(const std::string& s43) {
  int soma = 0, peso = 2;
  for (auto it = s43.rbegin(); it != s43.rend(); ++it) {
    soma += (*it - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  int d = 11 - soma % 11;
  if (d == 0 || d == 10 || d == 11) d = 1;
  return static_cast<char>('0' + d);
}

// Due-date factor from a calendar date: days since 7 October 1997 (factor 0 of the
// original base), with the 9000-day cycle starting again at 1000.
inline std::string fator(int ano, unsigned mes, unsigned dia) {
  using namespace std::chrono;
  auto d = sys_days{year{ano} / month{mes} / day{dia}};
  auto base = sys_days{year{1997} / October / day{7}};
  long dias = (d - base).count();  // 1000 on 3 July 2000
  long f = (dias - 1000) % 9000 + 1000;
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04ld", f);
  return buf;
}

// Digitable line of a 44-digit barcode, with its points and blanks.
inline std::string linhaDigitavel(const std::string& b) {
  std::string c1 = b.substr(0, 4) + b.substr(19, 5);
  std::string c2 = b.substr(24, 10);
  std::string c3 = b.substr(34, 10);
  return c1.substr(0, 5) + "." + c1.substr(5) + modulo10(c1) + " " + c2.substr(0, 5) + "." + c2.substr(5) +
         modulo10(c2) + " " + c3.substr(0, 5) + "." + c3.substr(5) + modulo10(c3) + " " + b.substr(4, 1) + " " +
         b.substr(5, 14);
}

}  // namespace boleto::referencia
