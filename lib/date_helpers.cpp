/*
 * Works out month limits, holidays, working days and the length of work shifts, and converts date
 * and time texts. The month functions rest on monthStart; the working-day search asks
 * RetornaFeriado about the days it meets, which in turn computes Easter for their year. Nothing is
 * stored between calls. Unusable input is answered in different ways, by a message box, an empty
 * result or a ConvertError, so a caller has to know which applies.
 */
#include "lib/date_helpers.h"

#include <cstdio>
#include <cstdlib>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"

namespace lib {
namespace {

// The first day of the month `meses` months after the month of `d`.
rtl::Date monthStart(const rtl::Date& d, int meses) {
  // Counting months from year 0 turns year changes into plain arithmetic: January 2024 with -1
  // gives 24287, so year 2023 and month 12. The negative branch below rounds down, since C++
  // division rounds towards zero.
  const int index = d.year * 12 + (d.month - 1) + meses;
  const int year = index >= 0 ? index / 12 : (index - 11) / 12;
  return rtl::Date{year, index - year * 12 + 1, 1};
}

rtl::Date monthEnd(const rtl::Date& d, int meses) {
  // The day is set after the move, so 31 January plus one month ends on 28 or 29 February.
  rtl::Date s = monthStart(d, meses);
  s.day = rtl::Date::daysInMonth(s.year, s.month);
  return s;
}

bool isHoliday(const rtl::Date& d) { return !RetornaFeriado(d).empty(); }

// Gauss's rule as the Part gives it (1900 to 2099).
rtl::Date easterByPart(int year) {
  const int a = year % 19, b = year % 4, c = year % 7;
  // For 2024, a = 10, b = 0 and c = 1, so d = 4 and e = 5, and 22 March plus 9 days is 31 March.
  const int d = (19 * a + 24) % 30;
  const int e = (2 * b + 4 * c + 6 * d + 5) % 7;
  rtl::Date easter = rtl::Date{year, 3, 22}.addDays(d + e);
  // The two exceptions: 1981 comes out as 26 April and becomes 19 April; 1954, with a = 16, comes
  // out as 25 April and becomes 18 April.
  if (easter == rtl::Date{year, 4, 26}) easter = rtl::Date{year, 4, 19};
  if (easter == rtl::Date{year, 4, 25} && a > 10) easter = rtl::Date{year, 4, 18};
  return easter;
}

// The anonymous Gregorian computus (Meeus/Jones/Butcher), valid for every year.
rtl::Date easterGregorian(int year) {
  const int a = year % 19, b = year / 100, c = year % 100;
  const int d = b / 4, e = b % 4, f = (b + 8) / 25, g = (b - f + 1) / 3;
  const int h = (19 * a + b - d - g + 15) % 30;
  const int i = c / 4, k = c % 4;
  const int l = (32 + 2 * e + 2 * i - h - k) % 7;
  const int m = (a + 11 * h + 22 * l) / 451;
  // For 2100, h is 4, l is 2 and m is 0, so the sum is 120: divided by 31 it gives month 3, and
  // the remainder 27 plus 1 gives day 28.
  const int month = (h + l - 7 * m + 114) / 31;
  const int day = (h + l - 7 * m + 114) % 31 + 1;
  return rtl::Date{year, month, day};
}

std::string twoDigits(std::int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

}  // namespace

rtl::Date RetornaPrimeiroDiaMes(const rtl::Date& hoje) { return monthStart(hoje, 0); }
rtl::Date RetornaPrimeiroDiaMesAnterior(const rtl::Date& hoje) { return monthStart(hoje, -1); }
rtl::Date RetornaPrimeiroDiaMesSeguinte(int meses, const rtl::Date& hoje) {
  return monthStart(hoje, meses);
}
rtl::Date RetornaUltimoDiaMes(const rtl::Date& hoje) { return monthEnd(hoje, 0); }
rtl::Date RetornaUltimoDiaMesAnterior(const rtl::Date& hoje) { return monthEnd(hoje, -1); }
rtl::Date RetornaUltimoDiaMesSeguinte(int meses, const rtl::Date& hoje) {
  return monthEnd(hoje, meses);
}

rtl::Date RetornaDataDia(const std::string& dia, const rtl::Date& hoje) {
  const std::size_t len = rtl::Utf8Length(dia);
  const std::string ano = std::to_string(hoje.year);
  if (len == 1 || len == 2) {
    // In February these three texts mean the last day: "30" gives 29 February in 2024 and 28
    // February in 2023.
    if (hoje.month == 2 && (dia == "29" || dia == "30" || dia == "31"))
      return RetornaUltimoDiaMes(hoje);
    return rtl::StrToDate(dia + "/" + std::to_string(hoje.month) + "/" + ano, hoje);
  }
  if (len == 5) return rtl::StrToDate(dia + "/" + ano, hoje);
  return rtl::Date{};
}

rtl::Date RetornaProximoDiaUtil(const rtl::Date& data) {
  if (!data.isValid()) return data;
  rtl::Date d = data;
  while (true) {
    const int dow = d.dayOfWeek();  // 1 Sunday ... 7 Saturday
    // Days between a holiday and the weekend are passed over too: Monday before a Tuesday holiday,
    // Friday after a Thursday one. An ordinary Saturday counts as a working day. From Thursday 30
    // May 2024 (Corpus Christi) the search passes Friday, Saturday and Sunday and stops on Monday
    // 3 June.
    const bool skip = isHoliday(d) || dow == 1 || (dow == 2 && isHoliday(d.addDays(1))) ||
                      (dow == 6 && isHoliday(d.addDays(-1))) ||
                      (dow == 7 && (isHoliday(d.addDays(-1)) || isHoliday(d.addDays(-2))));
    if (!skip) return d;
    d = d.addDays(1);
  }
}

std::string RetornaDiaSemana(const rtl::Date& data) {
  static const char* const kNames[] = {"DOMINGO", "SEGUNDA", "TERCA", "QUARTA",
                                       "QUINTA",  "SEXTA",   "SÁBADO"};
  return kNames[data.dayOfWeek() - 1];
}

std::string RetornaNomeMes(int mes) {
  static const char* const kNames[] = {"Janeiro", "Fevereiro", "Março",    "Abril",
                                       "Maio",    "Junho",     "Julho",    "Agosto",
                                       "Setembro", "Outubro",  "Novembro", "Dezembro"};
  if (mes < 1 || mes > 12) return {};
  return kNames[mes - 1];
}

rtl::Date CalculaPascoa(int ano) {
  if (ano >= 1900 && ano <= 2099) return easterByPart(ano);
  return easterGregorian(ano);
}

std::string RetornaFeriado(const rtl::Date& data) {
  struct Fixed {
    int day, month;
    const char* name;
    int fromYear;
  };
  static const Fixed kFixed[] = {
      {1, 1, "Ano Novo", 0},
      {21, 4, "Tiradentes", 0},
      {1, 5, "Dia Trabalho", 0},
      {7, 9, "Independência", 0},
      {12, 10, "Nossa Sra. Aparecida", 0},
      {2, 11, "Finados", 0},
      {15, 11, "Procl. República", 0},
      {20, 11, "Consciência Negra", 2024},  // national since Lei 14.759/2023
      {25, 12, "Natal", 0},
  };
  // Fixed dates win over the movable ones: on 21 April 2000, also the Friday before Easter, the
  // answer is "Tiradentes".
  for (const auto& f : kFixed)
    if (data.day == f.day && data.month == f.month && data.year >= f.fromYear) return f.name;
  const rtl::Date pascoa = CalculaPascoa(data.year);
  if (data == pascoa) return "Páscoa";
  // With Easter on 31 March 2024 the three offsets give 13 February, 29 March and 30 May.
  if (data == pascoa.addDays(-47)) return "Carnaval";
  if (data == pascoa.addDays(-2)) return "Paixão de Cristo";
  if (data == pascoa.addDays(60)) return "Corpus Christi";
  return {};
}

std::string ConverteFormatoData(const std::string& data, const std::string& formatoOrigem,
                                const std::string& formatoDestino, const rtl::Date& hoje) {
  std::string dia, mes, ano;
  // Pieces are cut by position and the separators are not looked at, so "31-12-2024" read as
  // DD/MM/AAAA and written as AAAA/MM/DD gives "2024/12/31".
  if (formatoOrigem == "DD/MM/AAAA") {
    dia = rtl::Utf8Copy(data, 1, 2);
    mes = rtl::Utf8Copy(data, 4, 2);
    ano = rtl::Utf8Copy(data, 7, 4);
  } else if (formatoOrigem == "MM/DD/AAAA") {
    mes = rtl::Utf8Copy(data, 1, 2);
    dia = rtl::Utf8Copy(data, 4, 2);
    ano = rtl::Utf8Copy(data, 7, 4);
  } else if (formatoOrigem == "AAAA/MM/DD") {
    ano = rtl::Utf8Copy(data, 1, 4);
    mes = rtl::Utf8Copy(data, 6, 2);
    dia = rtl::Utf8Copy(data, 9, 2);
  } else {
    ui::showMessage("Formato original da data errado. A própria data do sistema foi retornada.",
                    ui::Icon::Error);
    return rtl::DateToStr(hoje);
  }
  if (formatoDestino == "DD/MM/AAAA") return dia + "/" + mes + "/" + ano;
  if (formatoDestino == "MM/DD/AAAA") return mes + "/" + dia + "/" + ano;
  if (formatoDestino == "AAAA/MM/DD") return ano + "/" + mes + "/" + dia;
  ui::showMessage("Formato destino da data errado. A própria data do sistema foi retornada.",
                  ui::Icon::Error);
  return rtl::DateToStr(hoje);
}

std::int64_t ConverteHoraSegundos(const std::string& hora) {
  const auto p1 = hora.find(':');
  const auto p2 = p1 == std::string::npos ? std::string::npos : hora.find(':', p1 + 1);
  if (p2 == std::string::npos)
    throw rtl::ConvertError("'" + hora + "' não é um valor inteiro válido");
  const auto p3 = hora.find(':', p2 + 1);
  const std::int64_t h = rtl::StrToInt64(hora.substr(0, p1));
  const std::int64_t m = rtl::StrToInt64(hora.substr(p1 + 1, p2 - p1 - 1));
  // Without a third colon only two characters are taken, so "01:02:03.500" counts 3 seconds and
  // gives 3723; with one, the seconds end there and the rest is ignored.
  const std::string secText =
      p3 == std::string::npos ? hora.substr(p2 + 1, 2) : hora.substr(p2 + 1, p3 - p2 - 1);
  const std::int64_t s = rtl::StrToInt64(secText);
  return h * 3600 + m * 60 + s;
}

std::string ConverteSegundosHora(std::int64_t segundos) {
  const bool negative = segundos < 0;
  const std::int64_t v = negative ? -segundos : segundos;
  // Hours do not wrap at 24: 90061 gives "25:01:01". The sign is taken off first, so -3661 gives
  // "-01:01:01".
  return std::string(negative ? "-" : "") + twoDigits(v / 3600) + ":" + twoDigits(v % 3600 / 60) +
         ":" + twoDigits(v % 60);
}

std::string CalculaJornadaRealizada(const std::string& entrada1, const std::string& saida1,
                                    const std::string& entrada2, const std::string& saida2,
                                    const std::string& entrada3, const std::string& saida3,
                                    const std::string& entrada4, const std::string& saida4,
                                    const std::string& entrada5, const std::string& saida5) {
  const std::string* pares[5][2] = {{&entrada1, &saida1},
                                    {&entrada2, &saida2},
                                    {&entrada3, &saida3},
                                    {&entrada4, &saida4},
                                    {&entrada5, &saida5}};
  constexpr std::int64_t kDay = 86400000;
  std::int64_t total = 0;
  try {
    for (const auto& par : pares) {
      // A pair counts only when both texts have eight characters, as in "08:00:00"; unused pairs
      // may stay empty.
      if (rtl::Utf8Length(*par[0]) != 8 || rtl::Utf8Length(*par[1]) != 8) continue;
      const std::int64_t entrada = rtl::StrToTime(*par[0]).msecsOfDay();
      const std::int64_t saida = rtl::StrToTime(*par[1]).msecsOfDay();
      // From 22:00:00 to 06:00:00 the difference is -16 hours, and adding a day makes it 8.
      std::int64_t worked = saida - entrada;
      if (worked < 0) worked += kDay;  // a shift across midnight
      total += worked;
    }
  } catch (const rtl::ConvertError& e) {
    ui::showError("calcular jornada realizada", e.what());
    return {};
  }
  const std::int64_t seconds = total / 1000;
  // A total of zero, as when no pair is filled in, gives empty text instead of "00:00:00".
  if (seconds == 0) return {};
  return ConverteSegundosHora(seconds);
}

}  // namespace lib
