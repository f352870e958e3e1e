#pragma once
// The fiscal settings and NF-e event screens, registered by class name for the main
// window's menus and the sale and note screens.
#include <functional>

namespace db {
class Connection;
}

namespace configfiscal {

struct ContextoDFe;
// `contextoDFe` gives the export screen the installation's mail and cloud accounts.
void registraTelasConfigFiscal(db::Connection& conn, std::function<ContextoDFe()> contextoDFe);

}  // namespace configfiscal
