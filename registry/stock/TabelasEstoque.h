#pragma once
// The stock rule tables: purchase price rules by cost bracket (tprodutoregcom), scrap
// rules (tprodutosuccar), tyre size to vehicle associations (tmedidamodelo) and the
// vehicle fitment reference tables the tyre size finder reads (cnv_*, filled by the
// reference-data script).
#include <vector>

#include "platform/db/schema.h"

namespace estoque {

std::vector<schema::Table> TabelasEstoque();

}  // namespace estoque
