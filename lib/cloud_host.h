#pragma once
// The address to reach a branch's database server: the configured host when it answers,
// otherwise the external address that the maker's installations registry keeps for the
// branch's installation code.
#include <string>

#include "platform/db/db.h"

namespace lib {

// The maker's central database (installations registry), as the start-up set it from
// the installation's settings (an empty host: no central server configured).
db::ConnectParams ParametrosNuvem();
void DefineParametrosNuvem(const db::ConnectParams& p);

// The host to connect to for one branch, or empty text when none answers. `hostEsp` is
// the (decoded) installation code. Boxes are shown only when `exibeMsg` is "SIM", except
// for an unexpected failure (a port that is not a number, a failed query), which is
// always reported.
std::string RetornaHostNuvem(const std::string& host, const std::string& hostEsp,
                             const std::string& porta, const std::string& exibeMsg,
                             const db::ConnectParams& nuvem = ParametrosNuvem());

}  // namespace lib
