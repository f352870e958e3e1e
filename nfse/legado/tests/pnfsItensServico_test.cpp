/*
 * Pins the service descriptions CodigoToDesc returns for codes given as text. The first test
 * compares quoted rows and inputs without a row; the second sweeps the keys 0 to 9999 and checks
 * the form of each text found. Together they fix the wording, including the few entries that break
 * the general pattern, and the rule that an unknown or malformed code gives an empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "nfse/legado/pnfsConversao.h"

namespace nfse::legado {
namespace {

// The code is looked up by its numeric value, so 101 and 0101 find the same row. Punctuation is
// not tolerated: 14.01 finds nothing although 1401 has a text. Negative, non-numeric and
// overflowing codes also give an empty string instead of an error. 401 and 4030 differ only in the
// final full stop, so neither can stand in for the other.
TEST(ItensServicoLegado, DescricoesCitadas) {
  struct Caso {
    const char* codigo;
    const char* descricao;
  };
  const Caso casos[] = {
      {"101", "Analise e desenvolvimento de sistemas."},
      {"0101", "Analise e desenvolvimento de sistemas."},
      {"102", "Programacao."},
      {"105", "Licenciamento ou cessao de direito de uso de programas de computacao."},
      {"301", "(VETADO)"},
      {"714", "(VETADO)"},
      {"715", "(VETADO)"},
      {"1301", "(VETADO)"},
      {"1707", "(VETADO)"},
      {"303", "Exploracao de saloes de festas, centro de convencoes, escritorios virtuais, stands,quadras esportivas, "
              "estadios, ginasios, auditorios, casas de espetaculos, parques de diversoes, canchas e congeneres, para "
              "realizacao de eventos ou negocios de qualquer natureza."},
      {"401", "Medicina e biomedicina."},
      {"4030", "Medicina e biomedicina"},
      {"701", "Engenharia, agronomia, agrimensura, arquitetura, geologia, urbanismo, paisagismo e congeneres."},
      {"1102", "Vigilancia, seguranca ou monitoramento de bens, pessoas e semoventes"},
      {"1520", "Engenharia, agronomia, arquitetura, urbanismo e congêneres."},
      {"2798", "Licenciamento ou cessão de direito de uso de programas de computação, inclusive distribuição."},
      {"4001", "Obras de arte sob encomenda."},
      {"6491", "Fornecimento de mão-de-obra, mesmo em caráter temporário, inclusive de empregados ou trabalhadores, "
               "avulsos ou temporários, contratados pelo prestador de serviço."},
      {"1705", "Fornecimento de mao-de-obra, mesmo em carater temporario, inclusive de empregados ou trabalhadores, "
               "avulsos ou temporarios, contratados pelo prestador de servico."},
      // From the national list: the law's text without diacritics, with its full stop.
      {"106", "Assessoria e consultoria em informatica."},
      {"2505", "Cessao de uso de espacos em cemiterios para sepultamento."},
      {"1714", "Advocacia."},
      // No row.
      {"1519", ""},
      {"1521", ""},
      {"1105", ""},
      {"4002", ""},
      {"0", ""},
      {"", ""},
      {"14.01", ""},
      {"abc", ""},
      {"-101", ""},
      {"99999999999999999999", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(CodigoToDesc(c.codigo), c.descricao) << c.codigo;
}

// Every text but those four keys' is plain ASCII and ends with a full stop (11.02 aside).
TEST(ItensServicoLegado, FormaDosTextos) {
  // Counts the texts found; without the check after the loop, a lookup that answered nothing would
  // pass.
  int comTexto = 0;
  for (int chave = 0; chave <= 9999; ++chave) {
    const std::string d = CodigoToDesc(std::to_string(chave));
    // Most importantly this guards d.back() below, which needs a non-empty string.
    if (d.empty()) continue;
    ++comTexto;
    if (chave == 1520 || chave == 2798 || chave == 4030 || chave == 6491) continue;
    // unsigned char is essential: where char is signed, a byte such as 0xC3 would be negative and
    // pass as less than 0x80.
    for (unsigned char c : d) EXPECT_LT(c, 0x80) << chave << ": " << d;
    if (chave != 1102) {
      EXPECT_EQ(d.back(), d == "(VETADO)" ? ')' : '.') << chave << ": " << d;
    }
    // Two blanks in a row would betray a text badly joined from several pieces.
    EXPECT_EQ(d.find("  "), std::string::npos) << chave;
  }
  EXPECT_GT(comTexto, 0);
  EXPECT_NE(CodigoToDesc("1401").find("Lubrificacao, limpeza"), std::string::npos) << CodigoToDesc("1401");
}

}  // namespace
}  // namespace nfse::legado
