#pragma once
// The complementary note screens, registered by class name for the main window's menus.
namespace db {
class Connection;
}

namespace complementar {

void registraTelasCompl(db::Connection& conn);

}  // namespace complementar
