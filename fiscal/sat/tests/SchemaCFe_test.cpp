// The CF-e schemas the program validates against are the published ones with only the
// "^"/"$" anchors taken out of their pattern values.
#include <gtest/gtest.h>

#include <regex>

#include "fiscal/util/Criptografia.h"
#include "platform/testing/testing.h"
#include "platform/testing/caminhos.h"

namespace {

// Each byte becomes two lowercase digits, high half first, so 0x0A gives "0a". Reading the bytes
// as unsigned keeps values from 0x80 up from turning into negative indexes into `d`.
std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string r;
  for (unsigned char c : bytes) {
    r += d[c >> 4];
    r += d[c & 15];
  }
  return r;
}

// Rewrites only the quoted value of each pattern and copies the rest byte for byte:
// value="^[0-9]{2}$" becomes value="[0-9]{2}". `fim` marks the end of the input already copied.
std::string SemAncoras(const std::string& xsd) {
  static const std::regex padrao(R"re((<xs:pattern\s+value\s*=\s*")([^"]*)("))re");
  std::string r;
  auto fim = xsd.cbegin();
  for (std::sregex_iterator it(xsd.begin(), xsd.end(), padrao), e; it != e; ++it) {
    r.append(fim, (*it)[0].first);
    std::string valor = (*it)[2].str();
    std::erase(valor, '^');
    std::erase(valor, '$');
    r += (*it)[1].str() + valor + (*it)[3].str();
    fim = (*it)[0].second;
  }
  // Copies the tail after the last pattern, or the whole text when nothing matched.
  r.append(fim, xsd.cend());
  return r;
}

}  // namespace

TEST(SchemaCFe, CopiaDifereSoNasAncoras) {
  struct Caso {
    const char* arquivo;
    const char* sha256;
  } casos[] = {
      {"CfeRecepcao_0007.xsd", "ec317ed8a595de160ddbcccd25a835ac3c20b28ad39fb02193b2e8e3ecef2754"},
      {"CfeCancelamento_0007.xsd", "c3891d11187aefa04040e1c0d5efdb2e387c93fc0dc747740258a206879766a5"},
  };
  const std::string dir = testing_support::CaminhoFonte("fiscal/schemas/cfe-sat/v0.07/");
  for (const auto& k : casos) {
    const std::string original = testing_support::readFile(dir + "original/" + k.arquivo);
    // Pins the original by its checksum first, so the comparison below cannot pass because both
    // files were edited alike.
    EXPECT_EQ(Hex(fiscal::SHA256(original)), k.sha256) << k.arquivo;
    const std::string copia = testing_support::readFile(dir + k.arquivo);
    EXPECT_NE(copia, original);
    EXPECT_EQ(copia, SemAncoras(original)) << k.arquivo;
    EXPECT_EQ(copia.find('^'), std::string::npos);
  }
}
