#pragma once
// The tables the receivables read besides `tcontasr` (declared with the payment's tables):
// the customers' recurring contracts whose monthly billing a settlement advances.
#include <vector>

#include "platform/db/schema.h"

namespace receber {

std::vector<schema::Table> TabelasContaR();

}  // namespace receber
