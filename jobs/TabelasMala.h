#pragma once
// The log of the automatic and campaign e-mails, written by the jobs.
#include <vector>

#include "platform/db/schema.h"

namespace jobs {

std::vector<schema::Table> TabelasMala();

}  // namespace jobs
