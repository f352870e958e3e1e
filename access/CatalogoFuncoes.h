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

// A function that moved to another screen (or name): the roles that held the old pair
// hold the new one.
struct FuncaoMovida {
  std::string nomeAntigo, formularioAntigo;
  std::string nome, formulario;
};
const std::vector<FuncaoMovida>& FuncoesMovidas();

// For each moved function whose old pair is in tfuncao: the new pair is added when
// missing (with its screen's description), every role with a row for the old pair gets
// one for the new pair with the same Habilitado (a row it already has for the new pair
// stands), and the old pair and its rows are removed. Nothing happens once the old pair
// is gone, so it may run at every refresh. In one transaction unless the caller has one
// open. Throws db::Error.
void TransfereFuncoesMovidas(db::Connection& conn);

}  // namespace acesso
