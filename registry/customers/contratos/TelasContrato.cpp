#include "registry/customers/contratos/TelasContrato.h"

#include "platform/ui/screens.h"

namespace contratos {

void registraTelasContrato(db::Connection& conn, std::function<ContextoContrato()> contexto) {
  ui::registerScreen("TF_Contrato", [&conn, contexto](QWidget* p) { return new TF_Contrato(conn, contexto(), p); });
}

}  // namespace contratos
