#pragma once
// The tables that belong to no single business area: settings, schema state,
// installation values, the number pool and key ranges, branches and their queues, the
// cloud queue, the workstation log, check-list texts, business type, signature account,
// SMTP account, digital certificate and SMS modem.
#include <vector>

#include "platform/db/schema.h"

namespace lib {

std::vector<schema::Table> coreTables();

}  // namespace lib
