/*
 * Computes the two check digits of an ASBACE key, the first from the key alone and the second by
 * modulo 11 over the key with the first appended. The second step can raise the first digit, so
 * the pair is final only after both have run.
 */
#include "boleto/banks/RUDaChaveASBACE.h"

#include "boleto/RUDaBoletoUtil.h"

namespace boleto {

std::string CalculaModulo11(const std::string& texto, int pesoMaximo, bool resto) {
  int soma = 0, peso = 2;
  for (auto it = texto.rbegin(); it != texto.rend(); ++it) {
    if (*it < '0' || *it > '9') throw ERUDaBoletoException("'" + texto + "' não é um número inteiro válido");
    soma += (*it - '0') * peso;
    peso = peso == pesoMaximo ? 2 : peso + 1;
  }
  const int r = soma % 11;
  if (resto) return std::to_string(r);
  return std::to_string(r == 0 || r == 1 || r == 10 ? 1 : 11 - r);
}

int CalculaPrimeiroDigitoASBACE(const std::string& chave) {
  int soma = 0, peso = 2;
  for (auto it = chave.rbegin(); it != chave.rend(); ++it) {
    if (*it < '0' || *it > '9') throw ERUDaBoletoException("'" + chave + "' não é um número inteiro válido");
    int p = (*it - '0') * peso;
    // Same as adding the product's two digits: 7 * 2 = 14 gives 5, as 1 + 4 does.
    if (p > 9) p -= 9;
    soma += p;
    peso = peso == 2 ? 1 : 2;
  }
  return soma % 10 == 0 ? 0 : 10 - soma % 10;
}

int CalculaSegundoDigitoASBACE(const std::string& chave, int& primeiro, bool repeteDez) {
  for (bool repetido = false;; repetido = true) {
    const int r = static_cast<int>(StrToInt(CalculaModulo11(chave + std::to_string(primeiro), 7, true)));
    if (r == 0) return 0;
    if (r > 1 && !(repeteDez && repetido && r == 10)) return 11 - r;
    // 11 - 1 would be 10, two characters. The first digit has weight 2, so raising it moves a
    // remainder of 1 to 3 (second digit 8), or to 5 (second digit 6) when 9 wraps to 0.
    primeiro = (primeiro + 1) % 10;
  }
}

std::string CalculaDigitosChaveASBACE(const std::string& chaveSemDigito, bool repeteDez) {
  int primeiro = CalculaPrimeiroDigitoASBACE(chaveSemDigito);
  // Must run before the text is built, as it may change `primeiro` through the reference.
  const int segundo = CalculaSegundoDigitoASBACE(chaveSemDigito, primeiro, repeteDez);
  return std::to_string(primeiro) + std::to_string(segundo);
}

}  // namespace boleto
