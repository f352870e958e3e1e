#pragma once
// The fiscal tables a sale's documents write: the archive of issued documents
// (tarquivofiscal), the NF-e and NFC-e settings rows with their last numbers (tnfe,
// tnfce), the accountant allowed to download the XML (tcontador) and the numbers
// reserved for a sale while its note is on its way (tnotareservada).
#include <vector>

#include "platform/db/schema.h"

namespace vendas::fiscal {

std::vector<schema::Table> TabelasFiscais();

}  // namespace vendas::fiscal
