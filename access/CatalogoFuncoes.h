#pragma once
// The access-function catalogue: every screen that has guarded functions, with its
// module (top level of the roles screen's permission tree), its description and the
// names of its functions, in the order the roles screen shows them. This one table is
// the vocabulary every screen passes to VerificaPermissao; a new screen adds its line
// here. The refresh copies the pairs (function, screen class) into tfuncao.
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace acesso {

struct TelaCatalogo {
  std::string modulo;
  std::string descricao;
  std::string formulario;  // screen class, "TF_Cli"
  std::vector<std::string> funcoes;
};

const std::vector<TelaCatalogo>& CatalogoFuncoes();

// Adds to tfuncao every catalogued pair it lacks (Nome, Formulario, Descricao), with the
// wait screen shown; never changes or deletes a row. A failed insert is shown and the
// refresh goes on, answering false at the end; a failed lookup is shown and ends it with
// false.
bool AtualizaFuncaoSistema(db::Connection& conn);

}  // namespace acesso
