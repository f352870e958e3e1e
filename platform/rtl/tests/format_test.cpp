/*
 * Checks the Delphi-style conversions in rtl against tables of Brazilian text: numbers through
 * FormatFloat masks, dates and times through FormatDateTime patterns, and the readers and writers
 * for integers, reals, dates and times. The readers come in forms that report failure through a
 * default or an empty optional and in forms that throw ConvertError, and the tests cover both.
 * Rows are independent of each other, and each failure prints the input that caused it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/rtl/format.h"

using rtl::Date;
using rtl::DateTime;
using rtl::Time;

// In a mask "0" forces a digit and "#" shows one only where the number has it. The mask itself is
// written with a decimal point and grouping commas, while the output has them the Brazilian way
// round.
TEST(RtlFormatFloat, Masks) {
  struct Case {
    // Up to three sections separated by ";" serve positive, negative and zero values. The choice
    // is made after rounding, so 0.001 under "0.00;(0.00);'zero'" prints the zero section. A
    // negative section of its own replaces the minus sign.
    const char* mask;
    double value;
    const char* expected;
  };
  // Literals inside the digits keep their place counted from the right: 1134567890 under
  // "(00)0000-0000" gives "(11)3456-7890". "E+00" writes the exponent sign in both directions and
  // at least two digits, whereas "E-0" shows only a minus, so 12345 under "0.###E-0" gives
  // "1,235E4".
  const Case cases[] = {
      {"#,###,###,##0.00", 1234.5, "1.234,50"},
      {"#,###,###,##0.00", 0, "0,00"},
      {"#,###,###,##0.00", -1234.567, "-1.234,57"},
      {"#,###,###,##0.00", 1234567.891, "1.234.567,89"},
      {"#,###,###,##0.00", 999.999, "1.000,00"},
      {"#,###,###,##0.00", 1234567890123.45, "1.234.567.890.123,45"},  // more digits than placeholders
      {"#,###,###,##0.00", 0.005, "0,01"},    // half away from zero
      {"#,###,###,##0.00", -0.005, "-0,01"},
      {"#,###,###,##0.00", -0.004, "0,00"},   // rounds to zero: no "-0,00"
      {"#,###,###,##0.00", 2.675, "2,68"},    // the decimal value, not 2.67499999...
      {"#,###,###,##0.00", 1.005, "1,01"},
      {"##,###,##0.00", 12345678.9, "12.345.678,90"},
      {"#,###,###,##0.000", 1.0005, "1,001"},
      {"0.00", 3.14159, "3,14"},
      {"0.00", -3.145, "-3,15"},
      {"0.00", 1e-10, "0,00"},
      {"000000", 42, "000042"},
      {"000000", 1234567, "1234567"},
      {"000000", 42.5, "000043"},
      {"000000", 0, "000000"},
      {"00000000", 20261215, "20261215"},
      {"00", 7, "07"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0", 0.4, "0"},
      {"#", 0, ""},
      {"#0", 0, "0"},
      {"#0.00", 0.5, "0,50"},
      {"#.00", 0.5, ",50"},
      {".00", 12.5, "12,50"},
      {"0.##", 1.5, "1,5"},
      {"0.##", 1, "1"},
      {"0.##", 1.006, "1,01"},
      {"0.00##", 0.05, "0,05"},
      {"0.00##", 0.12345, "0,1235"},
      {"0.00##", 0.1, "0,10"},
      {"000,000,000", 123456, "000.123.456"},
      {"000,000", 7, "000.007"},
      {",0.00", 1234.5, "1.234,50"},
      {",0.000", 0.5, "0,500"},
      {",0.0000", 1234567.12345, "1.234.567,1235"},
      {"#000000", 42, "000042"},
      {"###,###,##0.00", 100, "100,00"},
      {"0.00;(0.00)", -5, "(5,00)"},
      {"0.00;(0.00)", 5, "5,00"},
      {"0.00;(0.00);'zero'", 0, "zero"},
      {"0.00;(0.00);'zero'", 0.001, "zero"},
      {"0.00;(0.00);'zero'", -0.001, "zero"},
      {"0.00;;zero", -5, "-5,00"},  // empty negative section: the positive one with "-"
      {"\"R$ \"#,##0.00", 1234.5, "R$ 1.234,50"},
      {"\"R$ \"#,##0.00", -1, "-R$ 1,00"},
      {"'ab;c' 0", 3, "ab;c 3"},  // ";" inside quotes is literal
      {"(00)0000-0000", 1134567890, "(11)3456-7890"},
      {"00000-000", 1310100, "01310-100"},
      {"0.00E+00", 12345, "1,23E+04"},
      {"0.00E+00", 0.00012, "1,20E-04"},
      {"0.00E+00", -12345, "-1,23E+04"},
      {"0.###E-0", 0.00012, "1,2E-4"},
      {"0.###E-0", 12345, "1,235E4"},
      {"0.00E+00", 0, "0,00E+00"},
      {"#,##0", 1e20, "100.000.000.000.000.000.000"},
      {"0", 123456789012345.0, "123456789012345"},
      {"", 1.5, "1,5"},
      {"abc", 5, "abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::FormatFloat(c.mask, c.value), c.expected) << c.mask << " of " << c.value;
  }
  // NaN and the infinities have no digits to place, so the mask is not applied.
  EXPECT_EQ(rtl::FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(rtl::FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

TEST(RtlFormatDateTime, Patterns) {
  // The single-digit hour, minute and second and the 45 milliseconds make padded and bare forms
  // differ: "zzz" gives 045 and "z" gives 45.
  const DateTime tue{{2026, 12, 15}, {8, 5, 3, 45}};
  // Upper and lower case letters mean the same, and the length of a run picks the form: "d" is 5,
  // "dd" is 15, "ddd" is ter and "dddd" is terça-feira.
  struct Case {
    const char* pattern;
    DateTime value;
    const char* expected;
  };
  // "m" is the month unless it follows an hour: "mm/yyyy" gives 12/2026 but "hh:mm" gives 08:05.
  // An am/pm marker later in the pattern already changes the hour before it to the 12-hour clock,
  // so 20:30 prints as 08:30 and 0:15 as 12 AM. "c" leaves the time out when it is midnight.
  const Case cases[] = {
      {"DD/MM/YYYY", tue, "15/12/2026"},
      {"dd/mm/yyyy", tue, "15/12/2026"},
      {"dd/MM/yyyy", tue, "15/12/2026"},
      {"DD.MM.YYYY", tue, "15.12.2026"},
      {"d/m/yy", {{2026, 3, 5}, {}}, "5/3/26"},
      {"dddd_dd\"_de_\"mmmm\"_de_\"yyyy", tue, "terça-feira_15_de_dezembro_de_2026"},
      {"dddd_dd\"_de_\"mmmm\"_de_\"yyyy", {{2026, 12, 14}, {}}, "segunda-feira_14_de_dezembro_de_2026"},
      {"dddd", {{2026, 12, 19}, {}}, "sábado"},
      {"dddd", {{2026, 12, 20}, {}}, "domingo"},
      {"ddd mmm", tue, "ter dez"},
      {"mmmm", {{2026, 3, 1}, {}}, "março"},
      {"mmmm", {{2026, 2, 1}, {}}, "fevereiro"},
      {"hh:nn:ss", tue, "08:05:03"},
      {"hh:mm:ss", tue, "08:05:03"},  // "m" after "h" is minutes
      {"hh:mm", tue, "08:05"},
      {"HHNNSS", tue, "080503"},
      {"hhmmss", tue, "080503"},
      {"h:n:s", tue, "8:5:3"},
      {"yyyymmddhhnnss", tue, "20261215080503"},
      {"yyyy-mm-dd", tue, "2026-12-15"},
      {"YYYY-MM-DD", tue, "2026-12-15"},
      {"ddmmyy", tue, "151226"},
      {"ddmmyyyy", tue, "15122026"},
      {"YYMM", tue, "2612"},
      {"mm/yyyy", tue, "12/2026"},
      {"DD/MM/YYYY hh:nn:ss", tue, "15/12/2026 08:05:03"},
      {"dd/mm/yy hh:nn:ss:zzz", tue, "15/12/26 08:05:03:045"},
      {"s.z", tue, "3.45"},
      {"hh:nn am/pm", {{2026, 1, 1}, {20, 30, 0, 0}}, "08:30 pm"},
      {"h AM/PM", {{2026, 1, 1}, {0, 15, 0, 0}}, "12 AM"},
      {"h a/p", {{2026, 1, 1}, {12, 15, 0, 0}}, "12 p"},
      {"hh ampm", {{2026, 1, 1}, {9, 0, 0, 0}}, "09 AM"},
      {"aaaa", tue, "terça-feira"},
      {"c", tue, "15/12/2026 08:05:03"},
      {"c", {{2026, 12, 15}, {}}, "15/12/2026"},
      {"ddddd", tue, "15/12/2026"},
      {"dddddd", tue, "terça-feira, 15 de dezembro de 2026"},
      {"t", tue, "08:05"},
      {"tt", tue, "08:05:03"},
      {"'Data: 'dd", tue, "Data: 15"},
      {"\"hh\" hh", tue, "hh 08"},
      {"Ref-dd", tue, "Ref-15"},        // letters without meaning are copied
      {"Backup_dd", tue, "Ba15/12/2026 08:05:03kup_15"},  // as in Delphi: "c" is a token
      {"'Backup_'dd", tue, "Backup_15"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rtl::FormatDateTime(c.pattern, c.value), c.expected) << c.pattern;
  }
  EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy", Date{}), "");  // a NULL date shows blank
  EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy", Date{2024, 2, 29}), "29/02/2024");
  EXPECT_EQ(rtl::FormatDateTime("hh:nn:ss", Time{13, 1, 2, 0}), "13:01:02");
  // Unlike the null Date above, an empty DateTime is not blank; it prints as the day with serial
  // 0.
  EXPECT_EQ(rtl::FormatDateTime("dd/mm/yyyy", DateTime{}), "30/12/1899");  // Delphi's day 0
}

TEST(RtlStrToInt, DefaultsAndErrors) {
  struct Case {
    const char* text;
    int expected;
  };
  // The default -1 marks a refused text, and no row has it as a real value. Blanks are accepted
  // before the number but not after it, and 2147483648 is refused because it is one more than an
  // int holds.
  const Case cases[] = {
      {"12", 12},  {" 12", 12},   {"12 ", -1},          {"12a", -1},         {"", -1},
      {"-5", -5},  {"+7", 7},     {"007", 7},           {"2147483647", 2147483647},
      {"2147483648", -1},         {"1.000", -1},        {"1,5", -1},         {"-", -1},
      {"0x10", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::StrToIntDef(c.text, -1), c.expected) << c.text;
  EXPECT_EQ(rtl::StrToInt64Def("9223372036854775807", 0), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(rtl::StrToInt64Def("-9223372036854775808", 0), std::numeric_limits<std::int64_t>::min());
  // The default 3 shows that a number out of range is refused and not clamped to the largest
  // value.
  EXPECT_EQ(rtl::StrToInt64Def("9223372036854775808", 3), 3);
  EXPECT_EQ(rtl::StrToInt64Def("2147483648", 0), 2147483648LL);
  EXPECT_EQ(rtl::StrToInt("42"), 42);
  try {
    rtl::StrToInt("4x");
    FAIL();
  } catch (const rtl::ConvertError& e) {
    // The message quotes the text exactly as it was passed in.
    EXPECT_STREQ(e.what(), "'4x' não é um valor inteiro válido");
  }
}

TEST(RtlStrToFloat, BrazilianAndPlainDecimals) {
  struct Case {
    const char* text;
    double expected;
  };
  // Stands for a refused text; no valid row converts to it.
  const double bad = -999;
  // A single point without a comma is the decimal sign, so "1.234" is 1.234, while repeated points
  // group thousands and "1.234.567" is 1234567. Before a comma the points must group by three,
  // which is why "1.23,4" is refused.
  const Case cases[] = {
      {"1.234,56", 1234.56},  {"1234,56", 1234.56},   {"1234.56", 1234.56},
      {"1.234.567", 1234567}, {"1.234.567,5", 1234567.5}, {"1.234", 1.234},
      {" 3,5 ", 3.5},         {"-0,5", -0.5},         {"+2", 2},
      {",5", 0.5},            {"5,", 5},              {"1,5E3", 1500},
      {"2e-2", 0.02},         {"0", 0},               {"12,5.3", bad},
      {"1.23,4", bad},        {"1.2.3", bad},         {"12,34,5", bad},
      {"abc", bad},           {"", bad},              {"1e", bad},
      {",", bad},             {"1 000", bad},         {"R$ 5", bad},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(rtl::StrToFloatDef(c.text, bad), c.expected) << c.text;
  EXPECT_THROW(rtl::StrToFloat("x"), rtl::ConvertError);
}

TEST(RtlFloatText, FloatToStrBrAndFloatToStr) {
  // The second argument fixes the number of places, padded with zeros, and thousands are not
  // grouped.
  EXPECT_EQ(rtl::FloatToStrBr(1234.5, 2), "1234,50");
  EXPECT_EQ(rtl::FloatToStrBr(-0.004, 2), "0,00");
  EXPECT_EQ(rtl::FloatToStrBr(2.675, 2), "2,68");
  EXPECT_EQ(rtl::FloatToStrBr(1234.5, 0), "1235");
  EXPECT_EQ(rtl::FloatToStrBr(0.1, 3), "0,100");
  EXPECT_EQ(rtl::FloatToStrBr(-1.5, 1), "-1,5");
  EXPECT_EQ(rtl::FloatToStrBr(1e9, 2), "1000000000,00");

  struct Case {
    double value;
    const char* expected;
  };
  // At most 15 significant digits are written, as 1/3 shows. The exponent form starts at 1E15 and
  // below 0,0001, so 999999999999999 still prints in full.
  const Case cases[] = {
      {1.5, "1,5"},       {100, "100"},        {0.1, "0,1"},
      {-2.25, "-2,25"},   {0, "0"},            {1e20, "1E20"},
      {1.5e-6, "1,5E-6"}, {0.0001, "0,0001"},  {0.00001, "1E-5"},
      {1e15, "1E15"},     {999999999999999.0, "999999999999999"},
      {1.0 / 3, "0,333333333333333"},
  };
  for (const auto& c : cases) EXPECT_EQ(rtl::FloatToStr(c.value), c.expected) << c.value;
}

TEST(RtlFloatText, TruncFloatCutsWithoutRounding) {
  EXPECT_DOUBLE_EQ(rtl::TruncFloat(1.23456, 3), 1.234);
  // The cut goes toward zero, so a negative value gets larger: -2.99 and not -3.00.
  EXPECT_DOUBLE_EQ(rtl::TruncFloat(-2.9999, 2), -2.99);
  EXPECT_DOUBLE_EQ(rtl::TruncFloat(5, 2), 5);
  EXPECT_DOUBLE_EQ(rtl::TruncFloat(0.0009, 3), 0);
  EXPECT_DOUBLE_EQ(rtl::TruncFloat(1234.5678, 0), 1234);
  EXPECT_DOUBLE_EQ(rtl::TruncFloat(1.1, 3), 1.1);  // not 1.099 from the binary value
  // A value so small that its short text has an exponent must still cut to zero.
  EXPECT_DOUBLE_EQ(rtl::TruncFloat(1.5e-7, 3), 0);
}

TEST(RtlStrToDate, DayFirstShortFormat) {
  // Passed in so that results do not depend on the clock: it supplies the year missing from
  // "15/12" and the position of the two-digit year window.
  const Date today{2026, 11, 10};
  struct Case {
    const char* text;
    Date expected;  // null: does not convert
  };
  // The window starts fifty years before today's year, so 76 becomes 1976 and 75 becomes 2075.
  // Only "/" separates the parts, blanks around them and one slash at the end are tolerated, and
  // days outside the calendar are refused.
  const Case cases[] = {
      {"15/12/2026", {2026, 12, 15}},
      {"1/3/2024", {2024, 3, 1}},
      {"01/03/24", {2024, 3, 1}},
      {"01/03/80", {1980, 3, 1}},
      {"01/03/75", {2075, 3, 1}},  // window: 1976 .. 2075
      {"01/03/76", {1976, 3, 1}},
      {"15/12", {2026, 12, 15}},
      {" 1 / 3 / 2024 ", {2024, 3, 1}},
      {"15/12/2026/", {2026, 12, 15}},
      {"29/02/2024", {2024, 2, 29}},
      {"31/04/2026", {}},
      {"29/02/2023", {}},
      {"2026-12-15", {}},
      {"15/12/2026 10:00", {}},
      {"15-12-2026", {}},
      {"", {}},
      {"abc", {}},
      {"15", {}},
      {"00/12/2026", {}},
  };
  for (const auto& c : cases) {
    auto d = rtl::TryStrToDate(c.text, today);
    // A null Date in the table asks for an empty optional, not for a null date as the result.
    if (c.expected.isNull())
      EXPECT_FALSE(d.has_value()) << c.text;
    else
      EXPECT_EQ(d, c.expected) << c.text;
  }
  try {
    rtl::StrToDate("31/04/2026", today);
    FAIL();
  } catch (const rtl::ConvertError& e) {
    EXPECT_STREQ(e.what(), "'31/04/2026' não é uma data válida");
  }
  EXPECT_EQ(rtl::DateToStr(Date{2026, 3, 5}), "05/03/2026");
}

TEST(RtlStrToTime, DelphiTimeTexts) {
  struct Case {
    const char* text;
    // A flag of its own is needed because midnight, the zero Time, is a valid result.
    bool ok;
    Time expected;
  };
  // With a marker the hour runs up to 12: "12:00 AM" is 0:00 and "13:00 PM" is refused. The marker
  // may also come first, and digits after a comma are milliseconds.
  const Case cases[] = {
      {"08:00:00", true, {8, 0, 0, 0}},
      {"8:5", true, {8, 5, 0, 0}},
      {"12", true, {12, 0, 0, 0}},
      {"23:59:59", true, {23, 59, 59, 0}},
      {"08:00:00,250", true, {8, 0, 0, 250}},
      {"2:30 PM", true, {14, 30, 0, 0}},
      {"12:00 AM", true, {0, 0, 0, 0}},
      {"PM 1:00", true, {13, 0, 0, 0}},
      {" 08:00:00 ", true, {8, 0, 0, 0}},
      {"24:00:00", false, {}},
      {"08:60:00", false, {}},
      {"13:00 PM", false, {}},
      {"08:00:", false, {}},
      {"08h00", false, {}},
      {"abc", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    auto t = rtl::TryStrToTime(c.text);
    EXPECT_EQ(t.has_value(), c.ok) << c.text;
    // EXPECT_EQ lets the loop go on after a mismatch, so t is tested again before it is
    // dereferenced.
    if (c.ok && t) {
      EXPECT_EQ(*t, c.expected) << c.text;
    }
  }
  EXPECT_THROW(rtl::StrToTime("25:00"), rtl::ConvertError);
  EXPECT_EQ(rtl::TimeToStr(Time{8, 30, 0, 0}), "08:30:00");
}
