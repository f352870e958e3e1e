#pragma once
// The staff tables: salespeople (tvend), mechanics (tmec), buyers (tcomp) and employees
// (tfunc, with the work schedule), all of the same person layout, and the mechanics' work
// sequence (tmecsequencia).
#include <vector>

#include "platform/db/schema.h"

namespace equipe {

std::vector<schema::Table> TabelasEquipe();

// The columns every person registry's table begins with, in their order: the key, name,
// address, phones, documents, dates, gender, e-mails, site, municipality, notes, person
// kind, radio id and the edit lock. Each registry adds its own after them.
std::vector<schema::Column> ColunasPessoa();

}  // namespace equipe
