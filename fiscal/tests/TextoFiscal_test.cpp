/*
 * Checks the text helpers and the cryptographic helpers against fixed inputs and known answers.
 * Each test stands alone and shares no state with the others.
 */
#include "fiscal/util/TextoFiscal.h"

#include <gtest/gtest.h>

#include "fiscal/util/Criptografia.h"

namespace fiscal {
namespace {

TEST(TextHelpers, NaoContemCaractere) {
  EXPECT_TRUE(NaoContemCaractere("", "*"));
  EXPECT_TRUE(NaoContemCaractere("****", "*"));
  EXPECT_FALSE(NaoContemCaractere("**a*", "*"));
  EXPECT_FALSE(NaoContemCaractere("AAA", "a"));  // exact comparison
  EXPECT_TRUE(NaoContemCaractere("ççç", "ç"));
  EXPECT_FALSE(NaoContemCaractere("12/05/2024", "*"));
}

TEST(TextHelpers, CodePageAndAccents) {
  EXPECT_EQ(PassarPelaPaginaDeCodigo("Ação €"), "Ação €");
  // Byte 0xFF cannot occur in UTF-8, so it becomes one '?' and its neighbours stay.
  EXPECT_EQ(PassarPelaPaginaDeCodigo("a\xFF" "b"), "a?b");  // not UTF-8
  // Of the three accented letters only ó exists in Windows-1252.
  EXPECT_EQ(PassarPelaPaginaDeCodigo("\u0141\u00f3d\u017a"), "?ód?");
  EXPECT_EQ(RetirarAcentosFiscal("ÀÉÎÕÜçñ\tX"), "AEIOUcn X");
  EXPECT_EQ(ByteCp1252ParaUtf8(0xE9), "é");
  EXPECT_EQ(ByteCp1252ParaUtf8(0x80), "€");
  // Windows-1252 assigns no character to 0x81.
  EXPECT_EQ(ByteCp1252ParaUtf8(0x81), "?");
}

TEST(Crypto, PublishedVectors) {
  EXPECT_EQ(Base64Encode(SHA1("abc")), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
  EXPECT_EQ(Base64Encode(SHA256("abc")), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
  EXPECT_EQ(Base64Encode("foobar"), "Zm9vYmFy");
  EXPECT_EQ(Base64Encode("fo"), "Zm8=");
  EXPECT_EQ(Base64Decode("Zm8="), "fo");
  EXPECT_EQ(Base64Decode("Zm9vYmFy"), "foobar");
  EXPECT_EQ(Base64Decode("Zg=="), "f");
  // Padding is required: three characters do not fill a group of four.
  EXPECT_THROW(Base64Decode("Zm8"), std::invalid_argument);
  // The result is random, so only its range is checked: the limit is exclusive.
  for (int i = 0; i < 200; ++i) EXPECT_LT(NumeroAleatorio(7), 7u);
  EXPECT_THROW(NumeroAleatorio(0), std::invalid_argument);
}

}  // namespace
}  // namespace fiscal
