#include "lib/ValorExtenso.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace lib {

namespace {

constexpr std::array<const char*, 20> kUnidades = {
    "zero",  "um",    "dois",  "três",     "quatro",   "cinco",     "seis",      "sete",     "oito",    "nove",
    "dez",   "onze",  "doze",  "treze",    "quatorze", "quinze",    "dezesseis", "dezessete", "dezoito", "dezenove"};
constexpr std::array<const char*, 10> kDezenas = {"",         "",        "vinte",   "trinta",  "quarenta",
                                                  "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
constexpr std::array<const char*, 10> kCentenas = {"",            "cento",      "duzentos",   "trezentos",
                                                   "quatrocentos", "quinhentos", "seiscentos", "setecentos",
                                                   "oitocentos",  "novecentos"};

// 1 to 999 in words: "cem" alone, "cento e um"; the parts joined by " e ".
std::string Centena(int n) {
  if (n == 100) return "cem";
  std::vector<std::string> partes;
  if (n >= 100) partes.emplace_back(kCentenas[n / 100]);
  const int resto = n % 100;
  if (resto >= 20) {
    partes.emplace_back(kDezenas[resto / 10]);
    if (resto % 10) partes.emplace_back(kUnidades[resto % 10]);
  } else if (resto > 0) {
    partes.emplace_back(kUnidades[resto]);
  }
  std::string s;
  for (const auto& p : partes) s += (s.empty() ? "" : " e ") + p;
  return s;
}

// A whole number up to 999.999.999.999 in words ("zero" for 0). Groups of three digits
// follow each other without a connector, except that the last group takes " e " when it
// is below one hundred or a whole hundred ("mil e cem", "mil e vinte", "mil duzentos e
// trinta").
std::string Inteiro(std::int64_t n) {
  if (n == 0) return kUnidades[0];
  struct Escala {
    std::int64_t valor;
    const char *singular, *plural;
  };
  static constexpr std::array<Escala, 3> kEscalas = {
      {{1'000'000'000, "bilhão", "bilhões"}, {1'000'000, "milhão", "milhões"}, {1'000, "mil", "mil"}}};
  std::vector<std::string> grupos;
  int ultimo = 0;
  for (const auto& e : kEscalas) {
    const int g = static_cast<int>(n / e.valor);
    n %= e.valor;
    if (g == 0) continue;
    if (e.valor == 1'000) grupos.push_back(g == 1 ? "mil" : Centena(g) + " mil");
    else grupos.push_back(Centena(g) + " " + (g == 1 ? e.singular : e.plural));
  }
  ultimo = static_cast<int>(n);
  std::string s;
  for (const auto& g : grupos) s += (s.empty() ? "" : " ") + g;
  if (ultimo > 0) {
    if (!s.empty()) s += (ultimo < 100 || ultimo % 100 == 0) ? " e " : " ";
    s += Centena(ultimo);
  }
  return s;
}

}  // namespace

std::string ValorPorExtenso(rtl::Decimal valor) {
  if (valor.isNegative()) throw std::invalid_argument("valor negativo não tem extenso");
  const std::int64_t centavos = valor.scaled(2);
  if (centavos > 99'999'999'999'999) throw std::invalid_argument("valor grande demais para o extenso");
  const std::int64_t reais = centavos / 100;
  const int cents = static_cast<int>(centavos % 100);
  std::string s;
  if (reais > 0 || cents == 0) {
    s = Inteiro(reais);
    // A whole number of millions or billions takes "de": "um milhão de Reais".
    if (reais >= 1'000'000 && reais % 1'000'000 == 0) s += " de";
    s += reais == 1 ? " Real" : " Reais";
  }
  if (cents > 0) {
    if (!s.empty()) s += " e ";
    s += Centena(cents) + (cents == 1 ? " Centavo" : " Centavos");
  }
  return s;
}

}  // namespace lib
