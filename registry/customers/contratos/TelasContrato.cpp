/*
 * Registers the factories that build the three screens by name.
 */
#include "registry/customers/contratos/TelasContrato.h"

#include "platform/ui/screens.h"
#include "registry/customers/contratos/FInteressado.h"
#include "registry/customers/contratos/FProspecto.h"

namespace contratos {

// The factories keep conn by reference, so it must outlive them; contexto is copied and called
// anew for each TF_Contrato opened.
void registraTelasContrato(db::Connection& conn, std::function<ContextoContrato()> contexto) {
  ui::registerScreen("TF_Interessado", [&conn](QWidget* p) { return new TF_Interessado(conn, p); });
  ui::registerScreen("TF_Prospecto", [&conn](QWidget* p) { return new TF_Prospecto(conn, p); });
  ui::registerScreen("TF_Contrato", [&conn, contexto](QWidget* p) { return new TF_Contrato(conn, contexto(), p); });
}

}  // namespace contratos
