#pragma once
// The rows a sale's payment leaves behind and that its deletion (or alteration) removes:
// payment lines, receivable instalments, card receivables, cheques, cash entries and the
// quotation links of a sale. Only the columns the sale reads and writes are declared
// here; the payment entry and the finance screens widen them as they arrive.
#include <vector>

#include "platform/db/schema.h"

namespace vendas {

std::vector<schema::Table> TabelasRecebimento();

}  // namespace vendas
