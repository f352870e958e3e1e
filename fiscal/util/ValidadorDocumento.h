#pragma once
// The document validator: CNPJ, CPF, state registration (IE) of every state and GTIN
// check digits. Each check returns the empty text when the number is valid, else a
// short message saying what is wrong.
#include <string>
#include <string_view>

namespace fiscal {

// 14 positions (a mask with ".", "/" and "-" is accepted) with both modulo 11 check
// digits; a number of one repeated digit is refused. The first twelve positions may hold
// letters A-Z (the alphanumeric CNPJ the federal revenue issues since July 2026), each
// worth its ASCII code minus 48 in the check digits (a letter in lower case is the same
// letter); the two check digits are digits.
std::string ValidarCNPJ(std::string_view cnpj);
// The characters of a CPF or CNPJ without its mask: the digits and the letters of an
// alphanumeric CNPJ (upper-cased), in order; everything else is dropped.
std::string DocumentoSemMascara(std::string_view documento);
// The value of one position of a CNPJ or of an access key in their modulo 11 check
// digits: the ASCII code minus 48 (a digit its own value, "A" 17 ... "Z" 42).
int ValorPosicaoDocumento(char c);
// 11 digits (mask with "." and "-" accepted) with both check digits; one repeated digit
// is refused.
std::string ValidarCPF(std::string_view cpf);
// The state registration of the given UF by that state's own rule; "ISENTO" is accepted.
std::string ValidarIE(std::string_view ie, std::string_view uf);
// GTIN-8, 12, 13 or 14 with its GS1 check digit.
std::string ValidarGTIN(std::string_view gtin);
// The GS1 prefix of a GTIN is one that GS1 has assigned.
std::string ValidarPrefixoGTIN(std::string_view gtin);

}  // namespace fiscal
