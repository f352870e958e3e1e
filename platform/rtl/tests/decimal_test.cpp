/*
 * Checks rtl::Decimal, a fixed-point amount held as a 64-bit count of ten-thousandths, so that raw
 * 12345600 is 1234.56. Most tests are tables: a text or raw count becomes a Decimal, goes through
 * one rounding, spelling, arithmetic or splitting operation, and the result is compared with the
 * text, amount or raw count in the row. Refused text comes back as an empty optional, while
 * results out of range and bad arguments are expected as exceptions. The round-trip test at the
 * end switches the locales of the whole process while it runs.
 */
#include "platform/rtl/decimal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <concepts>
#include <cstdint>
#include <limits>
#include <locale>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using rtl::Decimal;
using rtl::Rounding;

namespace {

// As an amount this is 922337203685477.5807, and kMin is -922337203685477.5808. The negative side
// reaches one ten-thousandth further, which is why some rows below accept ",5808" with a minus and
// refuse it without one.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Throws on text that does not parse, so a mistyped expectation stops the test with the text in
// the message instead of being dereferenced as an empty optional.
Decimal D(const char* plain) {
  auto d = Decimal::parsePlain(plain);
  if (!d) throw std::invalid_argument(plain);
  return *d;
}

}  // namespace

// Numbers of the built-in types must not turn into amounts unnoticed: a real goes through
// fromDouble and an integer through fromInt, where rounding and range are settled in plain view.
static_assert(!std::is_convertible_v<double, Decimal>);
static_assert(!std::is_convertible_v<int, Decimal>);
static_assert(!std::is_constructible_v<Decimal, double>);
// True as soon as one of these comparisons compiles, so the negated assertion below proves that
// each of the four is rejected, including the one with the literal 0.
template <class T>
concept ComparaComReal = requires(T d, double x) { d == x; } || requires(T d, double x) { d < x; } ||
                         requires(T d, double x) { x == d; } || requires(T d) { d == 0; };
static_assert(!ComparaComReal<Decimal>);

// Both rules on ties, on values that are not ties, on negatives and at the ends of the
// range (where the rounded value no longer fits, round() throws and scaled() still counts).
TEST(Decimal, RoundsHalfAwayFromZeroAndHalfToEven) {
  // An empty text in longe or par means that round() has to throw. Zero results are spelled "0"
  // even for negative input, as with -0.005 halved to even.
  struct Caso {
    const char* valor;
    int casas;
    const char* longe;  // half away from zero
    const char* par;    // halves to even
  };
  // 2.345 to two places is a tie: away from zero gives 2.35, and to even gives 2.34 because 4 is
  // even. 2.3451 is already past the half, so both rules agree on 2.35.
  const Caso casos[] = {
      {"2.345", 2, "2.35", "2.34"},       {"2.355", 2, "2.36", "2.36"},       {"-2.345", 2, "-2.35", "-2.34"},
      {"-2.355", 2, "-2.36", "-2.36"},    {"2.3450", 2, "2.35", "2.34"},      {"2.3451", 2, "2.35", "2.35"},
      {"2.3449", 2, "2.34", "2.34"},      {"-2.3451", 2, "-2.35", "-2.35"},   {"0.005", 2, "0.01", "0"},
      {"-0.005", 2, "-0.01", "0"},        {"0.015", 2, "0.02", "0.02"},       {"10.125", 2, "10.13", "10.12"},
      {"0.5", 0, "1", "0"},               {"1.5", 0, "2", "2"},               {"2.5", 0, "3", "2"},
      {"-0.5", 0, "-1", "0"},             {"-1.5", 0, "-2", "-2"},            {"-2.5", 0, "-3", "-2"},
      {"0.00005", 4, "0.0001", "0.0001"}, {"0.00015", 4, "0.0002", "0.0002"}, {"1.2345", 3, "1.235", "1.234"},
      {"1.2335", 3, "1.234", "1.234"},    {"99.995", 2, "100", "100"},        {"-99.985", 2, "-99.99", "-99.98"},
      {"1.2345", 4, "1.2345", "1.2345"},  {"922337203685477.5", 0, "", ""},   {"922337203685477.4", 0, "922337203685477", "922337203685477"},
      {"-922337203685477.5808", 2, "-922337203685477.58", "-922337203685477.58"},
      {"922337203685477.5807", 2, "922337203685477.58", "922337203685477.58"},
      {"922337203685477.5807", 3, "", ""},
      {"922337203685477.5804", 3, "922337203685477.58", "922337203685477.58"},
      {"-922337203685477.5807", 0, "", ""},
  };
  for (const Caso& c : casos) {
    const Decimal v = D(c.valor);
    for (auto [regra, esperado] : {std::pair{Rounding::HalfAwayFromZero, c.longe}, std::pair{Rounding::HalfEven, c.par}}) {
      SCOPED_TRACE(std::string(c.valor) + " to " + std::to_string(c.casas) +
                   (regra == Rounding::HalfEven ? " halves to even" : " halves away"));
      if (*esperado == 0) {
        // The result must itself be a Decimal: 922337203685477.5 would round to 922337203685478,
        // which is larger than the greatest amount the type holds.
        EXPECT_THROW(v.round(c.casas, regra), std::overflow_error);
      } else {
        EXPECT_EQ(v.round(c.casas, regra), D(esperado));
        // passo is the number of raw units in one step of the last place kept, 10 to the power 4 -
        // casas. For 2 places it is 100, so an expected 2.35 with raw 23500 must give scaled()
        // 235.
        std::int64_t passo = 1;
        for (int k = c.casas; k < 4; ++k) passo *= 10;
        EXPECT_EQ(v.scaled(c.casas, regra), D(esperado).raw() / passo);
      }
    }
  }
  // The fractions .5807 and .5808 lie past the half, so the whole number moves away from zero
  // under either rule. At two places only the 08 of .5808 is cut, and the count stays at ...758.
  EXPECT_EQ(Decimal::fromRaw(kMax).scaled(0), 922337203685478);
  EXPECT_EQ(Decimal::fromRaw(kMin).scaled(0, Rounding::HalfEven), -922337203685478);
  EXPECT_EQ(Decimal::fromRaw(kMin).scaled(2), -92233720368547758);
}

TEST(Decimal, ReadsEachSpelling) {
  // One text goes through three readers. The columns are raw counts, and nullopt says that the
  // reader must refuse the text.
  struct Caso {
    const char* texto;
    // Digits after the fourth place are rounded, not refused: "12,345678" gives 123457 and
    // "0,00005" gives 1. The range applies after that rounding, so "922337203685477.58075" is
    // refused because it would become .5808.
    std::optional<std::int64_t> display, plain, ini;
  };
  const auto N = std::nullopt;
  // "1.234" shows the difference between readers: display takes the point as grouping and reads
  // 1234, plain takes it as the decimal sign and reads 1.234. In these rows the INI column follows
  // the plain reading where there is one and the display reading otherwise, so "1.234.567" still
  // reads as 1234567.
  const Caso casos[] = {
      {"1.234,56", 12345600, N, 12345600},
      {"1234,56", 12345600, N, 12345600},
      {"-3", -30000, -30000, -30000},
      {"13,5", 135000, N, 135000},
      {" 2,50 ", 25000, N, 25000},
      {"+7", 70000, 70000, 70000},
      {",5", 5000, N, 5000},
      {"1234.56", N, 12345600, 12345600},
      {"1.234.567", 12345670000, N, 12345670000},
      {".5", N, 5000, 5000},
      // A point groups three digits of the whole part, and does nothing else.
      {"1.234", 12340000, 12340, 12340},
      {"12.345.678,9", 123456789000, N, 123456789000},
      {"1.5", N, 15000, 15000},
      {"12.34", N, 123400, 123400},
      {"1.2.3,4", N, N, N},
      {"1.2.3", N, N, N},
      {"1234.567,8", N, N, N},
      {"1.", N, 10000, 10000},
      {"1.234,5.6", N, N, N},
      {"1..234", N, N, N},
      {"1.2345", N, 12345, 12345},
      {"1.234.56", N, N, N},
      {"1e-05", N, 0, 0},
      {"5e-05", N, 1, 1},
      {"-5E-05", N, -1, -1},
      {"1.5e3", N, 15000000, 15000000},
      {"0,00005", 1, N, 1},
      {"-0,00005", -1, N, -1},
      {"0,000049999", 0, N, 0},
      {"12,345678", 123457, N, 123457},
      {"922.337.203.685.477,5807", kMax, N, kMax},
      {"-922337203685477,5808", kMin, N, kMin},
      {"922337203685477.5807", N, kMax, kMax},
      {"-922337203685477.5808", N, kMin, kMin},
      {"922337203685477,5808", N, N, N},
      {"922337203685477.58075", N, N, N},
      {"1e20", N, N, N},
      {"1e-400", N, 0, 0},
      {"", N, N, N},
      {"-", N, N, N},
      {",", N, N, N},
      {"1,2,3", N, N, N},
      {"abc", N, N, N},
      {"12a", N, N, N},
      {"1 234", N, N, N},
      {"--1", N, N, N},
      {"1e", N, N, N},
      {"nan", N, N, N},
      {"inf", N, N, N},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string("'") + c.texto + "'");
    // Reduces a result to its raw count and keeps a refusal as nullopt, so it compares directly
    // with the table columns.
    auto bruto = [](std::optional<Decimal> d) { return d ? std::optional(d->raw()) : std::nullopt; };
    EXPECT_EQ(bruto(Decimal::parseDisplay(c.texto)), c.display);
    EXPECT_EQ(bruto(Decimal::parsePlain(c.texto)), c.plain);
    EXPECT_EQ(bruto(Decimal::parseIni(c.texto)), c.ini);
  }
  // parseDigits takes bare digits whose last ones are decimals by agreement: "0000123456" with 2
  // places is 1234.56. With 5 places "123456" means 1.23456, one digit more than the type keeps,
  // and rounds to 1.2346.
  EXPECT_EQ(Decimal::parseDigits("0000123456", 2), D("1234.56"));
  EXPECT_EQ(Decimal::parseDigits("5", 2), D("0.05"));
  EXPECT_EQ(Decimal::parseDigits("0000000", 5), Decimal());
  EXPECT_EQ(Decimal::parseDigits("123456", 5), D("1.2346"));
  EXPECT_EQ(Decimal::parseDigits("123", 0), D("123"));
  // Signs, blanks and points are refused here even where the other readers accept them, and so is
  // an empty field.
  for (const char* t : {"", " 123", "12.3", "-12", "+12", "12a"}) EXPECT_FALSE(Decimal::parseDigits(t, 2)) << t;
  // A bad number of places is an error of the caller, so it throws instead of returning an empty
  // optional as bad text does.
  EXPECT_THROW(Decimal::parseDigits("1", 9), std::invalid_argument);
}

TEST(Decimal, WritesEachSpelling) {
  // display() groups thousands, edit() has the comma without grouping, and plain() has the point
  // without grouping. All three round the raw count to casas places first.
  struct Caso {
    std::int64_t raw;
    int casas;
    const char* display;
    const char* edit;
    const char* plain;
  };
  // Raw 12345650 is 1234.5650, a tie that goes away from zero to 1234,57. Raw -49 rounds to zero
  // and loses its minus, while -50 is a tie and becomes -0,01.
  const Caso casos[] = {
      {12345600, 2, "1.234,56", "1234,56", "1234.56"},
      {12345650, 2, "1.234,57", "1234,57", "1234.57"},
      {-12345650, 2, "-1.234,57", "-1234,57", "-1234.57"},
      {-49, 2, "0,00", "0,00", "0.00"},
      {-50, 2, "-0,01", "-0,01", "-0.01"},
      {5000, 0, "1", "1", "1"},
      {9999999, 3, "1.000,000", "1000,000", "1000.000"},
      {1, 4, "0,0001", "0,0001", "0.0001"},
      {kMax, 4, "922.337.203.685.477,5807", "922337203685477,5807", "922337203685477.5807"},
      {kMin, 4, "-922.337.203.685.477,5808", "-922337203685477,5808", "-922337203685477.5808"},
      {kMax, 0, "922.337.203.685.478", "922337203685478", "922337203685478"},
      {kMin, 2, "-922.337.203.685.477,58", "-922337203685477,58", "-922337203685477.58"},
  };
  for (const Caso& c : casos) {
    const Decimal d = Decimal::fromRaw(c.raw);
    SCOPED_TRACE(std::to_string(c.raw) + " with " + std::to_string(c.casas));
    EXPECT_EQ(d.display(c.casas), c.display);
    EXPECT_EQ(d.edit(c.casas), c.edit);
    EXPECT_EQ(d.plain(c.casas), c.plain);
  }
  // sql() writes all four places, whereas shortest() uses the comma and drops trailing zeros, and
  // the comma too when no fraction is left.
  EXPECT_EQ(D("-1234.5").sql(), "-1234.5000");
  EXPECT_EQ(D("2").shortest(), "2");
  EXPECT_EQ(D("-2.5").shortest(), "-2,5");
  EXPECT_EQ(D("0.125").shortest(), "0,125");
  // digits(casas, width) is the counterpart of parseDigits: 1234.565 rounds to 1234.57, loses its
  // point and is filled with zeros on the left up to 13 characters.
  EXPECT_EQ(D("1234.565").digits(2, 13), "0000000123457");
  EXPECT_EQ(D("0").digits(2, 5), "00000");
  EXPECT_EQ(D("12.5").digits(0, 2), "13");
  // The sign counts after rounding: -0.004 becomes zero and can be written, but -0.01 stays
  // negative and throws. 1000 at two places needs the six digits 100000, so a width of five throws
  // instead of cutting the amount.
  EXPECT_EQ(D("-0.004").digits(2, 3), "000");
  EXPECT_THROW(D("-0.01").digits(2, 13), std::out_of_range);
  EXPECT_THROW(D("1000").digits(2, 5), std::out_of_range);
  EXPECT_THROW(D("1").display(5), std::invalid_argument);
  EXPECT_THROW(D("1").edit(-1), std::invalid_argument);
}

// Products and quotients are exact and rounded once: rounding the four-place product
// and then to cents gives a cent more in each of these.
TEST(Decimal, MultipliesAndDividesWithOneRounding) {
  // Going through four places would turn 9.99495 into 9.9950 and then into 10.00.
  EXPECT_EQ(D("3.99").times(D("2.505"), 2), D("9.99"));  // 9.99495
  EXPECT_EQ(D("187.74").times(D("7.604"), 2), D("1427.57"));  // 1427.57496
  EXPECT_EQ(D("66.33").percent(D("1.5"), 2), D("0.99"));  // 0.99495
  // With two factors percent() multiplies by both and divides by 100 once: 10 x 3 x 1.5 / 100 =
  // 0.45.
  EXPECT_EQ(D("3.99").percent(D("2.505"), D("100"), 2), D("9.99"));
  EXPECT_EQ(D("10").percent(D("3"), D("1.5"), 2), D("0.45"));
  EXPECT_EQ(D("-3.99").times(D("2.505"), 2), D("-9.99"));
  // The exact product 0.25 is a tie at one place, so the rule passed in decides between 0.2 and
  // 0.3.
  EXPECT_EQ(D("0.125").times(D("2"), 1, Rounding::HalfEven), D("0.2"));
  EXPECT_EQ(D("0.125").times(D("2"), 1), D("0.3"));
  EXPECT_EQ(D("1.2345").times(D("1.0001"), 4), D("1.2346"));  // 1.23462345
  EXPECT_EQ(D("100").dividedBy(D("3"), 2), D("33.33"));
  EXPECT_EQ(D("2").dividedBy(D("3"), 4), D("0.6667"));
  EXPECT_EQ(D("-2").dividedBy(D("3"), 4), D("-0.6667"));
  // 0.05 / 2 is 0.025, again a tie, and 2 is the even neighbour.
  EXPECT_EQ(D("0.05").dividedBy(D("2"), 2, Rounding::HalfEven), D("0.02"));
  EXPECT_THROW(D("1").dividedBy(Decimal(), 2), std::domain_error);
  EXPECT_THROW(Decimal::fromRaw(kMax).times(D("2"), 2), std::overflow_error);
  // Three raw counts of this size multiply to about 2 to the power 189, more than even a 128-bit
  // integer holds, so the overflow has to be noticed in the intermediate product too.
  EXPECT_THROW(Decimal::fromRaw(kMax).percent(Decimal::fromRaw(kMax), Decimal::fromRaw(kMax), 2), std::overflow_error);
  EXPECT_THROW(Decimal::fromRaw(kMax) + Decimal::fromRaw(1), std::overflow_error);
  EXPECT_THROW(Decimal::fromRaw(kMin) - Decimal::fromRaw(1), std::overflow_error);
  // kMin has no positive counterpart in 64 bits.
  EXPECT_THROW(-Decimal::fromRaw(kMin), std::overflow_error);
  // Multiplying by one raises the raw product to 10000 times kMax before it is scaled back, so
  // this passes only if the intermediate is wider than 64 bits.
  EXPECT_EQ(Decimal::fromRaw(kMax).times(D("1"), 4), Decimal::fromRaw(kMax));
  EXPECT_EQ(Decimal::fromRaw(kMin).times(D("1"), 4), Decimal::fromRaw(kMin));
}

// Every part as written, in order ("33.33 33.33 33.34").
std::string partes(const std::vector<Decimal>& p) {
  std::string r;
  for (const Decimal& d : p) r += (r.empty() ? "" : " ") + d.plain(2);
  return r;
}

// Expected text for long splits. n counts the parts before the last, so partesLongas("0.01", 9,
// "0.06") describes ten parts.
std::string partesLongas(const char* primeiras, int n, const char* ultima) {
  std::string r;
  for (int i = 0; i < n; ++i) r += std::string(primeiras) + " ";
  return r + ultima;
}

// Instalments are each at least 0,01 of the total's sign; shares over items (a freight, a
// discount) may give an item nothing, never the other sign. Both add up exactly.
TEST(Decimal, InstalmentsAndSharesAddUpToTheTotalEachOfItsSign) {
  enum Divisao { Parcelas, Rateio };
  struct Caso {
    Divisao divisao;
    const char* total;
    int n;
    Rounding regra;
    std::string esperado;
  };
  // The last part takes the remainder: 100 in 3 rounds to 33.33 and leaves 33.34, while 200 in 3
  // rounds to 66.67 and leaves 66.66. For 0.15 in 10 the equal part 0.015 would round to 0.02, and
  // nine of those already exceed the total, so it is cut to 0.01 and the last part is 0.06.
  const Caso casos[] = {
      {Parcelas, "100", 3, Rounding::HalfAwayFromZero, "33.33 33.33 33.34"},
      {Parcelas, "200", 3, Rounding::HalfAwayFromZero, "66.67 66.67 66.66"},
      {Parcelas, "0.05", 2, Rounding::HalfEven, "0.02 0.03"},
      {Parcelas, "0.05", 2, Rounding::HalfAwayFromZero, "0.03 0.02"},
      {Parcelas, "-100", 3, Rounding::HalfAwayFromZero, "-33.33 -33.33 -33.34"},
      // The rounded equal part would leave the last one short: the parts are cut down to
      // the cent and the last takes what they leave.
      {Parcelas, "0.10", 10, Rounding::HalfAwayFromZero, partesLongas("0.01", 9, "0.01")},
      {Parcelas, "0.15", 10, Rounding::HalfAwayFromZero, partesLongas("0.01", 9, "0.06")},
      {Parcelas, "1.50", 99, Rounding::HalfAwayFromZero, partesLongas("0.01", 98, "0.52")},
      {Parcelas, "0.03", 3, Rounding::HalfAwayFromZero, "0.01 0.01 0.01"},
      {Parcelas, "-0.15", 10, Rounding::HalfAwayFromZero, partesLongas("-0.01", 9, "-0.06")},
      {Rateio, "100", 3, Rounding::HalfAwayFromZero, "33.33 33.33 33.34"},
      {Rateio, "0.05", 2, Rounding::HalfEven, "0.02 0.03"},
      {Rateio, "0.02", 3, Rounding::HalfAwayFromZero, "0.01 0.01 0.00"},
      {Rateio, "0.01", 4, Rounding::HalfAwayFromZero, "0.00 0.00 0.00 0.01"},
      {Rateio, "0.10", 12, Rounding::HalfAwayFromZero, partesLongas("0.00", 11, "0.10")},
      {Rateio, "-0.10", 12, Rounding::HalfEven, partesLongas("0.00", 11, "-0.10")},
      {Rateio, "0", 2, Rounding::HalfAwayFromZero, "0.00 0.00"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.divisao == Parcelas ? "parcelas " : "rateio ") + c.total + " / " + std::to_string(c.n));
    const Decimal total = D(c.total);
    const auto p = c.divisao == Parcelas ? total.instalments(c.n, 2, c.regra) : total.shares(c.n, 2, c.regra);
    EXPECT_EQ(partes(p), c.esperado);
    Decimal soma;
    for (const Decimal& d : p) {
      // A zero part passes under either sign, which the shares need: 0.01 over four items gives
      // three of them nothing.
      EXPECT_FALSE(total.isNegative() ? d.isPositive() : d.isNegative());
      if (c.divisao == Parcelas) EXPECT_GE(d.isNegative() ? -d : d, D("0.01"));
      soma += d;
    }
    // The text comparison shows two places only; this sum compares the full amounts.
    EXPECT_EQ(soma, total);
  }
  // One instalment keeps the whole total, fractions of a cent included.
  EXPECT_EQ(D("10.005").instalments(1, 2), std::vector<Decimal>{D("10.005")});
  // kMax is not a whole number of cents, so the remaining 0.0007 has to land in a part as well for
  // the seven to add up again.
  const Decimal grande = Decimal::fromRaw(kMax);
  Decimal soma;
  for (Decimal p : grande.instalments(7, 2)) soma += p;
  EXPECT_EQ(soma, grande);
  EXPECT_THROW(grande.instalments(0, 2), std::invalid_argument);
  EXPECT_THROW(D("1").shares(0, 2), std::invalid_argument);
}

// A split is refused when some instalment would get less than a cent. The count need not be large:
// 0 and 0.005 fail even for a single instalment, while 0.03 in 3, tested above, just fits.
TEST(Decimal, ATotalOfFewerCentsThanInstalmentsIsRefused) {
  struct Caso {
    const char* total;
    int n;
  };
  for (const Caso c : {Caso{"0.10", 12}, Caso{"0.50", 99}, Caso{"0.02", 3}, Caso{"0", 1}, Caso{"0.005", 1},
                       Caso{"-0.02", 3}}) {
    SCOPED_TRACE(std::string(c.total) + " / " + std::to_string(c.n));
    try {
      D(c.total).instalments(c.n, 2);
      // Records the failure without leaving the test, so the remaining rows still run.
      ADD_FAILURE() << "split";
    } catch (const rtl::TooManyInstalments& e) {
      // The message has to name the number of instalments that was asked for.
      EXPECT_NE(std::string(e.what()).find(std::to_string(c.n) + " parcelas"), std::string::npos) << e.what();
    }
  }
}

TEST(Decimal, ConvertsToAndFromRealNumbersExplicitly) {
  // The nearest double to 2.675 lies slightly below it and 0.1 + 0.2 slightly above 0.3; rounding
  // to four places recovers the decimal meant in both cases.
  EXPECT_EQ(Decimal::fromDouble(2.675), D("2.675"));
  EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2), D("0.3"));
  EXPECT_EQ(Decimal::fromDouble(-1.00005), D("-1.0001"));
  EXPECT_EQ(Decimal::fromDouble(1e-9), Decimal());
  EXPECT_EQ(D("1234.5678").toDouble(), 1234.5678);
  EXPECT_THROW(Decimal::fromDouble(1e300), std::overflow_error);
  EXPECT_THROW(Decimal::fromDouble(std::numeric_limits<double>::quiet_NaN()), std::domain_error);
  EXPECT_EQ(Decimal::fromInt(-12), D("-12"));
  // kMax / 1000 fits an int64 as a number, but as an amount it is multiplied by 10000, which makes
  // it about ten times too large.
  EXPECT_THROW(Decimal::fromInt(kMax / 1000), std::overflow_error);
}

// Every text form reads back as the amount written, whatever the process locale: the
// writers and readers never consult it.
TEST(Decimal, RandomAmountsRoundTripThroughEveryTextForm) {
  // A null second argument only asks for the current locale. The answer is copied into a string
  // because later setlocale calls may overwrite the buffer it points to.
  const std::string antes = std::setlocale(LC_ALL, nullptr);
  // The fixed seed gives the same amounts on each run, so a failure can be repeated.
  std::mt19937_64 sorte(20261216);
  for (const char* local : {"pt_BR.UTF-8", "C"}) {
    // pt_BR writes the decimal sign as a comma and "C" as a point. The machine needs the pt_BR
    // locale installed, otherwise the test fails here.
    ASSERT_NE(std::setlocale(LC_ALL, local), nullptr) << local;
    // The C++ global locale is set along with the C one, so a conversion that consulted either
    // would show up.
    std::locale::global(std::locale(local));
    for (int i = 0; i < 100000; ++i) {
      // Half the amounts over the whole range, half of shop size, so both the widest
      // texts and the everyday ones with few digits are covered.
      std::int64_t raw = static_cast<std::int64_t>(sorte());
      // The remainder keeps the sign and holds the amount below 10,000,000 on either side of zero.
      if (i % 2) raw %= 100000000000;
      const Decimal d = Decimal::fromRaw(raw);
      const int casas = static_cast<int>(sorte() % 5);
      SCOPED_TRACE(std::string(local) + " raw " + std::to_string(raw) + " casas " + std::to_string(casas));
      EXPECT_EQ(Decimal::parseDisplay(d.display(4)), d);
      EXPECT_EQ(Decimal::parseDisplay(d.edit(4)), d);
      EXPECT_EQ(Decimal::parseDisplay(d.shortest()), d);
      // This also demands that shortest() writes no grouping points: 1234 spelled "1.234" would
      // come back from the INI reader as 1.234.
      EXPECT_EQ(Decimal::parseIni(d.shortest()), d);
      EXPECT_EQ(Decimal::parsePlain(d.sql()), d);
      EXPECT_EQ(Decimal::parseIni(d.sql()), d);
      EXPECT_EQ(Decimal::parsePlain(d.plain(4)), d);
      // digits() has no way to write a minus. Its width of 19 is the number of digits in kMax, so
      // the widest amount just fits.
      if (raw >= 0) {
        EXPECT_EQ(Decimal::parseDigits(d.digits(4, 19), 4), d);
      }
      // With fewer places, the text is of the rounded amount (which at the very ends of
      // the range no longer fits the type).
      if (raw > kMax - 5000 || raw < kMin + 5000) continue;
      // The margin of 5000 raw units is half of 1.0000, the furthest that rounding to zero places
      // can move an amount, so round() stays within range here.
      const Decimal r = d.round(casas);
      EXPECT_EQ(Decimal::parseDisplay(d.display(casas)), r);
      EXPECT_EQ(Decimal::parsePlain(d.plain(casas)), r);
      if (raw >= 0) {
        EXPECT_EQ(Decimal::parseDigits(d.digits(casas, 19), casas), r);
      }
      // One bad amount is enough; without this a broken writer could report up to 100000 failures
      // for each locale.
      if (::testing::Test::HasFailure()) break;
    }
  }
  // The locale belongs to the whole process, so tests that run afterwards would otherwise inherit
  // the last one set.
  std::setlocale(LC_ALL, antes.c_str());
  std::locale::global(std::locale(antes.c_str()));
}
