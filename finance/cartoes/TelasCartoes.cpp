/*
 * Ties the screen key "TF_CartaoR" to a factory that keeps a reference to conn, which must
 * therefore outlive the registration.
 */
#include "finance/cartoes/TelasCartoes.h"

#include "finance/cartoes/FCartaoR.h"
#include "platform/ui/screens.h"

namespace cartoes {

void registraTelasCartoes(db::Connection& conn) {
  ui::registerScreen("TF_CartaoR", [&conn](QWidget* p) { return new TF_CartaoR(conn, p); });
}

}  // namespace cartoes
