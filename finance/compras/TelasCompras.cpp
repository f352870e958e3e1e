#include "finance/compras/TelasCompras.h"

#include "finance/compras/FCompra.h"
#include "platform/ui/screens.h"

namespace compras {

void registraTelasCompras(db::Connection& conn) {
  ui::registerScreen("TF_Compra", [&conn](QWidget* p) { return new TF_Compra(conn, p); });
}

}  // namespace compras
