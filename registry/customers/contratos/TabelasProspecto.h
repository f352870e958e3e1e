#pragma once
// The calling list of prospective client companies (`tprospecto`).
#include <vector>

#include "platform/db/schema.h"

namespace contratos {

std::vector<schema::Table> TabelasProspecto();

}  // namespace contratos
