/*
 * Checks the validators for CNPJ, CPF, GTIN and state registration numbers. The validators return
 * a text: empty means the document is valid, anything else means it was refused. The tests
 * therefore compare with "" and leave the wording of the messages free.
 */
#include "fiscal/util/ValidadorDocumento.h"

#include <gtest/gtest.h>

namespace fiscal {
namespace {

// The check digits follow modulo 11. For 112223330001 the weighted sum is 102, remainder 3, first
// digit 11 - 3 = 8. With that 8 included the sum is 120, remainder 10, second digit 1.
TEST(DocumentValidator, Cnpj) {
  for (const char* valido : {"11.222.333/0001-81", "11222333000181", "33.000.167/0001-01",
                             "00.000.000/0001-91"})
    EXPECT_EQ(ValidarCNPJ(valido), "") << valido;
  // The refused forms are a wrong second digit, a wrong first digit, 13 and 15 digits, one digit
  // repeated, no text, and a letter in a check position.
  for (const char* invalido : {"11.222.333/0001-82", "11222333000191", "1122233300018",
                               "112223330001811", "11111111111111", "", "11.222.333/0001-8A"})
    EXPECT_NE(ValidarCNPJ(invalido), "") << invalido;
}

// The alphanumeric CNPJ: letters in the first twelve positions count as their ASCII code
// minus 48; the federal revenue's published example is 12.ABC.345/01DE-35. Letters typed
// in lower case are the same CNPJ.
TEST(DocumentValidator, AlphanumericCnpj) {
  // For 12ABC34501DE the weighted sum is 459, remainder 8, digit 3; then 424, remainder 6, digit
  // 5.
  for (const char* valido : {"12ABC34501DE35", "12.ABC.345/01DE-35", "AB.CDE.FGH/IJKL-80", "12abc34501de35",
                             "12.abc.345/01De-35"})
    EXPECT_EQ(ValidarCNPJ(valido), "") << valido;
  // The two check positions take digits only, so E5 and A5 at the end are refused even though
  // letters are allowed before them. Swapped check digits and an accented letter fail as well.
  for (const char* invalido : {"12ABC34501DE36", "12ABC34501DE53", "12ABC34501D3E5", "12ABC34501DEA5",
                               "12abc34501de36", "12ÁBC34501DE35", "12ABC3450DE35", "12ABC34501DE35X"})
    EXPECT_NE(ValidarCNPJ(invalido), "") << invalido;
  EXPECT_EQ(ValorPosicaoDocumento('0'), 0);
  EXPECT_EQ(ValorPosicaoDocumento('9'), 9);
  // ASCII 'A' is 65, and 65 - 48 = 17; 'Z' is 90, which gives 42.
  EXPECT_EQ(ValorPosicaoDocumento('A'), 17);
  EXPECT_EQ(ValorPosicaoDocumento('Z'), 42);
  // Besides dropping the mask, this raises letters to upper case, so both spellings compare equal.
  EXPECT_EQ(DocumentoSemMascara("12.abc.345/01de-35"), "12ABC34501DE35");
  EXPECT_EQ(DocumentoSemMascara("111.444.777-35"), "11144477735");
  EXPECT_EQ(DocumentoSemMascara(" 11.222.333/0001-81 "), "11222333000181");
}

TEST(DocumentValidator, Cpf) {
  for (const char* valido : {"111.444.777-35", "11144477735", "529.982.247-25"})
    EXPECT_EQ(ValidarCPF(valido), "") << valido;
  // Eleven zeros satisfy the modulo 11 sums, so that number has to be refused by a rule of its
  // own. The last entry has correct digits but a slash where the mask has a dash.
  for (const char* invalido :
       {"111.444.777-36", "11144477745", "1114447773", "00000000000", "", "111.444.777/35"})
    EXPECT_NE(ValidarCPF(invalido), "") << invalido;
}

// Weights 3 and 1 alternate from the digit beside the check digit. For 9638507 the sum is 86, so 4
// completes it to 90. A leading zero adds nothing, hence the same last digit in the 13 and 14
// digit forms.
TEST(DocumentValidator, Gtin) {
  // EAN-8, UPC-A (GTIN-12), EAN-13, ISBN-13 and a GTIN-14.
  for (const char* valido :
       {"96385074", "036000291452", "4006381333931", "9780306406157", "04006381333931"})
    EXPECT_EQ(ValidarGTIN(valido), "") << valido;
  // The twelve-digit entry is an EAN-13 without its last digit; read as a GTIN-12, its check digit
  // would be 0, not 3.
  for (const char* invalido : {"96385075", "036000291453", "4006381333932", "400638133393",
                               "123456789", "40063813339A1", ""})
    EXPECT_NE(ValidarGTIN(invalido), "") << invalido;
  EXPECT_EQ(ValidarPrefixoGTIN("7891234567895"), "");  // Brazil
  EXPECT_EQ(ValidarPrefixoGTIN("4006381333931"), "");  // Germany
  EXPECT_NE(ValidarPrefixoGTIN("1401234567894"), "");  // 140 is not assigned
}

// One published example number per state (and per form where a state has two), and the
// same number with its last digit changed.
TEST(DocumentValidator, StateRegistrationOfEveryState) {
  struct Caso {
    const char* uf;
    const char* valida;
    const char* invalida;
  };
  // AL shows the usual sum: 24000004 with weights 9 to 2 gives 58, and 580 mod 11 = 8. The two BA
  // rows use different moduli, 10 for the number starting with 1 and 11 for the one starting with
  // 6. In the SP number with a P the check digit stands before the slash, so that is the digit
  // changed.
  const Caso casos[] = {
      {"AC", "01.004.823/001-12", "01.004.823/001-13"},
      {"AL", "24000004-8", "24000004-9"},
      {"AP", "03.012.345-9", "03.012.345-8"},
      {"AM", "99.999.999-0", "99.999.999-1"},
      {"BA", "123456-63", "123456-64"},
      {"BA", "612345-57", "612345-58"},
      {"CE", "06000001-5", "06000001-6"},
      {"DF", "07.300001.001-09", "07.300001.001-08"},
      {"ES", "99999999-0", "99999999-1"},
      {"GO", "10.987.654-7", "10.987.654-8"},
      {"MA", "12000038-5", "12000038-6"},
      {"MT", "0013000001-9", "0013000001-8"},
      {"MS", "28311594-7", "28311594-8"},
      {"MG", "062.307.904/0081", "062.307.904/0082"},
      {"PA", "15-999999-5", "15-999999-6"},
      {"PB", "06000001-5", "06000001-6"},
      {"PR", "123.45678-50", "123.45678-51"},
      {"PE", "0321418-40", "0321418-41"},
      {"PE", "18.1.001.0000004-9", "18.1.001.0000004-8"},
      {"PI", "01234567-9", "01234567-8"},
      {"RJ", "99.999.99-3", "99.999.99-4"},
      {"RN", "20.040.040-1", "20.040.040-2"},
      {"RN", "20.0.040.040-0", "20.0.040.040-1"},
      {"RS", "224/3658792", "224/3658793"},
      {"RO", "0000000062521-3", "0000000062521-4"},
      {"RR", "24006628-1", "24006628-2"},
      {"SC", "251.040.852", "251.040.853"},
      {"SP", "110.042.490.114", "110.042.490.115"},
      {"SP", "P-01100424.3/002", "P-01100424.4/002"},
      {"SE", "27123456-3", "27123456-4"},
      {"TO", "29010227836", "29010227837"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(ValidarIE(c.valida, c.uf), "") << c.uf << " " << c.valida;
    EXPECT_NE(ValidarIE(c.invalida, c.uf), "") << c.uf << " " << c.invalida;
  }
}

TEST(DocumentValidator, StateRegistrationFormAndState) {
  // The word for an exempt taxpayer passes in place of a number.
  EXPECT_EQ(ValidarIE("ISENTO", "SP"), "");
  EXPECT_NE(ValidarIE("110.042.490.114", "RJ"), "");  // another state's rule
  EXPECT_NE(ValidarIE("25000004-8", "AL"), "");       // AL numbers start with 24
  EXPECT_NE(ValidarIE("", "SP"), "");
  EXPECT_NE(ValidarIE("1234", "XX"), "");
}

}  // namespace
}  // namespace fiscal
