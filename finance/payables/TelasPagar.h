#pragma once
// The payables screens, registered by class name for the main window's menus.
namespace db {
class Connection;
}

namespace pagar {

void registraTelasPagar(db::Connection& conn);

}  // namespace pagar
