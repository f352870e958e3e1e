#pragma once
// What follows the cash-desk screens: whether the program is to end once the opening or
// the closing has closed, and the check of the start-up. None of these ends anything: the
// opener ends the program by its normal shutdown, after the screen has closed and with
// nothing else under way, and at start-up the start simply does not go on.
#include <functional>
#include <string>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace vendas {

// The opening closed and the newest cycle is not open: no work without an open cash desk.
bool EncerraAposAbertura(db::Connection& c);
// The closing closed, its cycle still open, under the daily rule past the tolerance hour.
bool EncerraAposFechamento(db::Connection& c, const rtl::DateTime& agora, int papel);

// The start-up's cycle check, after the login: a cycle the daily rule binds is shown in
// the closing ("TF_CaixaFechamento", through the screen registry); once closed, the
// opening follows when the role may open ("TF_CaixaAbertura"), otherwise a warning says
// it may not. Answers false when the program is not to go on (the closing left under
// the rule, the opening left unopened, or no right to open). `agora` is read when the
// check starts and again when the closing is left.
bool VerificaCicloInicial(db::Connection& c, const std::function<rtl::DateTime()>& agora, int papel);

}  // namespace vendas
