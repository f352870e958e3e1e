#pragma once
// Registers the customer screens (TF_Cli, TF_ConCliente) for the main window and the
// other screens; `opcoes` reads the data module's values when a screen is created.
#include <functional>

#include "registry/customers/FCli.h"
#include "registry/customers/FConCliente.h"

namespace db {
class Connection;
}

namespace clientes {

void registraTelasCliente(db::Connection& conn, std::function<OpcoesCliente()> opcoes,
                          std::function<OpcoesConCliente()> opcoesConsulta);

}  // namespace clientes
