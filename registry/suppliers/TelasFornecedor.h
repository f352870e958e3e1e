#pragma once
// Registers the supplier and carrier screens by class name.
namespace db {
class Connection;
}

namespace fornecedores {

void registraTelasFornecedor(db::Connection& conn);

}  // namespace fornecedores
