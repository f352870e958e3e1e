#pragma once
// The customer registry's tables: customers, their vehicles and optical prescriptions, and
// the FIPE make, model and year tables the vehicle entry reads.
#include <vector>

#include "platform/db/schema.h"

namespace clientes {

std::vector<schema::Table> TabelasCliente();

}  // namespace clientes
