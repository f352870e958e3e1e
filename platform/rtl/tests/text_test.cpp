/*
 * Checks trimming, case change, accent removal, character counting and cutting, and the UTF-8 and
 * code page 1252 conversions against literal expected values. Most tests walk a local table of
 * inputs and results, and stream the input into the expectation so that a failure names its row.
 * Malformed byte strings are mixed in to hold the rule that text which is not UTF-8 survives a
 * round trip. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "platform/rtl/text.h"

TEST(RtlText, Trim) {
  struct Case {
    const char* in;
    const char* both;
    const char* left;
    const char* right;
  };
  // The all-blank and empty rows make the trimming loops run out of text, where they must stop at
  // the end of the string.
  const Case cases[] = {
      {"  abc  ", "abc", "abc  ", "  abc"},
      {"\t\r\n ação \n", "ação", "ação \n", "\t\r\n ação"},
      {"a b", "a b", "a b", "a b"},
      {"   ", "", "", ""},
      {"", "", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::Trim(c.in), c.both) << c.in;
    EXPECT_EQ(rtl::TrimLeft(c.in), c.left) << c.in;
    EXPECT_EQ(rtl::TrimRight(c.in), c.right) << c.in;
  }
}

TEST(RtlText, CaseOfPortugueseLetters) {
  struct Case {
    const char* lower;
    const char* upper;
  };
  // Each row is checked in both directions, so it may hold only characters whose case change can
  // be undone.
  const Case cases[] = {
      {"ação", "AÇÃO"},
      {"joão da silva", "JOÃO DA SILVA"},
      {"é à â ê ô õ ó í ú ü ñ", "É À Â Ê Ô Õ Ó Í Ú Ü Ñ"},
      {"ÿ", "Ÿ"},
      {"abc123-_/", "ABC123-_/"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::UpperCase(c.lower), c.upper) << c.lower;
    EXPECT_EQ(rtl::LowerCase(c.upper), c.lower) << c.upper;
  }
  // Characters without a case pair stay.
  EXPECT_EQ(rtl::UpperCase("ß×÷€º"), "ß×÷€º");
  EXPECT_EQ(rtl::LowerCase("ß×÷€ª"), "ß×÷€ª");
  EXPECT_EQ(rtl::UpperCaseChar(U'ç'), U'Ç');
  EXPECT_EQ(rtl::LowerCaseChar(U'Ã'), U'ã');
  EXPECT_TRUE(rtl::SameText("AÇÃO", "ação"));
  EXPECT_TRUE(rtl::SameText("Mensagem", "MENSAGEM"));
  // Case is folded, accents are not.
  EXPECT_FALSE(rtl::SameText("acao", "ação"));
}

TEST(RtlText, RemoveAccents) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"São João", "Sao Joao"},
      {"Ação Índio", "Acao Indio"},
      {"àáâãäå èéêë ìíîï òóôõö ùúûü ç ñ ý ÿ", "aaaaaa eeee iiii ooooo uuuu c n y y"},
      {"ÀÁÂÃÄÅ ÈÉÊË ÌÍÎÏ ÒÓÔÕÖ ÙÚÛÜ Ç Ñ Ý", "AAAAAA EEEE IIII OOOOO UUUU C N Y"},
      {"Æther æ", "AEther ae"},
      {"ß × ÷ € º", "ß × ÷ € º"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::RemoveAccents(c.in), c.out) << c.in;
}

TEST(RtlText, LengthAndCopyCountCharacters) {
  EXPECT_EQ(rtl::Utf8Length("ação"), 4u);
  EXPECT_EQ(rtl::Utf8Length(""), 0u);
  EXPECT_EQ(rtl::Utf8Length("abc"), 3u);
  EXPECT_EQ(rtl::Utf8Length("€𝄞"), 2u);
  // The literal is split because "\xffb" would be read as one hex escape.
  EXPECT_EQ(rtl::Utf8Length("a\xff" "b"), 3u);  // a stray byte is one character

  struct Case {
    const char* s;
    std::size_t index;
    std::size_t count;
    const char* out;
  };
  // "Coração" has 7 characters in 9 bytes, so index 8 is just past the end although bytes remain
  // at that offset.
  const Case cases[] = {
      {"Coração", 5, 3, "ção"}, {"Coração", 1, 2, "Co"},  {"Coração", 0, 2, "Co"},
      {"Coração", 8, 2, ""},    {"Coração", 6, 100, "ão"}, {"Coração", 3, 0, ""},
      {"", 1, 5, ""},           {"abc", 2, 1, "b"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rtl::Utf8Copy(c.s, c.index, c.count), c.out) << c.s << " " << c.index << " " << c.count;
}

TEST(RtlText, CodePointsRoundTripEvenForBadBytes) {
  EXPECT_EQ(rtl::Utf8ToU32("çã€"), U"çã€");
  EXPECT_EQ(rtl::U32ToUtf8(U"çã€𝄞"), "çã€𝄞");
  EXPECT_EQ(rtl::U32ToUtf8(U'é'), "é");
  // The strings cover a stray byte, cut-off sequences, a lead byte without its continuation, an
  // encoded surrogate, an overlong form, a five-byte form and a lone continuation byte.
  const std::string bad[] = {"a\xff" "b", "\xc3", "\xc3(", "\xe2\x82", "\xed\xa0\x80", "\xc0\xaf",
                             "\xf8\x88\x80\x80\x80", "ok\x80"};
  for (const auto& s : bad) {
    EXPECT_EQ(rtl::U32ToUtf8(rtl::Utf8ToU32(s)), s);
    EXPECT_EQ(rtl::UpperCase(rtl::LowerCase(s)), rtl::UpperCase(s));
  }
  EXPECT_EQ(rtl::Utf8ToU32("\xff").size(), 1u);
  EXPECT_EQ(rtl::Utf8ToU32("\xff")[0], char32_t{0xDCFF});
}

TEST(RtlCp1252, BytesAndCharactersBothWays) {
  struct Case { unsigned char byte; char32_t ch; };
  const Case cases[] = {{'A', U'A'}, {0x80, U'€'}, {0x96, U'–'}, {0x9C, U'œ'}, {0xE7, U'ç'}, {0xA0, 0xA0}};
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::Cp1252ToUnicode(c.byte), c.ch) << int(c.byte);
    EXPECT_EQ(rtl::UnicodeToCp1252(c.ch), int(c.byte)) << int(c.byte);
  }
  for (unsigned char undefined : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) EXPECT_EQ(rtl::Cp1252ToUnicode(undefined), 0u);
  EXPECT_EQ(rtl::UnicodeToCp1252(U'☺'), -1);
  EXPECT_EQ(rtl::UnicodeToCp1252(0x81), -1);  // a C1 control has no byte of its own here
}
