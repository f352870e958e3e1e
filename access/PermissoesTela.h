#pragma once
// The access checks of one open screen: each function's decision is read once for the
// logged-in role and kept while the object lives, so a screen that stays open all day (the
// counter) asks the database nothing again at each sale. A right granted or taken away
// meanwhile applies from the next time the screen is opened; decisions are kept per role,
// so another user logged in meanwhile is decided afresh. A database error is not kept: the
// next check reads again.
//
//   acesso::PermissoesTela direitos(conn, "TF_FrenteCaixa");
//   if (!direitos.verifica("Botao Inserir")) return;
#include <map>
#include <string>
#include <utility>

namespace db {
class Connection;
}

namespace acesso {

class PermissoesTela {
 public:
  PermissoesTela(db::Connection& c, std::string formulario) : c_(c), formulario_(std::move(formulario)) {}
  // As VerificaPermissao: a refusal is explained in its box.
  bool verifica(const std::string& funcao);
  // As VerificaPermissaoSilenciosa.
  bool silenciosa(const std::string& funcao);

 private:
  int decisao(const std::string& funcao);  // throws db::Error
  db::Connection& c_;
  std::string formulario_;
  std::map<std::pair<int, std::string>, int> decisoes_;  // (role, function) -> decision
};

}  // namespace acesso
