#pragma once
// The tables of a sale's service invoices: the asynchronous batches the municipality
// accepted and has not answered yet (tnfseprotocolo) and the RPS and batch numbers drawn
// for a sale while its service invoice is on its way (tnfsereservada).
#include <vector>

#include "platform/db/schema.h"

namespace vendas::fiscal {

std::vector<schema::Table> TabelasNFSe();

}  // namespace vendas::fiscal
