#pragma once
// The ASBACE key of the banks that carry it in their barcode's free field: the two check
// digits of its first 23 digits.
#include <string>

namespace boleto {

// Modulo 11 of a digit text, weights 2 up to `pesoMaximo` from the right: the remainder
// when `resto` is set, else the digit (1 for the remainders 0, 1 and 10, else 11 - r).
// A character that is not a digit is refused.
std::string CalculaModulo11(const std::string& texto, int pesoMaximo, bool resto);

// The first digit: weights 2, 1, 2, ... from the right, products above 9 less 9; 0 for a
// sum that is a multiple of 10, else 10 minus its last digit.
int CalculaPrimeiroDigitoASBACE(const std::string& chave);
// The second digit: modulo 11 (weights up to 7) of the key and the first digit; a
// remainder of 1 raises the first digit (9 to 0) and the step is repeated. With
// `repeteDez`, a repeated step whose remainder is 10 (a second digit of 1) is repeated too.
int CalculaSegundoDigitoASBACE(const std::string& chave, int& primeiro, bool repeteDez = false);
// Both digits of a 23-digit key, as two characters.
std::string CalculaDigitosChaveASBACE(const std::string& chaveSemDigito, bool repeteDez = false);

}  // namespace boleto
