#pragma once
// Bulk corrections of the listed closed days ("Corrigir Marcações"). Each one changes
// only what the user states: the typed or timetable values are written exactly, nothing
// is added and nothing is chosen at random. A correction is first worked out as a preview
// (every day it changes, before and after, and the days it cannot change with the
// reason); once the user confirmed it, Aplica writes it in one transaction after checking
// every listed row's lock and that no row changed since the preview, and logs each day
// with the user, the time and the reason.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "finance/ponto/Fechamento.h"
#include "finance/ponto/Historico.h"
#include "platform/db/db.h"

namespace ponto {

struct Mudanca {
  Dia antes, depois;
};
struct Correcao {
  std::string acao;
  std::vector<Mudanca> mudancas;
  std::vector<std::pair<std::int64_t, std::string>> recusas;  // key and why it is left
};

// "Alterar Funcionario": the listed days move to the active employee `novo`; refused
// (db::Error) for an employee that does not exist or is inactive; days that employee
// already has are refused one by one.
Correcao PreviaAlteraFuncionario(db::Connection& c, const std::vector<std::int64_t>& chaves, std::int64_t novo);
// "Alterar Ano da Marcação": same month and day in `ano`; weekday and calendar code
// derived again; 29/02 into a common year and days the employee already has there refused.
Correcao PreviaAlteraAno(db::Connection& c, const std::vector<std::int64_t>& chaves, int ano);
// "Alterar Horario de Almoço": the day's lunch becomes `almoco` exactly, each side moving
// by half the difference (the exit earlier by the larger half when the seconds are odd).
// The lunch is the gap between pairs that the employee's timetable names (the one
// starting nearest its Saida01), the longest gap without a timetable; days whose lunch
// already is `almoco` or that have no gap are left.
Correcao PreviaAlteraAlmoco(db::Connection& c, const std::vector<std::int64_t>& chaves, const std::string& almoco);
// The typed timetable of "Alterar Horario Realizado" and "Definir para Trabalho Normal".
struct Jornada {
  std::string inicio = "08:00:00", almoco = "01:00:00", saida = "17:00:00";
  std::string inicioSabado = "08:00:00", saidaSabado = "12:00:00";
};
Correcao PreviaAlteraRealizado(db::Connection& c, const std::vector<std::int64_t>& chaves, const Jornada& j);
Correcao PreviaTrabalhoNormal(db::Connection& c, const std::vector<std::int64_t>& chaves, const Jornada& j);
// "Ajustar Horario pela Escala": the employee's schedule timetable of the weekday.
Correcao PreviaAjustaEscala(db::Connection& c, const std::vector<std::int64_t>& chaves);
// "Definir Hora Extra Realizada": the signed amount `horas` ("01:30:00", "-00:45:00")
// added to the last exit of each chosen worked day, whichever pair it closes; a day the
// change would break (no such exit, the exit before its entry or past 24 hours) is
// refused.
//
// Every preview refuses a day whose corrected entries and exits would no longer follow
// one another (pairs overlapping).
Correcao PreviaHoraExtra(db::Connection& c, const std::vector<std::int64_t>& dias, const std::string& horas);

// Writes the preview's changes. Throws db::Error, changing nothing, when a listed row is
// locked by another user or changed since the preview; MotivoObrigatorio without reason.
void AplicaCorrecao(db::Connection& c, const Correcao& k, const std::vector<std::int64_t>& listados, const Autoria& a);

// "hh:mm:ss" plus signed seconds; nothing outside 00:00:00..23:59:59.
std::optional<std::string> SomaHora(const std::string& hora, std::int64_t segundos);

}  // namespace ponto
