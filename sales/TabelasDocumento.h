#pragma once
// The tables the document core writes or reads beside the sale tables: the customer order
// references of a document's items, the sales regions by postal code, and the stock rules
// a sale applies (purchase price rules with their split, scrap rules, tyre sizes per
// vehicle model) until their own registry declares them.
#include <vector>

#include "platform/db/schema.h"

namespace vendas {

std::vector<schema::Table> TabelasDocumento();

}  // namespace vendas
