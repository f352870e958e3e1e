#pragma once
// The rows a sale's payment leaves behind and that its deletion (or alteration) removes:
// payment lines, receivable instalments, card receivables, cheques, cash entries and the
// quotation links of a sale; and the cash desk's cycles with the per-account totals of a
// closed cycle. The payment lines, the cash book and the cycles are declared in full;
// the receivables, card receivables and cheques only with the columns the sale reads and
// writes, which the finance screens widen as they arrive.
#include <vector>

#include "platform/db/schema.h"

namespace vendas {

std::vector<schema::Table> TabelasRecebimento();

}  // namespace vendas
