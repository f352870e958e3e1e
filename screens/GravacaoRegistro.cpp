/*
 * Turns a save lock that was not obtained and an UPDATE that affected no row into db::Error.
 */
#include "screens/GravacaoRegistro.h"

#include "platform/db/db.h"

namespace acesso {

TravaGravacao::TravaGravacao(db::Connection& c, const std::string& tabela, const std::string& oQue)
    : trava_(c, "gravacao." + tabela, std::chrono::seconds(15), std::chrono::minutes(1)) {
  // trava_ is already constructed at this point, so its destructor still runs when this throws.
  if (!trava_.obtida()) throw db::Error("Outro usuario esta gravando " + oQue + " neste momento, tente novamente.");
}

void ExigeLinhaAlterada(const db::ExecResult& r) {
  if (r.affectedRows == 0) throw db::Error("Este registro não foi encontrado no banco de dados.");
}

}  // namespace acesso
