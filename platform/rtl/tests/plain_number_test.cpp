#include "platform/rtl/plain_number.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

// The suite runs under pt_BR.UTF-8 (CTest sets it and the test entry applies it, as the
// program's own start does): a conversion that read the process locale would write and
// expect "1234,56" here.
TEST(PlainNumber, SuiteRunsUnderTheBrazilianLocale) {
  const char* nome = std::setlocale(LC_NUMERIC, nullptr);
  ASSERT_NE(nome, nullptr);
  EXPECT_STREQ(std::localeconv()->decimal_point, ",") << "LC_NUMERIC is " << nome;
}

TEST(PlainNumber, WritesWithAPointAndReadsBackExactly) {
  struct Caso {
    double v;
    const char* texto;
  };
  for (const Caso& c : {Caso{1234.56, "1234.56"}, Caso{-0.5, "-0.5"}, Caso{0.1, "0.1"}, Caso{42, "42"},
                        Caso{1e20, "1e+20"}, Caso{1.5e-7, "1.5e-07"}}) {
    EXPECT_EQ(rtl::toPlainText(c.v), c.texto);
    auto lido = rtl::parsePlainDouble(c.texto);
    ASSERT_TRUE(lido) << c.texto;
    EXPECT_EQ(*lido, c.v) << c.texto;
  }
  EXPECT_EQ(rtl::toPlainText(0.1 + 0.2, 15), "0.3");
  EXPECT_EQ(rtl::toPlainText(1234.5, 15), "1234.5");
  EXPECT_EQ(rtl::toPlainText(0.1 + 0.2), "0.30000000000000004");
}

TEST(PlainNumber, RefusesWhatIsNotAPlainNumber) {
  for (const char* t : {"", "1234,56", " 1", "1 ", "1.2.3", "abc", "inf", "nan", "+-1", "--1", "1e", "0x10", "+"})
    EXPECT_FALSE(rtl::parsePlainDouble(t)) << "'" << t << "'";
  EXPECT_EQ(rtl::parsePlainDouble("+2.5"), 2.5);
  EXPECT_EQ(rtl::parsePlainDouble("-1e3"), -1000.0);
  EXPECT_EQ(rtl::parsePlainDouble(".5"), 0.5);
}
