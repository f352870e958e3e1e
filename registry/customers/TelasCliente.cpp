/*
 * Registers one factory per screen; the factories hold `conn` by reference, so it must outlive
 * them, but own copies of the option functions.
 */
#include "registry/customers/TelasCliente.h"

#include "platform/ui/screens.h"

namespace clientes {

void registraTelasCliente(db::Connection& conn, std::function<OpcoesCliente()> opcoes,
                          std::function<OpcoesConCliente()> opcoesConsulta) {
  ui::registerScreen("TF_Cli", [&conn, opcoes](QWidget* p) { return new TF_Cli(conn, opcoes(), p); });
  ui::registerScreen("TF_ConCliente",
                     [&conn, opcoesConsulta](QWidget* p) { return new TF_ConCliente(conn, opcoesConsulta(), p); });
}

}  // namespace clientes
