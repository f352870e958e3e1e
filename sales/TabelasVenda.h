#pragma once
// The sale tables that the other areas read before the sale screens exist: sale headers
// and items, quotes (the same shape), the labour and total-warranty links of a sale, the
// defect returns and the yellow/red goal entries. Money is an exact decimal.
#include <vector>

#include "platform/db/schema.h"

namespace vendas {

std::vector<schema::Table> TabelasVenda();

}  // namespace vendas
