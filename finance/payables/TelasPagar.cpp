#include "finance/payables/TelasPagar.h"

#include "finance/payables/FContaP.h"
#include "platform/ui/screens.h"

namespace pagar {

void registraTelasPagar(db::Connection& conn) {
  ui::registerScreen("TF_ContaP", [&conn](QWidget* p) { return new TF_ContaP(conn, p); });
}

}  // namespace pagar
