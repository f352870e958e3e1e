#pragma once
// Validators and masks for the identifiers the registries store: CPF,
// CNPJ, bar codes (GTIN), e-mail addresses, fixed and mobile phones, vehicle plates in
// the old and the Mercosul format, dates and times typed as text. Pure routines: no
// database, no message, nothing thrown; a screen shows its own message when a check
// fails.
//
// Where the classic rule accepts plainly wrong values the check is the sound one (see
// each routine): a CPF or CNPJ must have its 11 or 14 digits and not be one repeated
// digit, a GTIN-14 is a bar code, and an e-mail address holds no blank.
#include <string>

namespace lib {

// CNPJ check digits (modulus 11, weights 5..2, 9..2 and 6..2, 9..2) of the positions
// before the last two characters; "/", "-" and "." are skipped, any other character
// makes it invalid. Plain "11222333000181" and masked "11.222.333/0001-81" both pass.
// The first twelve positions may hold letters (the alphanumeric CNPJ, "12.ABC.345/01DE-35";
// either case); the last two are digits.
// Sound check beyond the old rule: exactly 14 positions, not all the same digit.
bool ValidaCNPJ(const std::string& texto);
// CPF check digits (modulus 11, weights 10..2 and 11..2); separators as for the CNPJ.
// Sound check beyond the old rule: exactly 11 digits, not all the same digit
// ("111.111.111-11" is refused).
bool ValidaCPF(const std::string& texto);
// Exactly 14 characters, all digits.
bool VerificaCNPJNumerico(const std::string& texto);
// A bar code of 8, 12, 13, 14 or 18 digits whose last digit is its modulus-10 check
// digit (weight 3 for the digit before the check digit, alternating 3 and 1 to the
// left). The 14-digit GTIN is accepted too.
bool ValidaGTIN(const std::string& texto);
// The EAN-13 check digit of the first 12 digits, as one character; empty text when
// the text does not start with 12 digits.
std::string CalculaDigitoEAN13(const std::string& texto);

// 99.999.999/9999-99 from the digits (and the upper-cased letters of an alphanumeric
// CNPJ) padded with zeros in front to 14 (positions beyond the 14th dropped); empty text
// when the text has 11 characters or fewer.
std::string MascaraCNPJ(const std::string& texto);
// 999.999.999-99 from the digits padded to 11; empty text for 9 characters or fewer.
std::string MascaraCPF(const std::string& texto);
// 99999-999 for exactly 8 digits, otherwise the digits alone.
std::string MascaraCEP(const std::string& texto);
// (99)9999-9999 for exactly 10 digits, otherwise the digits alone.
std::string MascaraTelefone(const std::string& texto);
// (99)9.9999-9999 for exactly 11 digits, otherwise the digits alone.
std::string MascaraCelular(const std::string& texto);

// The e-mail rules (one "@" between plain characters, the dots, the
// endings of two or three letters after one or two dots of the domain), and no blank
// or control character anywhere; at most 254 characters.
bool ValidaEmail(const std::string& texto);
// True when the text converts with the system's short date format (dd/mm/yyyy).
bool ValidaData(const std::string& texto);
// True when the text converts with the system's time format (hh:nn:ss).
bool ValidaHora(const std::string& texto);
// 10 digits after RemoveMascara, not one repeated digit; a blank makes it fail.
bool ValidaTelefone(const std::string& texto);
// 11 digits after RemoveMascara, not one repeated digit.
bool ValidaCelular(const std::string& texto);
// Old plate, 8 characters: three letters (either case), any separator, four digits.
bool ValidaPlaca(const std::string& texto);
// Mercosul plate, 7 characters: letter, letter, letter, digit, letter, digit, digit.
bool ValidaPlacaMercosul(const std::string& texto);

}  // namespace lib
