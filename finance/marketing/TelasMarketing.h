#pragma once
// The campaign screens, registered by class name for the customer registry.
namespace db {
class Connection;
}

namespace marketing {

void registraTelasMarketing(db::Connection& conn);

}  // namespace marketing
