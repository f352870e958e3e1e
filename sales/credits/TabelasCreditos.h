#pragma once
// The open-item tables of this area that no other area declares: the supplier warranty
// claims (tgarantiar) and the free receipts (trecibos). Supplier credits (tcreditor), the
// mix-ups (tinversao, tinv, titeminv) and the vouchers (tvale) are declared by the areas
// that write them too.
#include <vector>

#include "platform/db/schema.h"

namespace creditos {

std::vector<schema::Table> TabelasCreditos();

}  // namespace creditos
