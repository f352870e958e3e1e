#pragma once
// The payables table (tcontasp): one row per instalment the company owes a supplier.
#include <vector>

#include "platform/db/schema.h"

namespace pagar {

std::vector<schema::Table> TabelasContaP();

}  // namespace pagar
