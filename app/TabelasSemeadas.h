#pragma once
// Tables that the upgrade creates and seeds at its steps and that no area of this build
// declares yet: the origin texts of quotation links, the time-clock day classes,
// timetables and weekly schedules. An area that comes to own
// one declares it in its own list, registered after this one, and its shape replaces
// the one here.
#include <vector>

#include "platform/db/schema.h"

namespace app {

std::vector<schema::Table> TabelasSemeadas();

}  // namespace app
