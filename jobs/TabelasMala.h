#pragma once
// The logs of the automatic and campaign e-mails and SMS, written by the jobs.
#include <vector>

#include "platform/db/schema.h"

namespace jobs {

std::vector<schema::Table> TabelasMala();

}  // namespace jobs
