#pragma once
// The tables of the quote area beside the documents: the service orders and the counter
// and phone quotations (with their link to the central telemarketing copy), the central
// database's connection and its operators.
#include <vector>

#include "platform/db/schema.h"

namespace vendas {

std::vector<schema::Table> TabelasOrcamento();

}  // namespace vendas
