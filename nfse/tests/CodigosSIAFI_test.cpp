/*
 * Exercises the two conversions between IBGE municipality codes and SIAFI codes, first on chosen
 * values and edges, then against the rows of a CSV file, and last by walking the SIAFI numbers up
 * to 9997. CodSIAFIToCodIBGE answers "-1" for a number with no municipality, and the walks rely on
 * that to tell empty positions from filled ones; CodIBGEToCodSIAFI answers an empty text instead.
 * Occupied positions, state totals and check digits are compared with figures written in the
 * tests, so those checks hold without the CSV.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "nfse/RUDaNFSeXConversao.h"
#include "platform/rtl/format.h"
#include "platform/testing/caminhos.h"

namespace nfse {
namespace {

TEST(CodigosSIAFI, IBGEParaSIAFI) {
  struct Caso {
    std::int32_t ibge;
    const char* siafi;
  };
  // The small numbers 1, 105 and 9999 come back as their own unpadded text, while 10000 gives
  // nothing. A municipality that is found gives four digits with leading zeros, as 1100015 gives
  // "0033".
  const Caso casos[] = {
      {-1, ""},          {INT32_MIN, ""},     {0, ""},           {1, "1"},
      {105, "105"},      {9999, "9999"},      {10000, ""},       {1100014, ""},
      {1100015, "0033"}, {1100106, "0001"},   {1101807, "0979"}, {1101808, ""},
      {2605459, "3001"}, {3550308, "7107"},   {3550309, ""},     {4219853, "0950"},
      {4219854, ""},     {4220000, "1192"},   {5003157, "9997"}, {5222302, "1068"},
      {5222303, ""},     {5300108, "9701"},   {5300109, ""},     {9999999, ""},
      {INT32_MAX, ""},   {5203939, "0063"},   {5204557, "0031"}, {5101837, "1182"},
      {2903276, "1110"}, {3102704, "4053"},   {3125507, "4509"},
  };
  for (const auto& c : casos) EXPECT_EQ(CodIBGEToCodSIAFI(c.ibge), c.siafi) << c.ibge;
}

TEST(CodigosSIAFI, SIAFIParaIBGE) {
  struct Caso {
    const char* siafi;
    const char* ibge;
  };
  // The text is read as a number, so "4861" and "04861" name the same slot. 4294967297 is 2^32 + 1
  // and would become 1 if it were cut to 32 bits, so its "-1" shows that the wide value is what
  // gets checked.
  const Caso casos[] = {
      {"0001", "1100106"}, {"1", "1100106"},       {"+1", "1100106"},  {"   1", "1100106"},
      {"0", "-1"},         {"-0", "-1"},           {"0319", "-1"},     {"9997", "5003157"},
      {"9998", "-1"},      {"9999", "-1"},         {"10000", "-1"},    {"-1", "-1"},
      {"4294967297", "-1"}, {"-9223372036854775808", "-1"}, {"9701", "5300108"},
      {"7107", "3550308"}, {"4861", "3143104"},    {"04861", "3143104"}, {"5421", "3172202"},
      {"4862", "-1"},      {"692", "3152131"},     {"0692", "3152131"}, {"6055", "4305871"},
      {"63", "5203939"},   {"61", "5203962"},      {"1192", "4220000"}, {"9557", "5218102"},
      {"1060", "5218052"}, {"6001", "3304557"},    {"4123", "3106200"}, {"8105", "4205407"},
      {"9373", "5208707"}, {"3001", "2605459"},    {"31", "5204557"},  {"1182", "5101837"},
      {"1110", "2903276"}, {"4053", "3102704"},    {"4509", "3125507"}, {"3077", "-1"},
      {"4196", "-1"},      {"5238", "-1"},
  };
  for (const auto& c : casos) EXPECT_EQ(CodSIAFIToCodIBGE(c.siafi), c.ibge) << '"' << c.siafi << '"';
}

// Texts that are no decimal integer raise the conversion error naming the text; a
// hexadecimal text is one of them ("0x1F" would otherwise name SIAFI 31).
TEST(CodigosSIAFI, TextoQueNaoEInteiroLevantaErroDeConversao) {
  // Leading spaces pass in the test above, but trailing ones and a leading tab are refused here.
  // The last text is one more than the largest signed 64-bit integer, so overflow raises too
  // instead of answering "-1".
  for (const std::string t : {"", "   ", "12 ", "12a", "1.0", "\t1", "0x1F", "0X1F", "$1F", "x1F", "1F",
                              "+", "--1", "9223372036854775808"}) {
    try {
      CodSIAFIToCodIBGE(t);
      ADD_FAILURE() << "sem erro para \"" << t << '"';
    } catch (const rtl::ConvertError& e) {
      EXPECT_NE(std::string(e.what()).find("'" + t + "'"), std::string::npos) << e.what();
    }
  }
}

// Reads the rows after the header, keeping the SIAFI code as text because its leading zeros are
// part of the expected answer. A fatal assertion cannot stand in a function that returns a value,
// so an unopened file yields an empty list, which the caller's row count stops.
std::vector<std::pair<std::string, std::int32_t>> linhasDoArquivo() {
  std::ifstream f(testing_support::CaminhoFonte("nfse/siafi/siafi-ibge.csv"));
  EXPECT_TRUE(f.good()) << testing_support::CaminhoFonte("nfse/siafi/siafi-ibge.csv");
  std::vector<std::pair<std::string, std::int32_t>> linhas;
  std::string l;
  std::getline(f, l);  // header
  while (std::getline(f, l)) {
    std::istringstream in(l);
    std::string siafi, ibge;
    std::getline(in, siafi, ',');
    std::getline(in, ibge, ',');
    linhas.emplace_back(siafi, std::stoi(ibge));
  }
  return linhas;
}

// Every published pair converts both ways, and every one of the 9,998 slots answers
// either its pair's IBGE code or "-1".
TEST(CodigosSIAFI, CadaLinhaPublicadaNosDoisSentidosECadaPosicao) {
  const auto linhas = linhasDoArquivo();
  ASSERT_EQ(linhas.size(), 5571u);
  std::map<int, std::int32_t> porSIAFI;
  for (const auto& [siafi, ibge] : linhas) {
    EXPECT_EQ(CodIBGEToCodSIAFI(ibge), siafi);
    EXPECT_EQ(CodSIAFIToCodIBGE(siafi), std::to_string(ibge)) << siafi;
    // Keyed by number, since the walk below asks with unpadded text: the row "0001" must be found
    // as 1.
    porSIAFI[std::stoi(siafi)] = ibge;
  }
  for (int s = 0; s <= 9997; ++s) {
    const auto it = porSIAFI.find(s);
    EXPECT_EQ(CodSIAFIToCodIBGE(std::to_string(s)), it == porSIAFI.end() ? "-1" : std::to_string(it->second)) << s;
  }
}

// Which slots hold a municipality, independently of the data file: every code from 1 to
// 999 but 319, the odd codes from 1001 to 9997 but 24, and the even codes from 1000 to
// 1196 but 1106.
TEST(CodigosSIAFI, PosicoesPreenchidas) {
  const std::set<int> impares{3077, 6089, 6091, 6093, 6095, 6097, 6099, 6253, 7229, 7261, 7269, 7271, 7275,
                              7277, 7279, 7281, 7283, 7285, 7287, 7289, 7291, 9707, 9709, 9987};
  std::set<int> esperadas;
  for (int s = 1; s <= 999; ++s)
    if (s != 319) esperadas.insert(s);
  for (int s = 1001; s <= 9997; s += 2)
    if (!impares.count(s)) esperadas.insert(s);
  for (int s = 1000; s <= 1196; s += 2)
    if (s != 1106) esperadas.insert(s);
  std::set<int> cheias;
  for (int s = 0; s <= 9997; ++s)
    if (CodSIAFIToCodIBGE(std::to_string(s)) != "-1") cheias.insert(s);
  // The three ranges add up to 998 + 4475 + 98 = 5571.
  EXPECT_EQ(cheias.size(), 5571u);
  EXPECT_EQ(cheias, esperadas);
}

// Rows, lowest and highest IBGE code per state, read back through the SIAFI slots.
TEST(CodigosSIAFI, LinhasPorEstado) {
  struct Estado {
    int linhas;
    std::int32_t primeiro, ultimo;
  };
  const std::map<int, Estado> esperado{
      {11, {52, 1100015, 1101807}},  {12, {22, 1200013, 1200807}},  {13, {62, 1300029, 1304401}},
      {14, {15, 1400027, 1400704}},  {15, {144, 1500107, 1508407}}, {16, {16, 1600055, 1600808}},
      {17, {139, 1700251, 1722107}}, {21, {217, 2100055, 2114007}}, {22, {224, 2200053, 2211704}},
      {23, {184, 2300101, 2314102}}, {24, {167, 2400109, 2415008}}, {25, {223, 2500106, 2517407}},
      {26, {185, 2600054, 2616506}}, {27, {102, 2700102, 2709400}}, {28, {75, 2800100, 2807600}},
      {29, {417, 2900108, 2933604}}, {31, {853, 3100104, 3172202}}, {32, {78, 3200102, 3205309}},
      {33, {92, 3300100, 3306305}},  {35, {645, 3500105, 3557303}}, {41, {399, 4100103, 4128807}},
      {42, {295, 4200051, 4220000}}, {43, {497, 4300034, 4323804}}, {50, {79, 5000203, 5008404}},
      {51, {142, 5100102, 5108956}}, {52, {246, 5200050, 5222302}}, {53, {1, 5300108, 5300108}},
  };
  std::map<int, Estado> visto;
  for (int s = 1; s <= 9997; ++s) {
    const std::string r = CodSIAFIToCodIBGE(std::to_string(s));
    if (r == "-1") continue;
    const std::int32_t ibge = std::stoi(r);
    // The first two of the seven digits are the state: 3550308 / 100000 = 35. A new state starts
    // with this code as both lowest and highest, so min and max need no special first case.
    auto [it, novo] = visto.try_emplace(ibge / 100000, Estado{0, ibge, ibge});
    ++it->second.linhas;
    it->second.primeiro = std::min(it->second.primeiro, ibge);
    it->second.ultimo = std::max(it->second.ultimo, ibge);
  }
  ASSERT_EQ(visto.size(), esperado.size());
  for (const auto& [uf, e] : esperado) {
    EXPECT_EQ(visto[uf].linhas, e.linhas) << uf;
    EXPECT_EQ(visto[uf].primeiro, e.primeiro) << uf;
    EXPECT_EQ(visto[uf].ultimo, e.ultimo) << uf;
  }
}

// The lookup validates nothing: exactly nine stored IBGE codes fail the IBGE check digit
// and are answered as stored.
TEST(CodigosSIAFI, CodigosQueFalhamODigitoVerificador) {
  // Weights the first six digits 1, 2, 1, 2, 1, 2 and adds the digits of each product. For 3550308
  // this gives 3 + 1 + 5 + 0 + 3 + 0 = 12, and 10 - 2 = 8 matches the last digit; the outer
  // remainder turns a 10 into 0. The argument must have seven digits.
  const auto digitoConfere = [](std::int32_t c) {
    const std::string s = std::to_string(c);
    int soma = 0;
    for (int i = 0; i < 6; ++i) {
      const int p = (s[static_cast<std::size_t>(i)] - '0') * (i % 2 == 0 ? 1 : 2);
      soma += p / 10 + p % 10;
    }
    return (10 - soma % 10) % 10 == s[6] - '0';
  };
  std::map<std::string, std::string> falham;
  for (int s = 1; s <= 9997; ++s) {
    const std::string r = CodSIAFIToCodIBGE(std::to_string(s));
    // "-1" has to be excluded first, as it is too short for the check. Converting back records the
    // SIAFI code, so the expected table pins both directions.
    if (r != "-1" && !digitoConfere(std::stoi(r))) falham[r] = CodIBGEToCodSIAFI(std::stoi(r));
  }
  const std::map<std::string, std::string> esperado{
      {"2201919", "2287"}, {"2201988", "0284"}, {"2202251", "2247"}, {"2611533", "2637"}, {"3117836", "0590"},
      {"3152131", "0692"}, {"4305871", "6055"}, {"5203939", "0063"}, {"5203962", "0061"}};
  EXPECT_EQ(falham, esperado);
}

}  // namespace
}  // namespace nfse
