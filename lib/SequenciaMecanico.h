#pragma once
// The mechanics' rotation and the time-clock checks: whether a mechanic's or a
// salesperson's employee is at work today by the time marks, and which mechanic's turn
// it is for the next quote or sale. The date of "today" is the caller's (the system
// date by default) so the answers can be reproduced.
//
//   if (int m = lib::DefineMecanicoSequencia(c, "tvenda"); m > 0) venda.Mecanico = m;
#include <string>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace lib {

// The time-clock rule on the number of today's marks: one (in) or three (back from the
// break) is at work; none, two (out for the break) or four (gone home) is not. Five or
// more count as at work.
bool MarcasEstaoNoTrabalho(long long marcas);

// The person (`tvend` or `tmec` by its Controle) whose user's employee (tfunc.Usuario)
// has marks today that MarcasEstaoNoTrabalho accepts. No user, no employee or no mark:
// false, without a box. A failure shows "Ação: Tentativa de verificar se o funcionario
// bateu ponto." and answers false.
bool VerificaVendedorBateuPonto(db::Connection& c, const std::string& vendedor,
                                const rtl::Date& hoje = rtl::Date::today());
bool VerificaMecanicoBateuPonto(db::Connection& c, const std::string& mecanico,
                                const rtl::Date& hoje = rtl::Date::today());

// The Controle of the mechanic whose turn it is for a new document of `tabela` ("torc"
// or "tvenda"), 0 for none: 0 unless DefiniMecanicoBaseadoSequencia is "SIM"; the active
// rows of tmecsequencia (Ativo "S") by ascending Sequencia; the first one after the
// position of the mechanic of the newest document (highest Numero) that names one,
// wrapping to the first; the first when no document names one or only one is active.
// With SomenteDefiniMecanicoBaseadoSequenciaTiverPonto "SIM" a mechanic not at work
// today is passed over, each row tried at most once (0 when nobody is in). A failure
// shows "Ação: Tentativa de definir o mecanico da sequencia." and answers 0.
int DefineMecanicoSequencia(db::Connection& c, const std::string& tabela,
                            const rtl::Date& hoje = rtl::Date::today());

}  // namespace lib
