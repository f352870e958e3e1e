#pragma once
// The tables the document core writes or reads beside the sale tables: the customer order
// references of a document's items and the sales regions by postal code. The stock rules a
// sale applies (purchase price rules, scrap rules, tyre sizes) are the stock registry's.
#include <vector>

#include "platform/db/schema.h"

namespace vendas {

std::vector<schema::Table> TabelasDocumento();

}  // namespace vendas
