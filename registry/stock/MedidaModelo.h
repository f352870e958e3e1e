#pragma once
// Tyre size to vehicle associations: a size (tmedida) for a FIPE make, model and model
// year. The save's checks and the save (key from the numbering range, branch queue, one
// transaction), and the retroactive association learned from past sales of sized
// products to registered vehicles.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace estoque {

struct Associacao {
  int medida = -1, marca = -1, modelo = -1;
  std::string anoMod;
  std::string controle;  // a typed key, or empty
};

struct RecusaAssociacao {
  std::string campo, mensagem;
};
// The checks in order. While altering, the association being altered does not count as
// its own duplicate, so saving it unchanged is accepted.
std::optional<RecusaAssociacao> ChecaAssociacao(db::Connection& c, const Associacao& a, bool inserindo,
                                                std::int64_t controle);

// Inserts or updates the association and queues it for the branches in one transaction,
// under the registry's save lock with ChecaAssociacao again (a refusal throws its message;
// a typed key its column cannot hold throws acesso::CampoAlemDaColuna, nothing written).
// Answers the key, or nothing when the numbering range is exhausted (its message shown,
// nothing written). Throws on a database failure (nothing written).
std::optional<std::int64_t> GravaAssociacao(db::Connection& c, const Associacao& a, bool inserindo,
                                            std::int64_t controle, const std::string& hoje,
                                            std::vector<std::string>* tarefas);
// Deletes the association and queues the deletion in one transaction. Throws.
void ExcluiAssociacao(db::Connection& c, std::int64_t controle, std::vector<std::string>* tarefas);

// The retroactive association: every sold item with a plate, whose product has a size
// and whose plate is a registered vehicle with make, model and year, gives an association
// unless it exists (dated with the sale item). Each one is its own transaction with its
// key and branch queue, under the registry's save lock with the association looked for
// again inside it, so passes and saves of other workstations at once learn it once. An
// exhausted numbering range refuses the insert with its message and ends the pass.
// Answers the number inserted. Throws on a database failure (those inserted before stay).
int AssociacaoRetroativa(db::Connection& c, std::vector<std::string>* tarefas);

}  // namespace estoque
