// Part 2.111: text and number helpers.
#include <gtest/gtest.h>

#include "lib/text_helpers.h"

using namespace lib;

TEST(LibTextHelpers, PaddingWithZerosAndBlanks) {
  struct Case {
    std::string got;
    const char* expected;
  };
  // The width is a minimum: "1234567" passes through CompletaZeros6 uncut, and a width of 0
  // changes nothing. It counts characters, so "ção", 3 characters in 5 bytes of UTF-8, still gets
  // two blanks to reach 5. AlinhaDireita puts the blanks in front, AlinhaEsquerda behind.
  const Case cases[] = {
      {CompletaZeros6("123"), "000123"},
      {CompletaZeros6("1234567"), "1234567"},
      {CompletaZeros6(""), "000000"},
      {CompletaZeros6("000001"), "000001"},
      {CompletaZeros2(""), "00"},
      {CompletaZeros2("5"), "05"},
      {CompletaZeros2("123"), "123"},
      {CompletaZeros3("7"), "007"},
      {CompletaZeros9("123"), "000000123"},
      {CompletaZeros9("1234567890"), "1234567890"},
      {CompletaZeros("12", 4), "0012"},
      {CompletaZeros("12", 0), "12"},
      {CompletaZeros("ação", 6), "00ação"},  // characters, not bytes
      {AlinhaDireita("ab", 5), "   ab"},
      {AlinhaEsquerda("ab", 5), "ab   "},
      {AlinhaDireita("abcdef", 5), "abcdef"},
      {AlinhaEsquerda("abcde", 5), "abcde"},
      {AlinhaDireita("ção", 5), "  ção"},
      {AlinhaEsquerda("", 3), "   "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(LibTextHelpers, TruncaDecimaisCutsWithoutRounding) {
  // Rounding would give 1.235 here and 2.0 on the next line.
  EXPECT_DOUBLE_EQ(TruncaDecimais(1.23456, 3), 1.234);
  EXPECT_DOUBLE_EQ(TruncaDecimais(1.9999, 3), 1.999);
  // The cut goes toward zero; rounding down would give -1.24.
  EXPECT_DOUBLE_EQ(TruncaDecimais(-1.23456, 2), -1.23);
  EXPECT_DOUBLE_EQ(TruncaDecimais(1.5, 3), 1.5);
  EXPECT_DOUBLE_EQ(TruncaDecimais(12.0, 3), 12.0);
  // The divisions give exactly 1, leaving 3.3333333 to be cut to 3.333. EXPECT_DOUBLE_EQ allows
  // for the last bits, as such decimals have no exact binary form.
  EXPECT_DOUBLE_EQ(TruncaDecimais(1048576.0 / 1024 / 1024 * 3.3333333, 3), 3.333);  // sizes in MB
}

TEST(LibTextHelpers, Removals) {
  struct Case {
    std::string got;
    const char* expected;
  };
  // Each helper drops a fixed set of characters and leaves the others in order.
  // RemoveChavesColchetes takes round brackets too, and RemoveSinaisMaiorMenor keeps the slash of
  // a tag. RemoveZerosEsquerda stops at the first character that is not a zero, so a leading blank
  // shields the zeros after it, and a text of zeros alone becomes empty, not "0".
  const Case cases[] = {
      {RemoveMascara("123.456.789-09"), "12345678909"},
      {RemoveMascara("11.222.333/0001-81"), "11222333000181"},
      {RemoveMascara("(11) 3456-7890"), "11 34567890"},  // blanks stay
      {RemoveMascara("a*b\\c/d"), "abcd"},
      {RemoveMascara("São-Paulo"), "SãoPaulo"},
      {RemoveChavesColchetes("{a}[b](c)"), "abc"},
      {RemoveChavesColchetes("x<y>"), "x<y>"},
      {RemoveSinaisMaiorMenor("<b>x</b>"), "bx/b"},
      {RemoveEspacos(" a b  c "), "abc"},
      {RemoveEspacos("a\tb"), "a\tb"},  // only the space character
      {RemoveZerosEsquerda("000120"), "120"},
      {RemoveZerosEsquerda("000"), ""},
      {RemoveZerosEsquerda(""), ""},
      {RemoveZerosEsquerda("0a0"), "a0"},
      {RemoveZerosEsquerda(" 01"), " 01"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(LibTextHelpers, CaseAndAccents) {
  struct Case {
    std::string got;
    const char* expected;
  };
  // PrimeiraLetraMaiuscula also lowers the remaining letters, and the linking words "de", "da",
  // "do", "das", "dos" and "e" stay small only with a blank on both sides: "de souza" has none in
  // front and gives "De Souza". ConverteMaiuscula skips accented letters, so "ação" becomes
  // "AçãO". RemoveAcentos works from a fixed map that has "à" but not "è", and letters outside it
  // pass unchanged.
  const Case cases[] = {
      {PrimeiraLetraMaiuscula("joão DOS santos"), "João dos Santos"},
      {PrimeiraLetraMaiuscula("de souza"), "De Souza"},
      {PrimeiraLetraMaiuscula("MARIA DA SILVA E SOUZA"), "Maria da Silva e Souza"},
      {PrimeiraLetraMaiuscula("ANA DAS DORES"), "Ana das Dores"},
      {PrimeiraLetraMaiuscula("PEDRO DO CARMO"), "Pedro do Carmo"},
      {PrimeiraLetraMaiuscula("ÉRICA ÇARDOSO"), "Érica Çardoso"},
      {PrimeiraLetraMaiuscula("souza e"), "Souza E"},  // no blank after: keeps its capital
      {PrimeiraLetraMaiuscula(""), ""},
      {ConverteMaiuscula("ação abc 1"), "AçãO ABC 1"},  // only "a" to "z"
      {RemoveAcentos("Ação Índio"), "Acao Indio"},
      {RemoveAcentos("àâêôûãõáéíóúçü"), "aaeouaoaeioucu"},
      {RemoveAcentos("ÀÂÊÔÛÃÕÁÉÍÓÚÇÜ"), "AAEOUAOAEIOUCU"},
      {RemoveAcentos("è ñ Ì ä"), "è ñ Ì ä"},  // outside the map
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(LibTextHelpers, Tests) {
  EXPECT_TRUE(ContemSomenteNumeros("0123456789"));
  // An empty text passes, as no character breaks the rule; a caller that needs a value must check
  // for that separately. The same holds for the capitals test below.
  EXPECT_TRUE(ContemSomenteNumeros(""));
  EXPECT_FALSE(ContemSomenteNumeros("12a"));
  EXPECT_FALSE(ContemSomenteNumeros("1 2"));
  EXPECT_FALSE(ContemSomenteNumeros("-1"));
  EXPECT_TRUE(ContemSomenteLetrasMaiusculas("ABCXYZ"));
  EXPECT_TRUE(ContemSomenteLetrasMaiusculas(""));
  EXPECT_FALSE(ContemSomenteLetrasMaiusculas("ABc"));
  // Only the plain letters A to Z count, so an accented capital fails.
  EXPECT_FALSE(ContemSomenteLetrasMaiusculas("ÁB"));
  EXPECT_FALSE(ContemSomenteLetrasMaiusculas("A B"));
  EXPECT_TRUE(NaoContemCaractere("abc", "d"));
  EXPECT_FALSE(NaoContemCaractere("abc", "b"));
  EXPECT_FALSE(NaoContemCaractere("ação", "ç"));
  EXPECT_TRUE(NaoContemCaractere("abc", "ab"));  // no single character equals "ab"
  EXPECT_TRUE(NumeroPar(-4));
  EXPECT_FALSE(NumeroPar(7));
  EXPECT_TRUE(NumeroPar(0));
  // In C++ -3 % 2 is -1, so a parity test that compares the remainder with 1 would get this wrong.
  EXPECT_FALSE(NumeroPar(-3));
}

TEST(LibTextHelpers, Extractions) {
  // The text is taken between the first and the last mark, so inner marks stay: a"b"c"d gives b"c.
  // With a single mark the first is also the last and nothing lies between, while a text without
  // the mark comes back whole.
  EXPECT_EQ(ExtraiEntreCaracteres("Nome \"Fulano de Tal\" fim", "\""), "Fulano de Tal");
  EXPECT_EQ(ExtraiEntreCaracteres("sem aspas", "\""), "sem aspas");
  EXPECT_EQ(ExtraiEntreCaracteres("uma \" aspa", "\""), "");
  EXPECT_EQ(ExtraiEntreCaracteres("a\"b\"c\"d", "\""), "b\"c");
  EXPECT_EQ(ExtraiEntreCaracteres("\"\"", "\""), "");
  EXPECT_EQ(ExtraiEntreCaracteres("|ação|", "|"), "ação");
  EXPECT_EQ(ExtraiNumeros("CPF: 123.456.789-09"), "12345678909");
  EXPECT_EQ(ExtraiNumeros("sem"), "");
  std::string longText, digits;
  // Builds 300 pairs of "x" and a digit, 600 characters in all, so both the input and the 300
  // digits expected are longer than 255.
  for (int i = 0; i < 300; ++i) {
    longText += "x" + std::to_string(i % 10);
    digits += std::to_string(i % 10);
  }
  EXPECT_EQ(ExtraiNumeros(longText), digits);  // past 255 characters
}
