#pragma once
// What a registry save does against the other workstations. The save lock: while it is
// held no other workstation saves a row of the same table of the same company database,
// whichever node of a cluster it uses (a row of the lock table, see platform/db/trava.h),
// so a save's duplicate checks and its write are one step; it is taken before the save's
// transaction begins (whose snapshot then sees every save that went before) and released
// after the commit or the rollback. And the alteration of a row another workstation
// deleted meanwhile, which updates nothing and is a failure.
#include <string>

#include "platform/db/trava.h"

namespace acesso {

class TravaGravacao {
 public:
  // Waits up to 15 s; throws db::Error "Outro usuario esta gravando <oQue> neste momento,
  // tente novamente." when the lock is not had by then.
  TravaGravacao(db::Connection& c, const std::string& tabela, const std::string& oQue);

 private:
  db::Trava trava_;
};

// The UPDATE of a row by its key matched no row. Throws db::Error "Este registro não foi
// encontrado no banco de dados.".
void ExigeLinhaAlterada(const db::ExecResult& r);

}  // namespace acesso
