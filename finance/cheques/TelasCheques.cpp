/*
 * Ties each cheque screen's name to a factory that builds it on the one connection, which is
 * captured by reference and must outlive the registrations.
 */
#include "finance/cheques/TelasCheques.h"

#include "finance/cheques/FCheque.h"
#include "finance/cheques/FCheque1.h"
#include "platform/ui/screens.h"

namespace cheques {

void registraTelasCheques(db::Connection& conn) {
  ui::registerScreen("TF_Cheque", [&conn](QWidget* p) { return new TF_Cheque(conn, p); });
  ui::registerScreen("TF_Cheque1", [&conn](QWidget* p) { return new TF_Cheque1(conn, p); });
}

}  // namespace cheques
