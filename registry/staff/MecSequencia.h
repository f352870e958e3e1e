#pragma once
// The mechanics' work sequence as the screen edits it: the rows of tmecsequencia with the
// mechanic's name, the checks of a row added to the list, and the save that replaces the
// whole sequence in one transaction (a failure keeps the old sequence).
#include <optional>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace equipe {

struct LinhaSequencia {
  std::string mecanico;   // tmec.Controle as text
  std::string nome;       // empty when the mechanic no longer exists
  std::string sequencia;  // the position as typed
  std::string ativo;      // "SIM" or "NAO"
};

// The stored sequence in ascending position.
std::vector<LinhaSequencia> LeSequencia(db::Connection& c);
// "Mecanico já existente na lista." or "Sequencia já existente na lista." when `nova`
// clashes with a row of `lista` (positions compare as typed); nothing when it fits.
std::optional<std::string> ChecaLinhaSequencia(const std::vector<LinhaSequencia>& lista, const LinhaSequencia& nova);
// Replaces tmecsequencia with `lista` in its order ("S" for "SIM", "N" otherwise), all or
// nothing. Throws db::Error (a position that is not a whole number of the column's range
// included).
void GravaSequencia(db::Connection& c, const std::vector<LinhaSequencia>& lista);

}  // namespace equipe
