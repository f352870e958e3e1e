#pragma once
// The log of complementary notes sent to the company's branches (tcomplcompartilhada).
#include <vector>

#include "platform/db/schema.h"

namespace complementar {

std::vector<schema::Table> TabelasCompl();

}  // namespace complementar
