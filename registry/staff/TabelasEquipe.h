#pragma once
// The staff tables: salespeople (tvend), mechanics (tmec), buyers (tcomp) and employees
// (tfunc, with the work schedule), all of the same person layout, and the mechanics' work
// sequence (tmecsequencia).
#include <vector>

#include "platform/db/schema.h"

namespace equipe {

std::vector<schema::Table> TabelasEquipe();

}  // namespace equipe
