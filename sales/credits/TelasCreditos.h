#pragma once
// The screens of the credits, warranty claims, vouchers, mix-ups and receipts, registered
// by class name for the menus that open them.
namespace db {
class Connection;
}

namespace creditos {

void registraTelasCreditos(db::Connection& conn);

}  // namespace creditos
