// Validators and masks, against the published check-digit rules.
#include <gtest/gtest.h>

#include "lib/validators.h"

using namespace lib;

struct Check {
  const char* text;
  bool valid;
};

TEST(LibValidators, Cpf) {
  const Check cases[] = {
      {"12345678909", true},       {"123.456.789-09", true},  {"52998224725", true},
      {"529.982.247-25", true},    {"11144477735", true},     {"39053344705", true},
      {"00000000191", true},       {"10000000957", true},
      {"12345678900", false},      {"123.456.789-10", false}, {"52998224726", false},
      // Sound checks beyond the old rule: one repeated digit, and the length.
      {"11111111111", false},      {"111.111.111-11", false}, {"00000000000", false},
      {"99999999999", false},      {"1234567890", false},     {"123456789090", false},
      {"0012345678909", false},
      // Other characters among the checked ones, or non-digits at the end.
      {"123 456 789 09", false},   {"123.456.789-0a", false}, {"12345678909 ", false},
      {"a12345678909", false},     {"", false},               {"1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidaCPF(c.text), c.valid) << c.text;
}

TEST(LibValidators, Cnpj) {
  const Check cases[] = {
      {"11222333000181", true},      {"11.222.333/0001-81", true}, {"33000167000101", true},
      {"33.000.167/0001-01", true},  {"60701190000104", true},     {"00000000000191", true},
      {"04252011000110", true},      {"11444777000161", true},
      {"11222333000182", false},     {"11.222.333/0001-91", false}, {"33000167000110", false},
      // Sound checks beyond the old rule: an 11-digit text passes the old rule's weights over
      // nine digits ("12345678905"; "10000000957" is even a valid CPF), a repeated digit.
      {"12345678905", false},        {"10000000957", false},       {"00000000000000", false},
      {"11111111111111", false},     {"1222333000181", false},
      {"11 222 333 0001 81", false}, {"11.222.333/0001-8X", false}, {"", false},
      // The alphanumeric CNPJ: letters in the first twelve positions, digits at the end.
      {"12ABC34501DE35", true},      {"12.ABC.345/01DE-35", true}, {"12.abc.345/01de-35", true},
      {"12ABC34501DE36", false},     {"12ABC34501DEA5", false},    {"12ÁBC34501DE35", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidaCNPJ(c.text), c.valid) << c.text;
  EXPECT_TRUE(VerificaCNPJNumerico("11222333000181"));
  EXPECT_FALSE(VerificaCNPJNumerico("11.222.333/0001-81"));
  EXPECT_FALSE(VerificaCNPJNumerico("1122233300018"));
  EXPECT_FALSE(VerificaCNPJNumerico("1122233300018A"));
}

TEST(LibValidators, Gtin) {
  const Check cases[] = {
      {"4006381333931", true},       // EAN-13
      {"7894900011517", true},       // EAN-13, Brazilian prefix
      {"96385074", true},            // EAN-8
      {"036000291452", true},        // UPC-A (GTIN-12)
      {"10012345678902", true},      // GTIN-14: accepted here, refused by the old rule
      {"00012345600012", true},      // GTIN-14
      {"106141411234567897", true},  // SSCC-18
      {"4006381333932", false},      {"96385075", false},  {"036000291453", false},
      {"10012345678903", false},     {"106141411234567898", false},
      {"400638133393", false},       {"40063813339311", false},  // lengths 12 and 14 of a 13
      {"12345678901", false},        {"123456789012345", false}, {"12345678901234567", false},
      {"400638133393A", false},      {"4006381 33931", false},   {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidaGTIN(c.text), c.valid) << c.text;
}

TEST(LibValidators, Ean13CheckDigit) {
  EXPECT_EQ(CalculaDigitoEAN13("400638133393"), "1");
  EXPECT_EQ(CalculaDigitoEAN13("789490001151"), "7");
  EXPECT_EQ(CalculaDigitoEAN13("4006381333931"), "1");  // only the first 12 count
  EXPECT_EQ(CalculaDigitoEAN13("000000000000"), "0");
  EXPECT_EQ(CalculaDigitoEAN13("12345"), "");
  EXPECT_EQ(CalculaDigitoEAN13("40063813339X"), "");
  // Whatever the twelve digits, the digit makes a valid EAN-13.
  std::uint64_t x = 123456789012ULL;
  for (int i = 0; i < 2000; ++i) {
    x = (x * 6364136223846793005ULL + 1442695040888963407ULL);
    std::string twelve = std::to_string(x % 1000000000000ULL);
    twelve.insert(0, 12 - twelve.size(), '0');
    const std::string d = CalculaDigitoEAN13(twelve);
    ASSERT_EQ(d.size(), 1u);
    ASSERT_TRUE(d[0] >= '0' && d[0] <= '9');
    ASSERT_TRUE(ValidaGTIN(twelve + d)) << twelve + d;
  }
}

TEST(LibValidators, Masks) {
  struct Case {
    std::string got;
    const char* expected;
  };
  const Case cases[] = {
      {MascaraCNPJ("11222333000181"), "11.222.333/0001-81"},
      {MascaraCNPJ("11.222.333/0001-81"), "11.222.333/0001-81"},
      {MascaraCNPJ("222333000181"), "00.222.333/0001-81"},  // 12 digits: two zeros in front
      {MascaraCNPJ("12345678909"), ""},                     // 11 characters
      {MascaraCNPJ("112223330001812"), "11.222.333/0001-81"},
      {MascaraCNPJ("12abc34501de35"), "12.ABC.345/01DE-35"},
      {MascaraCNPJ("12.ABC.345/01DE-35"), "12.ABC.345/01DE-35"},
      {MascaraCPF("12345678909"), "123.456.789-09"},
      {MascaraCPF("2345678909"), "023.456.789-09"},
      {MascaraCPF("123456789"), ""},
      {MascaraCPF("123.456.789-09"), "123.456.789-09"},
      {MascaraCEP("01310100"), "01310-100"},
      {MascaraCEP("01310-100"), "01310-100"},
      {MascaraCEP("1310100"), "1310100"},  // 7 digits: no hyphen
      {MascaraTelefone("1134567890"), "(11)3456-7890"},
      {MascaraTelefone("(11) 3456-7890"), "(11)3456-7890"},
      {MascaraTelefone("113456789"), "113456789"},
      {MascaraCelular("11987654321"), "(11)9.8765-4321"},
      {MascaraCelular("(11)98765-4321"), "(11)9.8765-4321"},
      {MascaraCelular("1134567890"), "1134567890"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(LibValidators, Email) {
  const Check cases[] = {
      {"joao@empresa.com", true},
      {"joao@empresa.com.br", true},         // two-letter country after a three-letter label
      {"joao@empresa.co.uk", true},          // after a two-letter label
      {"joao@uol.br", true},
      {"jo.ao_silva+x@empresa.com.br", true},
      {"Joao@empresa.com", true},            // capitals away from the "@" and the last dot
      {"joao-silva@empresa-x.com", true},
      {"joao@empresa.c0m", true},
      {"@empresa.com", false},               // 1. first character
      {".joao@empresa.com", false},
      {"-joao@empresa.com", false},
      {"joaoempresa.com", false},            // 2. no "@"
      {"joao@@empresa.com", false},
      {"joao@x@empresa.com", false},
      {"joaO@empresa.com", false},           // 3. capital just before the "@"
      {"joao@Empresa.com", false},           //    and just after it
      {"joao.@empresa.com", false},
      {"joao@.empresa.com", false},
      {"joao@empresa.-com", false},          // 4. "-" after "."
      {"jo.-ao@empresa.com", false},
      {"joao@empresa..com", false},          // 5. "." after "."
      {"jo-.ao@empresa.com", false},
      {"joao@empresa", false},               // 6. no dot
      {"joao@empresa.com.", false},
      {"joao@empresa.c", false},
      {"joao@a.b.c.br", false},              // 7. three dots after the "@"
      {"joao@empresa.info", false},          // 8. four-letter ending
      {"joao@empresa.ab.com", false},        //    three letters after two dots
      {"jo.ao.da.silva@empresa", false},     //    no dot after the "@"
      {"joao@empresa_.com", false},          // 9. around the last dot
      {"joao@empresa.Com", false},
      {"joao silva@empresa.com", false},     // sound check beyond the old rule: no blanks
      {"joao@empresa.com ", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ValidaEmail(c.text), c.valid) << c.text;
  const std::string local(230, 'a');
  EXPECT_TRUE(ValidaEmail(local + "@empresa.com.br"));   // longer than the old rule's 60 cells
  EXPECT_FALSE(ValidaEmail(std::string(250, 'a') + "@empresa.com.br"));  // past 254
}

TEST(LibValidators, DateAndTimeTexts) {
  const Check dates[] = {{"15/12/2026", true}, {"1/3/2024", true},   {"29/02/2024", true},
                         {"29/02/2023", false}, {"31/04/2026", false}, {"2026-12-15", false},
                         {"abc", false},        {"", false}};
  for (const auto& c : dates) EXPECT_EQ(ValidaData(c.text), c.valid) << c.text;
  const Check times[] = {{"08:30:00", true}, {"23:59:59", true}, {"08:30", true},
                         {"24:00:00", false}, {"08:61:00", false}, {"x", false}, {"", false}};
  for (const auto& c : times) EXPECT_EQ(ValidaHora(c.text), c.valid) << c.text;
}

TEST(LibValidators, Phones) {
  const Check fixed[] = {
      {"(11)3456-7890", true}, {"1134567890", true},     {"11.3456.7890", true},
      {"1111111111", false},   {"0000000000", false},    {"(11) 3456-7890", false},  // blank
      {"113456789", false},    {"11345678901", false},   {"11345678a0", false},
      {"", false},
  };
  for (const auto& c : fixed) EXPECT_EQ(ValidaTelefone(c.text), c.valid) << c.text;
  const Check mobile[] = {
      {"(11)98765-4321", true}, {"11987654321", true},    {"(11)9.8765-4321", true},
      {"99999999999", false},   {"11111111111", false},   {"1134567890", false},
      {"(11) 98765-4321", false}, {"", false},
  };
  for (const auto& c : mobile) EXPECT_EQ(ValidaCelular(c.text), c.valid) << c.text;
}

TEST(LibValidators, Plates) {
  const Check old[] = {
      {"ABC-1234", true},  {"abc 1234", true},  {"XYZ_0000", true},  {"ABC1234", false},
      {"AB1-1234", false}, {"ABC-12X4", false}, {"ÁBC-1234", false}, {"ABC-12345", false},
      {"", false},
  };
  for (const auto& c : old) EXPECT_EQ(ValidaPlaca(c.text), c.valid) << c.text;
  const Check mercosul[] = {
      {"ABC1D23", true},   {"abc1d23", true},   {"ABC1234", false},  // digit in position 5
      {"ABC-1D23", false}, {"AB11D23", false},  {"ABCDD23", false},  {"ABC1D2X", false},
      {"", false},
  };
  for (const auto& c : mercosul) EXPECT_EQ(ValidaPlacaMercosul(c.text), c.valid) << c.text;
}
