#pragma once
// The issued cheques (`tchequese`). The received ones (`tcheques`) are declared with the
// payment tables, which write them.
#include <vector>

#include "platform/db/schema.h"

namespace cheques {
std::vector<schema::Table> TabelasCheques();
}
