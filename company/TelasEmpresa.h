#pragma once
// Registers the company area's screens with the screen registry.
namespace db {
class Connection;
}

namespace empresa {

void registerEmpresaScreens(db::Connection& conn);

}  // namespace empresa
