#pragma once
// Registers the stock rule, tyre size and stock report screens by class name.
namespace db {
class Connection;
}

namespace estoque {

void registraTelasEstoque(db::Connection& conn);

}  // namespace estoque
