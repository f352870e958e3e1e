#pragma once
// The customers' keys a campaign receives ("12,7,30"), each checked to be an integer and
// bound on its own into "Controle IN (...)".
#include <string>

#include "platform/db/db.h"

namespace marketing {

// Fills `p` with one parameter per key and answers the markers (":pK0, :pK1"); "NULL" for
// an empty list. Throws std::invalid_argument for a key that is not an integer.
std::string MarcadoresChaves(const std::string& lista, db::Params& p);

}  // namespace marketing
