#pragma once
// The tables of the time clock that this area owns: the closed days
// (tpontofechamentojornada, one per employee and date), their medical certificates
// (tpontoatestado), the monthly time-sheet mirrors (tpontoespelho, one per employee and
// month), the installation's account at the e-signature service (tsign) and the log of
// every change made by hand to a mark or a closed day (tpontohistorico). The marks
// themselves and the fixed classifications, timetables and schedules are seeded by the
// upgrade (app/TabelasSemeadas.cpp).
#include <vector>

#include "platform/db/schema.h"

namespace ponto {

std::vector<schema::Table> TabelasPonto();

}  // namespace ponto
