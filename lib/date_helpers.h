#pragma once
// Part 2.113: date and time helpers. Report periods (first and last day of this, the
// previous and the next months), due dates given only by a day, the next business day,
// names of weekdays, months and national holidays, "hh:mm:ss" texts and seconds, and
// the worked time of a time-clock day.
//
// Routines that read the system clock take `hoje` (today) as a last argument that
// defaults to rtl::Date::today(), so tests and callers can fix the day.
#include <cstdint>
#include <string>

#include "platform/rtl/datetime.h"

namespace lib {

// First and last day of the current, the previous and the N-th next month.
rtl::Date RetornaPrimeiroDiaMes(const rtl::Date& hoje = rtl::Date::today());
rtl::Date RetornaPrimeiroDiaMesAnterior(const rtl::Date& hoje = rtl::Date::today());
// N months after the current one (the Part supports 0 to 12; any N works here).
rtl::Date RetornaPrimeiroDiaMesSeguinte(int meses, const rtl::Date& hoje = rtl::Date::today());
rtl::Date RetornaUltimoDiaMes(const rtl::Date& hoje = rtl::Date::today());
rtl::Date RetornaUltimoDiaMesAnterior(const rtl::Date& hoje = rtl::Date::today());
rtl::Date RetornaUltimoDiaMesSeguinte(int meses, const rtl::Date& hoje = rtl::Date::today());

// A day of the current month ("1" to "31"; in February "29", "30" and "31" give the
// last day of February) or "dd/mm" of the current year; any other length gives a null
// date (the Part's 0). A day the month does not have outside February ("31" in April)
// throws rtl::ConvertError, as does a text that is no day.
rtl::Date RetornaDataDia(const std::string& dia, const rtl::Date& hoje = rtl::Date::today());

// The first business day from `data` on: holidays and Sundays are skipped, and so are
// the bridges (a Monday before a holiday, a Friday after one, a Saturday after a Friday
// or Thursday holiday); Saturdays are business days.
rtl::Date RetornaProximoDiaUtil(const rtl::Date& data);
// "DOMINGO", "SEGUNDA", "TERCA", "QUARTA", "QUINTA", "SEXTA", "SÁBADO".
std::string RetornaDiaSemana(const rtl::Date& data);
// "Janeiro" ... "Dezembro"; empty text outside 1 to 12.
std::string RetornaNomeMes(int mes);
// Easter Sunday: the Part's rule for 1900 to 2099, the general Gregorian computus
// (same results there) for other years.
rtl::Date CalculaPascoa(int ano);
// The national holiday's name ("Natal", "Carnaval", "Corpus Christi", ...), or empty
// text. Includes 20 November "Consciência Negra" from 2024 on (Lei 14.759/2023), which
// the Part's list predates.
std::string RetornaFeriado(const rtl::Date& data);

// The date text from one of the formats "DD/MM/AAAA", "MM/DD/AAAA" and "AAAA/MM/DD"
// to another, by fixed positions. An unknown format shows its error box and gives
// today's date in the short format.
std::string ConverteFormatoData(const std::string& data, const std::string& formatoOrigem,
                                const std::string& formatoDestino,
                                const rtl::Date& hoje = rtl::Date::today());
// "01:30:15" -> 5415 (hours may pass 24). Throws rtl::ConvertError when a part is no
// number or a ":" is missing.
std::int64_t ConverteHoraSegundos(const std::string& hora);
// 5415 -> "01:30:15", 360000 -> "100:00:00" (hours keep all their digits).
std::string ConverteSegundosHora(std::int64_t segundos);
// The worked time of up to five entry/exit pairs as "hh:mm:ss"; pairs with a side that
// is not 8 characters long are skipped; empty text when the total is zero. A total of
// 24 hours or more is not wrapped ("26:00:00"), and an exit before its entry is taken as
// the next day (a shift across midnight). A side of 8 characters that is not a time
// shows the standard error box "calcular jornada realizada" and gives empty text.
std::string CalculaJornadaRealizada(const std::string& entrada1, const std::string& saida1,
                                    const std::string& entrada2 = {}, const std::string& saida2 = {},
                                    const std::string& entrada3 = {}, const std::string& saida3 = {},
                                    const std::string& entrada4 = {}, const std::string& saida4 = {},
                                    const std::string& entrada5 = {}, const std::string& saida5 = {});

}  // namespace lib
