#pragma once
// Scrap rules: the lines of one scrap product (a sold product, group or measure and the
// quantity of scrap gained per unit sold), replaced as a whole by one save.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/decimal.h"

namespace db {
class Connection;
}

namespace estoque {

struct LinhaSucata {
  std::string tipo;  // "Produto", "Grupo" or "Medida"
  std::int64_t codigo = 0;
  std::string nome;
  std::string qtd;  // as the list shows it ("1,000"); empty until typed
};

// The line's name by kind (the product, group or measure of `codigo`).
std::string NomeLinha(db::Connection& c, const std::string& tipo, std::int64_t codigo);
// The stored lines of `produtoSucata`, by kind.
std::vector<LinhaSucata> LinhasSucata(db::Connection& c, std::int64_t produtoSucata);

// The save's checks: a scrap product, at least one line, and every line with a quantity
// that reads as a number (a line without one would fail after the old lines were gone).
struct RecusaSucata {
  std::string campo, mensagem;
};
std::optional<RecusaSucata> ChecaSucata(std::int64_t produtoSucata, const std::vector<LinhaSucata>& linhas);
// The registry template's write of several rows (GravaLinhasRegistro): ChecaSucata again
// and every quantity checked against its column (a refusal throws its message), then under
// the table's save lock and in one transaction, while altering the old lines of
// `sucataAnterior` are deleted (none left: "Este registro não foi encontrado no banco de
// dados."), then every line is inserted for `produtoSucata`. Nothing is queued for the
// branches. A failure keeps the old lines. Throws.
void GravaSucata(db::Connection& c, std::int64_t produtoSucata, const std::vector<LinhaSucata>& linhas,
                 bool alterando, std::int64_t sucataAnterior);
// Deletes every line of the scrap product. Throws.
void ExcluiSucata(db::Connection& c, std::int64_t produtoSucata);

}  // namespace estoque
