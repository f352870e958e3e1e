#pragma once
// The supplier (tforn) and carrier (ttransp) tables, both of the person layout without a
// user tie, and the carriers' road vehicles (tveictransp).
#include <vector>

#include "platform/db/schema.h"

namespace fornecedores {

std::vector<schema::Table> TabelasFornecedor();

}  // namespace fornecedores
