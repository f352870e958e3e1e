#pragma once
// The quote and sale screens, registered by class name for the main window's menus.
namespace db {
class Connection;
}

namespace vendas {

void registraTelasVendas(db::Connection& conn);

}  // namespace vendas
