#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fiscal/util/TextoFiscal.h"
#include "nfse/RUDaNFSeXConversao.h"
#include "nfse/legado/pnfsConversao.h"
#include "platform/rtl/format.h"
#include "platform/testing/caminhos.h"

namespace nfse::legado {
namespace {

struct LinhaCSV {
  std::int32_t ibge;
  std::string siafi, nome, uf;
};

// The published lists as copied into the project: the SIAFI pairs with their names, and the
// IBGE list the older names are written from.
std::vector<LinhaCSV> lerCSV(const char* relativo, int colIBGE, int colSIAFI, int colNome, int colUF) {
  std::ifstream f(testing_support::CaminhoFonte(relativo));
  EXPECT_TRUE(f.good()) << relativo;
  std::vector<LinhaCSV> linhas;
  std::string l;
  std::getline(f, l);  // header
  while (std::getline(f, l)) {
    std::vector<std::string> c;
    std::istringstream in(l);
    for (std::string campo; std::getline(in, campo, ',');) c.push_back(campo);
    linhas.push_back({std::stoi(c.at(colIBGE)), colSIAFI < 0 ? "" : c.at(colSIAFI), c.at(colNome), c.at(colUF)});
  }
  return linhas;
}
std::vector<LinhaCSV> paresSIAFI() { return lerCSV("nfse/siafi/siafi-ibge.csv", 1, 0, 2, 3); }
std::vector<LinhaCSV> listaIBGE() { return lerCSV("nfse/servicos/fontes/ibge-municipios.csv", 0, -1, 1, 2); }

// Municipalities of the current generation's data the older list does not know at all.
const std::set<std::int32_t> kAusentes{1504752, 2206720, 4212650, 4220000, 5101837};

TEST(MunicipiosLegado, NomesCitados) {
  struct Caso {
    std::int32_t ibge;
    const char* texto;
  };
  const Caso casos[] = {
      {3550308, "Sao Paulo/SP"},
      {5300108, "Brasilia/DF"},
      {3304557, "Rio De Janeiro/RJ"},
      {1100015, "Alta Floresta D Oeste/RO"},
      {1101807, "Vale Do Paraiso/RO"},
      {1100098, "Espigao D Oeste/RO"},
      {1100130, "Machadinho Doeste/RO"},
      {1100106, "Guajara-Mirim/RO"},
      {3145455, "Olhos-D Agua/MG"},
      {3150539, "Pingo-D Agua/MG"},
      {2404309, "Governador Dix-Sept Rosado/RN"},
      {4312658, "Nao-Me-Toque/RS"},
      {2103554, "Conceicao Do Lago-Acu/MA"},
      {2207900, "Pedro Ii/PI"},
      {2208205, "Pio Ix/PI"},
      {2108702, "Pio Xii/MA"},
      {2209658, "Sao Francisco De Assis Do Piaui/PI"},
      {2933604, "Xique-Xique/BA"},
      {3172202, "Wenceslau Braz/MG"},
      {3162500, "Sao Joao Del Rei/MG"},
      {2107407, "Olho D Agua Das Cunhas/MA"},
      {2600054, "Abreu E Lima/PE"},
      {2206654, "Morro Cabeca No Tempo/PI"},
      {5220009, "Sao Joao D Alianca/GO"},
      {2800100, "Amparo De Sao Francisco/SE"},
      {3515004, "Embu/SP"},
      {2410306, "Presidente Juscelino/RN"},
      {2516409, "Campo De Santana/PB"},
      {2401305, "Augusto Severo/RN"},
      {2405306, "Januario Cicco/RN"},
      {4314548, "Pinto Bandeira/RS"},
      {5006275, "Paraiso Das Aguas/MS"},
      {25300, "Goiânia/GO"},
      {28800, "Trindade/GO"},
      {33800, "Aparecida de Goiânia/GO"},
      {530020, "Brazlandia/DF"},
      // Codes the list does not hold.
      {0, ""},
      {-1, ""},
      {INT32_MIN, ""},
      {1100014, ""},
      {1100016, ""},
      {1101808, ""},
      {1800000, ""},
      {2000000, ""},
      {3550307, ""},
      {5300107, ""},
      {5300109, ""},
      {9999999, ""},
      {INT32_MAX, ""},
      {1504752, ""},
      {2206720, ""},
      {4212650, ""},
      {4220000, ""},
      {5101837, ""},
  };
  for (const auto& c : casos) EXPECT_EQ(CodIBGEToCidade(c.ibge), c.texto) << c.ibge;
}

// Every municipality of the IBGE list: the older name is the list's name without diacritics,
// apostrophes as blanks, each word (blank or hyphen separated) capitalised and the rest in
// lower case, then "/" and the state. The rows quoted above with an older name are the only
// ones that differ.
TEST(MunicipiosLegado, CadaLinhaDaListaIBGE) {
  const std::set<std::int32_t> nomesAntigos{1100130, 3515004, 2410306, 2516409};
  const auto linhas = listaIBGE();
  ASSERT_EQ(linhas.size(), 5571u);
  for (const auto& l : linhas) {
    const std::string t = CodIBGEToCidade(l.ibge);
    if (kAusentes.count(l.ibge)) {
      EXPECT_EQ(t, "") << l.ibge;
      continue;
    }
    ASSERT_GE(t.size(), 4u) << l.ibge;
    EXPECT_EQ(t.substr(t.size() - 3), "/" + l.uf) << l.ibge;
    const std::string nome = t.substr(0, t.size() - 3);
    EXPECT_EQ(nome.find('/'), std::string::npos) << t;
    bool inicio = true;
    for (std::size_t i = 0; i < nome.size(); ++i) {
      const char c = nome[i];
      if (c == ' ' || c == '-') {
        EXPECT_FALSE(inicio || i + 1 == nome.size()) << "separador fora do lugar em " << t;
        inicio = true;
        continue;
      }
      EXPECT_TRUE(inicio ? (c >= 'A' && c <= 'Z') : (c >= 'a' && c <= 'z')) << t;
      inicio = false;
    }
    if (nomesAntigos.count(l.ibge)) continue;
    std::string esperado = fiscal::RetirarAcentosFiscal(l.nome);
    for (char& c : esperado)
      if (c == '\'') c = ' ';
    EXPECT_EQ(fiscal::UpperAscii(nome), fiscal::UpperAscii(esperado)) << l.ibge;
  }
}

// The names, SIAFI codes and IBGE ranges per state, found by asking every code from 0 to
// 5,400,000; nothing else has a name.
TEST(MunicipiosLegado, LinhasPorEstado) {
  struct Estado {
    int nomes, comSIAFI;
    std::int32_t primeiro, ultimo;
  };
  const std::map<int, Estado> esperado{
      {11, {52, 52, 1100015, 1101807}},    {12, {22, 22, 1200013, 1200807}},
      {13, {62, 62, 1300029, 1304401}},    {14, {15, 15, 1400027, 1400704}},
      {15, {143, 143, 1500107, 1508407}},  {16, {16, 16, 1600055, 1600808}},
      {17, {139, 139, 1700251, 1722107}},  {21, {217, 217, 2100055, 2114007}},
      {22, {223, 223, 2200053, 2211704}},  {23, {184, 184, 2300101, 2314102}},
      {24, {167, 167, 2400109, 2415008}},  {25, {223, 223, 2500106, 2517407}},
      {26, {185, 185, 2600054, 2616506}},  {27, {102, 102, 2700102, 2709400}},
      {28, {75, 75, 2800100, 2807600}},    {29, {417, 417, 2900108, 2933604}},
      {31, {853, 853, 3100104, 3172202}},  {32, {78, 78, 3200102, 3205309}},
      {33, {92, 92, 3300100, 3306305}},    {35, {645, 645, 3500105, 3557303}},
      {41, {399, 399, 4100103, 4128807}},  {42, {293, 293, 4200051, 4219853}},
      {43, {497, 496, 4300034, 4323804}},  {50, {79, 79, 5000203, 5008404}},
      {51, {141, 141, 5100102, 5108956}},  {52, {246, 246, 5200050, 5222302}},
      {53, {1, 1, 5300108, 5300108}},
  };
  std::map<int, Estado> visto;
  std::vector<std::int32_t> antigos;
  for (std::int32_t c = 0; c <= 5400000; ++c) {
    if (CodIBGEToCidade(c).empty()) {
      EXPECT_EQ(CodIBGEToCodSIAFI(c), "") << c;
      continue;
    }
    if (c < 1100015) {
      antigos.push_back(c);
      continue;
    }
    auto [it, novo] = visto.try_emplace(c / 100000, Estado{0, 0, c, c});
    ++it->second.nomes;
    it->second.comSIAFI += !CodIBGEToCodSIAFI(c).empty();
    it->second.ultimo = c;
  }
  EXPECT_EQ(antigos, (std::vector<std::int32_t>{25300, 28800, 33800, 530020}));
  ASSERT_EQ(visto.size(), esperado.size());
  for (const auto& [uf, e] : esperado) {
    EXPECT_EQ(visto[uf].nomes, e.nomes) << uf;
    EXPECT_EQ(visto[uf].comSIAFI, e.comSIAFI) << uf;
    EXPECT_EQ(visto[uf].primeiro, e.primeiro) << uf;
    EXPECT_EQ(visto[uf].ultimo, e.ultimo) << uf;
  }
}

// Where the older list departs from the current generation's data, each municipality on its
// own: the current generation knows its pair, the older one answers no code either way.
TEST(MunicipiosLegado, DiferencasDaGeracaoAtual) {
  struct Caso {
    std::int32_t ibge;
    const char* siafi;
    const char* nome;  // the older generation's name
  };
  const Caso casos[] = {
      {1504752, "1190", ""}, {2206720, "1180", ""}, {4212650, "1194", ""},
      {4220000, "1192", ""}, {5101837, "1182", ""}, {4314548, "1160", "Pinto Bandeira/RS"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(nfse::CodIBGEToCodSIAFI(c.ibge), c.siafi) << c.ibge;
    EXPECT_EQ(nfse::CodSIAFIToCodIBGE(c.siafi), std::to_string(c.ibge)) << c.ibge;
    EXPECT_EQ(CodIBGEToCodSIAFI(c.ibge), "") << c.ibge;
    EXPECT_EQ(CodSIAFIToCodIBGE(c.siafi), "-1") << c.siafi;
    EXPECT_EQ(CodIBGEToCidade(c.ibge), c.nome) << c.ibge;
  }
}

// Every published pair but those differences converts both ways, and every one of the 9,998
// slots answers its pair's IBGE code or "-1".
TEST(MunicipiosLegado, CadaParPublicadoNosDoisSentidosECadaPosicao) {
  const auto linhas = paresSIAFI();
  ASSERT_EQ(linhas.size(), 5571u);
  std::map<int, std::int32_t> porSIAFI;
  for (const auto& l : linhas) {
    if (kAusentes.count(l.ibge) || l.ibge == 4314548) continue;
    EXPECT_EQ(CodIBGEToCodSIAFI(l.ibge), l.siafi) << l.ibge;
    porSIAFI[std::stoi(l.siafi)] = l.ibge;
  }
  EXPECT_EQ(porSIAFI.size(), 5565u);
  for (int s = 0; s <= 9997; ++s) {
    const auto it = porSIAFI.find(s);
    EXPECT_EQ(CodSIAFIToCodIBGE(std::to_string(s)), it == porSIAFI.end() ? "-1" : std::to_string(it->second))
        << s;
  }
}

// A code without a pair gives no code at all, never its own digits.
TEST(MunicipiosLegado, IBGEParaSIAFI) {
  struct Caso {
    std::int32_t ibge;
    const char* siafi;
  };
  const Caso casos[] = {
      {1100015, "0033"}, {1100106, "0001"}, {3550308, "7107"}, {3304557, "6001"}, {5003157, "9997"},
      {5300108, "9701"}, {1200013, "0643"}, {5222302, "1068"}, {2302107, "1341"}, {3137536, "2905"},
      {2605459, "3001"}, {2200954, "1188"}, {5218052, "1060"}, {5218102, "9557"}, {5003900, "1178"},
      {5104526, "1184"}, {5104542, "1186"}, {5006275, "1196"}, {33, ""},         {1, ""},
      {9999, ""},        {10000, ""},       {0, ""},           {-1, ""},         {INT32_MIN, ""},
      {25300, ""},       {28800, ""},       {33800, ""},       {530020, ""},     {1101808, ""},
      {2000000, ""},     {5222303, ""},     {9999999, ""},     {INT32_MAX, ""},
  };
  for (const auto& c : casos) EXPECT_EQ(CodIBGEToCodSIAFI(c.ibge), c.siafi) << c.ibge;
}

TEST(MunicipiosLegado, SIAFIParaIBGE) {
  struct Caso {
    const char* siafi;
    const char* ibge;
  };
  const Caso casos[] = {
      {"0033", "1100015"}, {"33", "1100015"}, {" 33", "1100015"}, {"33 ", "1100015"},
      {"\t33\r\n", "1100015"}, {"+33", "1100015"}, {"-33", "-1"}, {"-0", "-1"},
      {"0", "-1"}, {"0319", "-1"}, {"9701", "5300108"}, {"9997", "5003157"},
      {"9998", "-1"}, {"10000", "-1"}, {"-1", "-1"}, {"99999999999", "-1"},
      {"4294967329", "-1"}, {"99999999999999999999999999999", "-1"}, {"000000000000000000033", "1100015"},
      {"4867", "3143401"}, {"31", "5204557"}, {"63", "5203939"}, {"0063", "5203939"},
      {"692", "3152131"}, {"6055", "4305871"}, {"61", "5203962"}, {"1060", "5218052"},
      {"9557", "5218102"}, {"1178", "5003900"}, {"1184", "5104526"}, {"1186", "5104542"},
      {"1196", "5006275"}, {"3001", "2605459"}, {"5731", "3133758"}, {"4935", "3127057"},
      {"9001", "5100102"}, {"9003", "5000203"}, {"4115", "3169356"}, {"5443", "3172103"},
      {"5421", "3172202"}, {"6253", "-1"}, {"7261", "-1"}, {"4866", "-1"}, {"6420", "-1"},
  };
  for (const auto& c : casos) EXPECT_EQ(CodSIAFIToCodIBGE(c.siafi), c.ibge) << '"' << c.siafi << '"';
}

// Anything but a sign and decimal digits between the blanks raises the conversion error
// naming the text; hexadecimal among them ("0x1F" would otherwise name SIAFI 31).
TEST(MunicipiosLegado, TextoQueNaoEInteiroLevantaErroDeConversao) {
  for (const std::string t : {"", "   ", "abc", "3 3", "12a", "1.0", "0x1F", "0X1F", "$1F", "1F", "+", "-",
                              "--1", "+-1", "\xC2\xA0" "33"}) {
    try {
      const std::string r = CodSIAFIToCodIBGE(t);
      ADD_FAILURE() << "sem erro para \"" << t << "\": " << r;
    } catch (const rtl::ConvertError& e) {
      EXPECT_NE(std::string(e.what()).find("'" + t + "'"), std::string::npos) << e.what();
    }
  }
}

// The rows from 3143401 on carry exactly four IBGE codes whose last digit is not the check
// digit of the first six, and the lookup answers them as stored.
TEST(MunicipiosLegado, CodigosQueFalhamODigitoVerificadorDesde3143401) {
  const auto digitoConfere = [](std::int32_t c) {
    const std::string s = std::to_string(c);
    int soma = 0;
    for (int i = 0; i < 6; ++i) {
      const int p = (s[static_cast<std::size_t>(i)] - '0') * (i % 2 == 0 ? 1 : 2);
      soma += p / 10 + p % 10;
    }
    return (10 - soma % 10) % 10 == s[6] - '0';
  };
  std::map<int, std::string> falham;
  int linhas = 0;
  for (int s = 1; s <= 9997; ++s) {
    const std::string r = CodSIAFIToCodIBGE(std::to_string(s));
    if (r == "-1" || std::stoi(r) < 3143401) continue;
    ++linhas;
    if (!digitoConfere(std::stoi(r))) falham[s] = r;
  }
  EXPECT_EQ(linhas, 2823);
  const std::map<int, std::string> esperado{{692, "3152131"}, {6055, "4305871"}, {63, "5203939"}, {61, "5203962"}};
  EXPECT_EQ(falham, esperado);
}

}  // namespace
}  // namespace nfse::legado
