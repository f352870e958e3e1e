#pragma once
// The fiscal settings rows the issuing reads besides tnfe and tnfce: the NFS-e row the
// configuration screen lists (tnfse) and the MDF-e row (tmdfe); and the correction letters
// of issued NF-e (tarquivofiscalcce).
#include <vector>

#include "platform/db/schema.h"

namespace configfiscal {

std::vector<schema::Table> TabelasConfigFiscal();

}  // namespace configfiscal
