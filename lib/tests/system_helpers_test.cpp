#include <gtest/gtest.h>

#include "lib/system_helpers.h"
#include "platform/secrets/secrets.h"
#include "platform/testing/testing.h"

using testing_support::TempDir;

namespace {

struct KeyInTemp {
  TempDir dir;
  KeyInTemp() { secrets::setKeyFile(dir / "vorlen.key"); }
  ~KeyInTemp() { secrets::setKeyFile({}); }
};

}  // namespace

TEST(CodificaTexto, DecodeOfEncodeGivesTheTextBack) {
  KeyInTemp key;
  const std::string texts[] = {"", "localhost", "3306", "velumarinto", "root",
                               "Sênha çom açêntos ©", "1", std::string(300, 'z')};
  for (const auto& t : texts) {
    const std::string c = lib::CodificaTexto("C", t);
    EXPECT_NE(c, t);
    EXPECT_NE(c, "1");
    EXPECT_EQ(lib::CodificaTexto("D", c), t);
  }
  EXPECT_NE(lib::CodificaTexto("C", "root"), lib::CodificaTexto("C", "root"));
}

TEST(CodificaTexto, FailuresReadAsOne) {
  KeyInTemp key;
  const std::string c = lib::CodificaTexto("C", "senha");
  std::string altered = c;
  altered[c.size() / 2] = altered[c.size() / 2] == 'x' ? 'y' : 'x';
  struct Case { const char* modo; std::string texto; };
  const Case cases[] = {
      {"D", "root"},      // not an encoded value
      {"D", ""},
      {"D", altered},
      {"d", c},           // the mode letter is exact
      {"X", "root"},
      {"", "root"},
  };
  for (const auto& k : cases) EXPECT_EQ(lib::CodificaTexto(k.modo, k.texto), "1") << k.modo << " " << k.texto;

  TempDir other;
  secrets::setKeyFile(other / "vorlen.key");
  EXPECT_EQ(lib::CodificaTexto("D", c), "1");  // another installation's key
}
