#pragma once
// The purchasing screens, registered by class name for the main window's menus.
namespace db {
class Connection;
}

namespace compras {

void registraTelasCompras(db::Connection& conn);

}  // namespace compras
