#pragma once
// The tables of the product registry: products, their groups, brands and measures, and
// the similar manufacturer codes of a product.
#include <vector>

#include "platform/db/schema.h"

namespace produtos {

std::vector<schema::Table> TabelasProduto();

}  // namespace produtos
