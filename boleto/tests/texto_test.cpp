// The text, number and date helpers of the bank files, which every field of a CNAB
// record goes through: counted in characters, fast on ASCII, the same on accented text
// and on stray bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <tuple>

#include "boleto/RUDaBoleto.h"
#include "boleto/banks/RegistroCNAB.h"
#include "boleto/RUDaPIXBRCode.h"
#include "platform/rtl/format.h"

namespace boleto {
namespace {

TEST(Texto, CopyELenContamCaracteres) {
  const std::string acentos = "Peças Ação";        // 10 characters, 13 bytes
  const std::string solto = std::string("ab\xE9") + "cd";  // a stray Latin-1 byte: one character
  struct {
    std::string texto;
    std::size_t pos, n;
    std::string esperado;
  } casos[] = {{"ABCDEFGH", 3, 4, "CDEF"},       {"ABCDEFGH", 7, 10, "GH"},   {"ABCDEFGH", 9, 2, ""},
               {"ABCDEFGH", 0, 2, "AB"},         {acentos, 3, 3, "ças"},       {acentos, 7, 4, "Ação"},
               {acentos, 1, std::string::npos, acentos},                        {acentos, 11, 1, ""},
               {std::string(40, 'x') + "é" + "yz", 41, 2, "éy"},               {solto, 3, 2, "\xC3\xA9" "c"},
               {solto, 4, 2, "cd"},              {"", 1, 3, ""}};
  for (const auto& c : casos) EXPECT_EQ(Copy(c.texto, c.pos, c.n), c.esperado) << c.texto << " " << c.pos;
  EXPECT_EQ(Len(acentos), 10u);
  EXPECT_EQ(Len(solto), 5u);
  EXPECT_EQ(Len(std::string(100, 'a') + "ç"), 101u);
  EXPECT_EQ(PadRight("Peça", 6, '.'), "Peça..");
  EXPECT_EQ(PadLeft("Peças", 3), "Peç");
  EXPECT_EQ(PadLeft("12", 5, '0'), "00012");
  EXPECT_EQ(PadRight("", 3), "   ");
  for (auto [v, n, esperado] : {std::tuple<std::int64_t, std::size_t, const char*>{42, 6, "000042"},
                                {0, 3, "000"}, {123456, 4, "1234"}, {7, 1, "7"}, {-5, 4, "00-5"},
                                {9999999999LL, 10, "9999999999"}, {987, 0, ""}, {1000, 3, "100"}}) {
    EXPECT_EQ(IntZero(v, n), esperado) << v;
    std::string emLinha = "ab";  // appended in place after what the buffer holds
    AcrescentarIntZero(emLinha, v, n);
    EXPECT_EQ(emLinha, std::string("ab") + esperado) << v;
  }
}

TEST(Texto, MaiusculasDeTodoByteAscii) {
  std::string todos;
  for (int c = 1; c < 128; ++c) todos += static_cast<char>(c);
  todos += todos.substr(0, 13);  // a tail that is not a multiple of eight
  std::string esperado = todos;
  for (char& c : esperado)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  EXPECT_EQ(UpperCase(todos), esperado);
  EXPECT_EQ(UpperCase("peças e ação ÿ"), "PEÇAS E AÇÃO Ÿ");
}

// Only a to z raised, whatever bytes share their eight-byte word.
TEST(Texto, MaiusculasASCIIDeixaOsOutrosBytes) {
  std::string misto;
  for (int i = 0; i < 40; ++i) misto += i % 3 ? "peças, ação e óleo " : "abc xyz {}`@ ";
  std::string esperado = misto;
  for (char& c : esperado)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  EXPECT_EQ(MaiusculasASCII(misto), esperado);
}

// The CNAB masks written directly give what the general mask walk gives, and a field of
// "no date" is as wide as the mask writes.
TEST(Texto, MascarasDeData) {
  const rtl::Date datas[] = {{2025, 3, 7}, {1999, 12, 31}, {2000, 1, 1}, {2105, 10, 20}, {999, 2, 3}, {12345, 6, 7}, {}};
  for (const rtl::Date& d : datas)
    for (const char* m : {"ddmmyy", "ddmmyyyy"})
      EXPECT_EQ(FormatDate(d, m), FormatDateTime(rtl::DateTime{d, {}}, m)) << m << " " << d.year;
  const char* mascaras[] = {"ddmmyy", "ddmmyyyy", "dd/mm/yy", "yyyymmdd", "hhnnss", "dd.mm.yyyy hh:nn", "d-m-y"};
  for (const char* m : mascaras) {
    EXPECT_EQ(LarguraMascaraData(m), FormatDate(rtl::Date{2025, 3, 7}, m).size()) << m;
    EXPECT_EQ(DataOuZeros(rtl::Date{}, m), std::string(FormatDate(rtl::Date{2025, 3, 7}, m).size(), '0')) << m;
  }
}

TEST(Texto, LinhasNumerosEDatas) {
  EXPECT_EQ(SplitLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitLines("a\r\r\nb\n"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_EQ(SplitLines(""), std::vector<std::string>{});
  struct {
    const char* texto;
    std::int64_t valor;
  } numeros[] = {{" 0042 ", 42}, {"-7", -7}, {"+15", 15}, {"12a", -1}, {"", -1}, {"-", -1},
                 {"123456789012345678", 123456789012345678}, {"1234567890123456789", -1}};
  for (const auto& n : numeros) EXPECT_EQ(StrToIntDef(n.texto, -1), n.valor) << n.texto;
  EXPECT_THROW(StrToInt("x1"), ERUDaBoletoException);
  EXPECT_EQ(FormatDate(rtl::Date{2025, 3, 7}, "ddmmyyyy"), "07032025");
  EXPECT_EQ(FormatDate(rtl::Date{2025, 3, 7}, "dd/mm/yy"), "07/03/25");
  EXPECT_EQ(FormatDate(rtl::Date{}, "ddmmyy"), "301299");
  EXPECT_EQ(FormatDateTime(rtl::DateTime{{2025, 3, 7}, {9, 5, 3}}, "hhnnss"), "090503");
  EXPECT_EQ(ParseDDMMYYYY("07032025"), (rtl::Date{2025, 3, 7}));
  EXPECT_EQ(ParseDDMMYYYY("31022025"), rtl::Date{});
  EXPECT_EQ(ParseDDMMYY("070325"), (rtl::Date{2025, 3, 7}));
  EXPECT_EQ(ParseDDMMYY("07032A"), rtl::Date{});
  // A two-digit year of a bank file takes the century the system gives every two-digit
  // year: the same as a typed "dd/mm/yy", at every year of the hundred.
  const rtl::Date hoje = rtl::Date::today();
  for (int yy = 0; yy < 100; ++yy) {
    const std::string ano = IntZero(yy, 2);
    const auto digitada = rtl::TryStrToDate("15/06/" + ano, hoje);
    ASSERT_TRUE(digitada.has_value()) << ano;
    EXPECT_EQ(ParseDDMMYY("1506" + ano), *digitada) << ano;
    EXPECT_GE(digitada->year, hoje.year - 50) << ano;
    EXPECT_LE(digitada->year, hoje.year + 49) << ano;
  }
}

// A return whose lines hold accented text (a Windows-1252 file) is read field by field
// like an ASCII one: the fields are counted in characters on every line.
TEST(Texto, RetornoComAcentosLidoPorCaracteres) {
  TRUDaBoleto b;
  b.Banco().SetTipoCobranca(TRUDaTipoCobranca::cobBancoDoBrasil);
  TRUDaCedente& c = b.Cedente();
  c.Nome = "Auto Peças";
  c.SetAgencia("3064");
  c.AgenciaDigito = "3";
  c.SetConta("10207");
  c.ContaDigito = "7";
  c.Convenio = "1234567";
  auto linha = [](std::initializer_list<std::pair<std::size_t, std::string>> campos) {
    std::u32string r(400, U' ');
    for (const auto& [pos, texto] : campos) {
      const std::u32string t = Caracteres(texto);
      r.replace(pos - 1, t.size(), t);
    }
    return Texto(r, 0, 400);
  };
  const std::string h = linha({{1, "02RETORNO01COBRANCA"}, {27, "30643000102077"}, {47, "AUTO PEÇAS AÇÃO"},
                               {77, "001BANCO DO BRASIL"}, {95, "120325"}, {101, "0000003"}, {150, "1234567"}});
  auto detalhe = [&](const std::string& seuNumero, const std::string& documento) {
    return linha({{1, "7"}, {39, seuNumero}, {71, "0000000101"}, {107, "1706120325"}, {117, documento},
                  {147, "200325" "0000000012345"}});
  };
  const std::string ascii = detalhe("PARC-01", "NF-1");
  const std::string acentuado = detalhe("AÇÃO-ÚNICA", "NFÇ-2");
  std::istringstream in(Utf8ToAnsi(h + "\r\n" + ascii + "\r\n" + acentuado + "\r\n" + linha({{1, "9"}}) + "\r\n"));
  b.LerRetorno(in);
  ASSERT_EQ(b.ListadeBoletos().Count(), 2);
  for (int i = 0; i < 2; ++i) {
    const TRUDaTitulo& t = b.ListadeBoletos()[i];
    EXPECT_EQ(t.NossoNumero(), "0000000101");
    EXPECT_EQ(t.Vencimento(), (rtl::Date{2025, 3, 20}));
    EXPECT_EQ(t.ValorDocumento().raw(), 1234500);
  }
  EXPECT_EQ(Trim(b.ListadeBoletos()[0].SeuNumero), "PARC-01");
  EXPECT_EQ(Trim(b.ListadeBoletos()[1].SeuNumero), "AÇÃO-ÚNICA");
  EXPECT_EQ(Trim(b.ListadeBoletos()[1].NumeroDocumento), "NFÇ-2");
}

// A long PIX payload is walked by characters to its end: with an accented letter in every
// value, each element still starts where the one before ended, and a repeated ID keeps its
// last value. (How the reading grows with the payload is measured in bench/cnab_bench.)
TEST(Texto, LeituraPixLongaComAcentos) {
  auto payload = [](int elementos) {
    std::string s = "000201";
    for (int i = 0; i < elementos; ++i) {
      char cab[8];
      std::snprintf(cab, sizeof cab, "%02d99%03d", 2 + i % 24, i);
      s += cab + std::string(95, 'x') + "é";  // 99 characters
    }
    return s;
  };
  for (int elementos : {3, 24, 192}) {
    SCOPED_TRACE(elementos);
    TRUDaEMVList l;
    l.SetAsString(payload(elementos));
    EXPECT_EQ(l.GetValueID(0), "01");
    for (int id = 2; id < 2 + std::min(elementos, 24); ++id) {
      const int ultimo = (elementos - 1) - ((elementos - 1 - (id - 2)) % 24);
      char indice[4];
      std::snprintf(indice, sizeof indice, "%03d", ultimo);
      EXPECT_EQ(l.GetValueID(id), indice + std::string(95, 'x') + "é") << id;
    }
    EXPECT_EQ(l.GetValueID(2 + std::min(elementos, 24)), "");
  }
}

}  // namespace
}  // namespace boleto
