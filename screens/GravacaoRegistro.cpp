#include "screens/GravacaoRegistro.h"

#include "platform/db/db.h"

namespace acesso {

TravaGravacao::TravaGravacao(db::Connection& c, const std::string& tabela, const std::string& oQue)
    : c_(c), nome_(tabela) {
  const auto r = c_.query("SELECT GET_LOCK(CONCAT(DATABASE(), '.', :pT), 15) AS ok", {{"pT", nome_}});
  if (r.empty() || r[0]["ok"].asInt() != 1)
    throw db::Error("Outro usuario esta gravando " + oQue + " neste momento, tente novamente.");
}

TravaGravacao::~TravaGravacao() {
  try {
    c_.query("SELECT RELEASE_LOCK(CONCAT(DATABASE(), '.', :pT)) AS ok", {{"pT", nome_}});
  } catch (const std::exception&) {
  }
}

void ExigeLinhaAlterada(const db::ExecResult& r) {
  if (r.affectedRows == 0) throw db::Error("Este registro não foi encontrado no banco de dados.");
}

}  // namespace acesso
