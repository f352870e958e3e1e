#pragma once
// The fiscal settings and NF-e event screens, registered by class name for the main
// window's menus and the sale and note screens.
namespace db {
class Connection;
}

namespace configfiscal {

void registraTelasConfigFiscal(db::Connection& conn);

}  // namespace configfiscal
