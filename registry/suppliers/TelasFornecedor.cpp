/*
 * Maps each screen's class name to a factory; the factories capture conn by reference, so the
 * connection must outlive the registrations.
 */
#include "registry/suppliers/TelasFornecedor.h"

#include "platform/ui/screens.h"
#include "registry/suppliers/FForn.h"
#include "registry/suppliers/FTransp.h"

namespace fornecedores {

void registraTelasFornecedor(db::Connection& conn) {
  ui::registerScreen("TF_Forn", [&conn](QWidget* p) { return new TF_Forn(conn, p); });
  ui::registerScreen("TF_Transp", [&conn](QWidget* p) { return new TF_Transp(conn, p); });
}

}  // namespace fornecedores
