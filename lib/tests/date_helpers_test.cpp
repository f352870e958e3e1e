// Part 2.113: date and time helpers.
#include <gtest/gtest.h>

#include "lib/date_helpers.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"

using namespace lib;
using rtl::Date;

TEST(LibDateHelpers, MonthBoundaries) {
  // A January date makes the previous month cross into the year before, December 2025.
  const Date jan{2026, 1, 15};
  EXPECT_EQ(RetornaPrimeiroDiaMes(jan), (Date{2026, 1, 1}));
  EXPECT_EQ(RetornaPrimeiroDiaMesAnterior(jan), (Date{2025, 12, 1}));
  EXPECT_EQ(RetornaUltimoDiaMesAnterior(jan), (Date{2025, 12, 31}));
  EXPECT_EQ(RetornaUltimoDiaMes(jan), (Date{2026, 1, 31}));

  // February under the leap year rules: 2024 has 29 days and 2023 has 28, and of the century years
  // 2000 is a leap year while 1900 is not.
  EXPECT_EQ(RetornaUltimoDiaMes(Date{2024, 2, 10}), (Date{2024, 2, 29}));
  EXPECT_EQ(RetornaUltimoDiaMes(Date{2023, 2, 10}), (Date{2023, 2, 28}));
  EXPECT_EQ(RetornaUltimoDiaMes(Date{2000, 2, 1}), (Date{2000, 2, 29}));
  EXPECT_EQ(RetornaUltimoDiaMes(Date{1900, 2, 1}), (Date{1900, 2, 28}));
  EXPECT_EQ(RetornaUltimoDiaMesAnterior(Date{2024, 3, 31}), (Date{2024, 2, 29}));

  const Date nov{2026, 11, 20};
  struct Case {
    int n;
    Date first, last;
  };
  // Counted from November, n = 0 is the month itself and n = 2 already falls in the next year. n =
  // 15 reaches February 2028, where the last day must be the 29th.
  const Case ahead[] = {
      {0, {2026, 11, 1}, {2026, 11, 30}}, {1, {2026, 12, 1}, {2026, 12, 31}},
      {2, {2027, 1, 1}, {2027, 1, 31}},   {3, {2027, 2, 1}, {2027, 2, 28}},
      {12, {2027, 11, 1}, {2027, 11, 30}}, {15, {2028, 2, 1}, {2028, 2, 29}},
  };
  for (const auto& c : ahead) {
    EXPECT_EQ(RetornaPrimeiroDiaMesSeguinte(c.n, nov), c.first) << c.n;
    EXPECT_EQ(RetornaUltimoDiaMesSeguinte(c.n, nov), c.last) << c.n;
  }
  // The defaults read today's date.
  const Date today = Date::today();
  EXPECT_EQ(RetornaPrimeiroDiaMes(), (Date{today.year, today.month, 1}));
}

TEST(LibDateHelpers, RetornaDataDia) {
  const Date feb{2026, 2, 10};
  // In February a day past the end of the month becomes its last day, so 29, 30 and 31 all give
  // the 28th in 2026, and 30 gives the 29th in 2024.
  EXPECT_EQ(RetornaDataDia("31", feb), (Date{2026, 2, 28}));
  EXPECT_EQ(RetornaDataDia("30", feb), (Date{2026, 2, 28}));
  EXPECT_EQ(RetornaDataDia("29", feb), (Date{2026, 2, 28}));
  EXPECT_EQ(RetornaDataDia("30", Date{2024, 2, 1}), (Date{2024, 2, 29}));
  EXPECT_EQ(RetornaDataDia("15", feb), (Date{2026, 2, 15}));
  EXPECT_EQ(RetornaDataDia("5", feb), (Date{2026, 2, 5}));
  EXPECT_EQ(RetornaDataDia("05", Date{2026, 11, 30}), (Date{2026, 11, 5}));
  // With day and month in the text, just the year is taken from the reference date.
  EXPECT_EQ(RetornaDataDia("15/08", feb), (Date{2026, 8, 15}));
  // Texts of another shape, the empty one and a full date among them, give a null date and do not
  // throw. The errors below come from texts of an accepted length that hold no valid day.
  EXPECT_TRUE(RetornaDataDia("2024", feb).isNull());
  EXPECT_TRUE(RetornaDataDia("", feb).isNull());
  EXPECT_TRUE(RetornaDataDia("15/08/2026", feb).isNull());
  // A day the month does not have outside February reaches the caller as an error.
  EXPECT_THROW(RetornaDataDia("31", Date{2026, 4, 10}), rtl::ConvertError);
  EXPECT_THROW(RetornaDataDia("ab", feb), rtl::ConvertError);
  EXPECT_THROW(RetornaDataDia("31/04", feb), rtl::ConvertError);
}

TEST(LibDateHelpers, EasterOfKnownYears) {
  struct Case {
    int year;
    Date easter;
  };
  const Case cases[] = {
      {1900, {1900, 4, 15}}, {1954, {1954, 4, 18}},  // 25 April moved to 18 April
      {1961, {1961, 4, 2}},  {1981, {1981, 4, 19}},  // 26 April moved to 19 April
      {2000, {2000, 4, 23}}, {2008, {2008, 3, 23}}, {2011, {2011, 4, 24}},
      {2019, {2019, 4, 21}}, {2024, {2024, 3, 31}}, {2025, {2025, 4, 20}},
      {2026, {2026, 4, 5}},  {2038, {2038, 4, 25}}, {2049, {2049, 4, 18}},
      {2076, {2076, 4, 19}}, {2099, {2099, 4, 12}},
      // Outside the Part's range, by the general computus.
      {1800, {1800, 4, 13}}, {1818, {1818, 3, 22}}, {2100, {2100, 3, 28}},
      {2200, {2200, 4, 6}},  {2285, {2285, 3, 22}},
  };
  for (const auto& c : cases) EXPECT_EQ(CalculaPascoa(c.year), c.easter) << c.year;
  // The table covers chosen years; this loop checks all two hundred years for what holds of any
  // Easter: dayOfWeek is 1, which is Sunday, and the date lies from 22 March to 25 April.
  for (int y = 1900; y <= 2099; ++y) {
    const Date e = CalculaPascoa(y);
    EXPECT_EQ(e.dayOfWeek(), 1) << y;  // always a Sunday
    EXPECT_TRUE(e >= (Date{y, 3, 22}) && e <= (Date{y, 4, 25})) << y;
  }
}

TEST(LibDateHelpers, Holidays) {
  struct Case {
    Date d;
    const char* name;
  };
  // The movable days are counted from Easter. For 31 March 2024, Carnaval is 47 days earlier on 13
  // February, Paixão de Cristo 2 days earlier and Corpus Christi 60 days later on 30 May. Carnaval
  // Monday, 12 February, is expected to have no name.
  const Case cases[] = {
      {{2026, 1, 1}, "Ano Novo"},
      {{2026, 4, 21}, "Tiradentes"},
      {{2026, 5, 1}, "Dia Trabalho"},
      {{2026, 9, 7}, "Independência"},
      {{2026, 10, 12}, "Nossa Sra. Aparecida"},
      {{2026, 11, 2}, "Finados"},
      {{2026, 11, 15}, "Procl. República"},
      {{2026, 12, 25}, "Natal"},
      {{2024, 2, 13}, "Carnaval"},
      {{2024, 3, 29}, "Paixão de Cristo"},
      {{2024, 3, 31}, "Páscoa"},
      {{2024, 5, 30}, "Corpus Christi"},
      {{2026, 2, 17}, "Carnaval"},
      {{2026, 6, 4}, "Corpus Christi"},
      {{2000, 4, 21}, "Tiradentes"},  // also Good Friday that year: fixed holidays first
      {{2024, 11, 20}, "Consciência Negra"},
      {{2026, 11, 20}, "Consciência Negra"},
      {{2023, 11, 20}, ""},  // national only from 2024
      {{2024, 2, 12}, ""},
      {{2026, 12, 24}, ""},
      {{2026, 12, 16}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(RetornaFeriado(c.d), c.name) << rtl::toIsoText(c.d);
}

TEST(LibDateHelpers, NextBusinessDay) {
  struct Case {
    Date from, expected;
    const char* why;
  };
  // Besides Sundays and holidays, bridge days are skipped: a Monday before a Tuesday holiday, a
  // Friday after a Thursday one, and the Saturday that follows. From Thursday 4 June 2026 the
  // search passes Friday, Saturday and Sunday and stops on Monday the 8th. An ordinary Saturday
  // still counts, and a Thursday before a Friday holiday is no bridge.
  const Case cases[] = {
      {{2026, 12, 16}, {2026, 12, 16}, "a Wednesday is its own business day"},
      {{2026, 11, 14}, {2026, 11, 14}, "Saturdays count"},
      {{2026, 11, 8}, {2026, 11, 9}, "Sunday to Monday"},
      {{2024, 2, 12}, {2024, 2, 14}, "Monday before Carnaval Tuesday: the Wednesday"},
      {{2026, 4, 20}, {2026, 4, 22}, "Monday before Tiradentes on a Tuesday"},
      {{2026, 4, 4}, {2026, 4, 6}, "Saturday after Good Friday: the Monday"},
      {{2026, 6, 4}, {2026, 6, 8}, "Corpus Christi Thursday, bridge Friday, Saturday after"},
      {{2026, 6, 5}, {2026, 6, 8}, "Friday after a Thursday holiday"},
      {{2026, 11, 20}, {2026, 11, 23}, "Consciência Negra on a Friday"},
      {{2026, 12, 25}, {2026, 12, 28}, "Christmas on a Friday"},
      {{2026, 12, 31}, {2026, 12, 31}, "a Thursday before New Year's Day"},
      {{2027, 1, 1}, {2027, 1, 4}, "New Year's Day on a Friday"},
  };
  for (const auto& c : cases) EXPECT_EQ(RetornaProximoDiaUtil(c.from), c.expected) << c.why;
}

TEST(LibDateHelpers, Names) {
  const char* const days[] = {"DOMINGO", "SEGUNDA", "TERCA", "QUARTA", "QUINTA", "SEXTA", "SÁBADO"};
  // 13 December 2026 is a Sunday, so adding i days walks the array in order from DOMINGO.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(RetornaDiaSemana(Date{2026, 12, 13}.addDays(i)), days[i]);
  EXPECT_EQ(RetornaNomeMes(1), "Janeiro");
  EXPECT_EQ(RetornaNomeMes(3), "Março");
  EXPECT_EQ(RetornaNomeMes(12), "Dezembro");
  EXPECT_EQ(RetornaNomeMes(0), "");
  EXPECT_EQ(RetornaNomeMes(13), "");
}

TEST(LibDateHelpers, ConverteFormatoData) {
  ui::ScriptedService s;
  ui::ScopedService in(s);
  // Passed in as today's date, so that the fallback result can be compared with a fixed text.
  const Date hoje{2026, 11, 10};
  EXPECT_EQ(ConverteFormatoData("15/12/2026", "DD/MM/AAAA", "AAAA/MM/DD", hoje), "2026/12/15");
  EXPECT_EQ(ConverteFormatoData("15/12/2026", "DD/MM/AAAA", "MM/DD/AAAA", hoje), "12/15/2026");
  EXPECT_EQ(ConverteFormatoData("15/12/2026", "DD/MM/AAAA", "DD/MM/AAAA", hoje), "15/12/2026");
  EXPECT_EQ(ConverteFormatoData("12/15/2026", "MM/DD/AAAA", "DD/MM/AAAA", hoje), "15/12/2026");
  EXPECT_EQ(ConverteFormatoData("2026/12/15", "AAAA/MM/DD", "DD/MM/AAAA", hoje), "15/12/2026");
  // Dashes are accepted in the input even though the layout is written with slashes; the output
  // uses slashes.
  EXPECT_EQ(ConverteFormatoData("2026-12-15", "AAAA/MM/DD", "MM/DD/AAAA", hoje), "12/15/2026");
  EXPECT_TRUE(s.boxes().empty());

  // YYYY is not a known layout name. The call then answers with today's date in place of the one
  // given, and shows one box.
  EXPECT_EQ(ConverteFormatoData("15/12/2026", "YYYY/MM/DD", "DD/MM/AAAA", hoje), "10/11/2026");
  ASSERT_EQ(s.boxes().size(), 1u);
  EXPECT_EQ(s.boxes()[0].box.text,
            "Formato original da data errado. A própria data do sistema foi retornada.");
  EXPECT_EQ(s.boxes()[0].box.icon, ui::Icon::Error);
  EXPECT_EQ(s.boxes()[0].box.caption, "Mensagem do sistema");
  EXPECT_EQ(s.boxes()[0].box.buttons, ui::Buttons::Ok);

  // Layout names are case-sensitive: the lower-case target is refused, and the fallback is written
  // day first.
  EXPECT_EQ(ConverteFormatoData("15/12/2026", "DD/MM/AAAA", "dd/mm/aaaa", hoje), "10/11/2026");
  ASSERT_EQ(s.boxes().size(), 2u);
  EXPECT_EQ(s.boxes()[1].box.text,
            "Formato destino da data errado. A própria data do sistema foi retornada.");
}

TEST(LibDateHelpers, SecondsAndTimeTexts) {
  struct Case {
    const char* text;
    std::int64_t seconds;
  };
  // 01:30:15 is 3600 + 1800 + 15 = 5415. The last two rows give the same number because what
  // follows the two digits of the seconds is ignored.
  const Case toSeconds[] = {
      {"01:30:15", 5415}, {"100:00:00", 360000}, {"00:00:00", 0}, {"1:2:3", 3723},
      {"23:59:59", 86399}, {"01:30:15:500", 5415}, {"01:30:155", 5415},
  };
  for (const auto& c : toSeconds) EXPECT_EQ(ConverteHoraSegundos(c.text), c.seconds) << c.text;
  EXPECT_THROW(ConverteHoraSegundos("01:30"), rtl::ConvertError);
  EXPECT_THROW(ConverteHoraSegundos("aa:00:00"), rtl::ConvertError);
  EXPECT_THROW(ConverteHoraSegundos(""), rtl::ConvertError);

  // Hours are padded to two digits but not wrapped at a day, so 86400 gives 24:00:00 and 3600001
  // gives 1000:00:01.
  const Case toText[] = {
      {"01:30:15", 5415}, {"100:00:00", 360000}, {"00:00:00", 0}, {"00:00:59", 59},
      {"23:59:59", 86399}, {"24:00:00", 86400}, {"1000:00:01", 3600001},
  };
  for (const auto& c : toText) EXPECT_EQ(ConverteSegundosHora(c.seconds), c.text) << c.seconds;
  // The sign stands once in front of the whole text, and the parts are those of 90 seconds.
  EXPECT_EQ(ConverteSegundosHora(-90), "-00:01:30");
}

TEST(LibDateHelpers, JornadaRealizada) {
  ui::ScriptedService s;
  ui::ScopedService in(s);
  // Arguments are pairs of entry and exit: 4 hours in the first and 4:30 in the second make
  // 08:30:00. Empty pairs after them add nothing.
  EXPECT_EQ(CalculaJornadaRealizada("08:00:00", "12:00:00", "13:00:00", "17:30:00"), "08:30:00");
  EXPECT_EQ(CalculaJornadaRealizada("08:00:00", "12:00:00", "13:00:00", "17:30:00", "", "", "",
                                    "", "", ""),
            "08:30:00");
  EXPECT_EQ(CalculaJornadaRealizada("", ""), "");
  EXPECT_EQ(CalculaJornadaRealizada("08:00:00", "08:00:00"), "");  // zero: empty text
  // A time without seconds makes its pair count for nothing, without a message, which leaves the 4
  // hours of the second pair. A missing exit does the same.
  EXPECT_EQ(CalculaJornadaRealizada("08:00", "12:00:00", "13:00:00", "17:00:00"), "04:00:00");
  EXPECT_EQ(CalculaJornadaRealizada("08:00:00", "", "13:00:00", "17:00:00"), "04:00:00");
  // All five pairs in use: 4 h + 4 h + 2 h + 30 min + 5 min 45 s.
  EXPECT_EQ(CalculaJornadaRealizada("07:00:00", "11:00:00", "12:00:00", "16:00:00", "17:00:00",
                                    "19:00:00", "19:30:00", "20:00:00", "20:10:00", "20:15:45"),
            "10:35:45");
  // Beyond 24 hours the total is not wrapped.
  EXPECT_EQ(CalculaJornadaRealizada("00:00:00", "23:00:00", "08:00:00", "12:00:00"), "27:00:00");
  EXPECT_EQ(CalculaJornadaRealizada("00:00:00", "23:59:59", "00:00:00", "00:00:01"), "24:00:00");
  // An exit before its entry is a shift across midnight.
  EXPECT_EQ(CalculaJornadaRealizada("22:00:00", "06:00:00"), "08:00:00");
  EXPECT_TRUE(s.boxes().empty());

  // This text has the full length of a time but is not one, so it is reported in a box, unlike the
  // short text above.
  EXPECT_EQ(CalculaJornadaRealizada("08:0a:00", "12:00:00"), "");
  ASSERT_EQ(s.boxes().size(), 1u);
  const auto& b = s.boxes()[0].box;
  EXPECT_EQ(b.caption, "Mensagem do sistema");
  EXPECT_EQ(b.icon, ui::Icon::Error);
  EXPECT_EQ(b.text,
            "Ação: Tentativa de calcular jornada realizada.\n\n"
            "Erro: '08:0a:00' não é uma hora válida\n\n"
            "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.");
  // One invalid pair discards the whole result, even though the first pair alone would give 4
  // hours.
  EXPECT_EQ(CalculaJornadaRealizada("08:00:00", "12:00:00", "25:00:00", "26:00:00"), "");
  EXPECT_EQ(s.boxes().size(), 2u);
}
