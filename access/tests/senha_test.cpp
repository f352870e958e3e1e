#include <gtest/gtest.h>

#include "access/Senha.h"

using acesso::HashSenha;
using acesso::IsSenhaHash;
using acesso::VerificaSenha;

TEST(Senha, HashIsSaltedSelfDescribingAndVerifies) {
  const std::string a = HashSenha("Segredo 1");
  const std::string b = HashSenha("Segredo 1");
  EXPECT_NE(a, b);  // fresh salt each time
  EXPECT_TRUE(a.starts_with("pbkdf2-sha256$600000$"));
  EXPECT_EQ(a.find("Segredo"), std::string::npos);
  EXPECT_TRUE(IsSenhaHash(a));
  EXPECT_TRUE(VerificaSenha("Segredo 1", a).confere);
  EXPECT_FALSE(VerificaSenha("Segredo 1", a).precisaRehash);
  EXPECT_TRUE(VerificaSenha("Segredo 1", b).confere);
  // Exactly as typed: case, spaces and accents count.
  for (const char* wrong : {"segredo 1", "Segredo1", "Segredo 1 ", "", "Segrêdo 1"})
    EXPECT_FALSE(VerificaSenha(wrong, a).confere) << wrong;
  const std::string acento = HashSenha("ção€");
  EXPECT_TRUE(VerificaSenha("ção€", acento).confere);
  EXPECT_FALSE(VerificaSenha("cao€", acento).confere);
}

TEST(Senha, DamagedHashTextNeverVerifies) {
  const std::string good = HashSenha("abc");
  const auto d1 = good.find('$', 14), d2 = good.find('$', d1 + 1);
  std::string flipped = good;
  // A character inside the hash, not its "=" padding, whose change alters the decoded bytes.
  char& ch = flipped[d2 + 5];
  ch = ch == 'A' ? 'B' : 'A';
  const std::string cases[] = {
      flipped,                                               // hash altered
      good.substr(0, d2),                                    // hash missing
      "pbkdf2-sha256$0" + good.substr(d1),                   // zero iterations
      "pbkdf2-sha256$x1" + good.substr(d1),                  // iterations not a number
      "pbkdf2-sha256$999999999" + good.substr(d1),           // absurd iterations
      good.substr(0, d1 + 1) + "!!!!" + good.substr(d2),     // salt not base64
      good + "$extra",                                       // extra field
      "pbkdf2-sha256$",                                      // prefix only
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(IsSenhaHash(c));
    EXPECT_FALSE(VerificaSenha("abc", c).confere) << c;
  }
}

TEST(Senha, LegacyPlainValueComparesExactlyAndAsksForRehash) {
  auto ok = VerificaSenha("1234", "1234");
  EXPECT_TRUE(ok.confere);
  EXPECT_TRUE(ok.precisaRehash);
  EXPECT_FALSE(IsSenhaHash("1234"));
  EXPECT_FALSE(VerificaSenha("123", "1234").confere);
  EXPECT_FALSE(VerificaSenha("12345", "1234").confere);
  // An empty stored value is no password, not even for an empty typed one.
  EXPECT_FALSE(VerificaSenha("", "").confere);
  // A lower iteration count than today's verifies and asks to be rewritten.
  // (Built by hand: 1 iteration, salt "salt", PBKDF2-HMAC-SHA-256 of "password".)
  const std::string old = "pbkdf2-sha256$1$c2FsdA==$Eg+2z/z4syxD5yJSVsT4N6hlSMkszDVICAWYfLcL4Xs=";
  EXPECT_TRUE(VerificaSenha("password", old).confere);
  EXPECT_TRUE(VerificaSenha("password", old).precisaRehash);
  EXPECT_FALSE(VerificaSenha("Password", old).confere);
}
