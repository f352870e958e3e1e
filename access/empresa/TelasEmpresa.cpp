/*
 * Registers a factory that builds the company screen; the connection, captured by reference, must
 * outlive it.
 */
#include "access/empresa/TelasEmpresa.h"

#include "access/empresa/FDadosEmpresa.h"
#include "platform/ui/screens.h"

namespace empresa {

void registerEmpresaScreens(db::Connection& conn) {
  ui::registerScreen("TF_DadosEmpresa", [&conn](QWidget* p) { return new TF_DadosEmpresa(conn, p); });
}

}  // namespace empresa
