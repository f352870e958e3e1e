#pragma once
// The content of the versioned upgrade: for each version text, the actions its step runs
// besides creating the tables that step introduces (data moves, seeds, fixes, reference
// downloads), each with its error treatment; and the seed rows that a database receives
// once, at the step that creates their table or, for a database created from a template
// at the current version, right after its creation.
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/AtualizaBD.h"

namespace app::passos {

using Acao = std::function<void(ContextoAtualizacao&)>;

// How an action's failure is treated.
//  Nenhuma:  any error stops the chain.
//  Ignora:   the errors that only say the work is already done (a table or column that
//            exists, a table already dropped, a seed row already present) are passed
//            over; any other error stops the chain.
//  Mensagem: the error is shown in the action's own box and the step goes on, or the
//            chain stops and the program ends (encerra).
enum class Guarda { Nenhuma, Ignora, Mensagem };

struct Passo {
  // No action passes over an error unless its step says so (the guarded era's statements).
  Guarda guarda = Guarda::Nenhuma;
  Acao acao;
  std::string frase;      // Mensagem: the action sentence, "realocar o certificado digital"
  bool suporte = false;   // Mensagem: the box carries the support lines
  bool encerra = false;   // Mensagem: the failure ends the program
  // A table definition (rename, widening): runs before the step creates its tables and
  // outside the step's transaction, since the server commits around table definitions.
  bool antesDasTabelas = false;
};

// A failure whose own box was shown: it stops the chain and ends the program.
struct FalhaMostrada : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The actions of every step, by version text.
const std::map<std::string, std::vector<Passo>>& Passos();

// The box of an action guarded with a message: its sentence, the error, the support
// lines when `suporte`, and the solution.
void MostraFalha(const ContextoAtualizacao& ctx, const std::string& frase, bool suporte, const std::string& erro);

// Whether an error only says that the work of a guarded action was already done.
bool ErroToleravel(const std::exception& e);

}  // namespace app::passos
