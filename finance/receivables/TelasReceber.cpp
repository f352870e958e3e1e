/*
 * Registers the factory that builds the receivables screen; it keeps a reference to the
 * connection, which must outlive it.
 */
#include "finance/receivables/TelasReceber.h"

#include "finance/receivables/FContaR.h"
#include "platform/ui/screens.h"

namespace receber {

void registraTelasReceber(db::Connection& conn) {
  ui::registerScreen("TF_ContaR", [&conn](QWidget* p) { return new TF_ContaR(conn, p); });
}

}  // namespace receber
