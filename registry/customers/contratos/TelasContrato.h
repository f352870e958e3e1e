#pragma once
// The contract and prospect screens registered by class name for the main window's menus.
#include <functional>

#include "registry/customers/contratos/FContrato.h"

namespace contratos {

void registraTelasContrato(db::Connection& conn, std::function<ContextoContrato()> contexto);

}  // namespace contratos
