/*
 * Ties two screen names to factories that capture the connection by reference, so it must outlive
 * every use of them.
 */
#include "finance/compl/TelasCompl.h"

#include "finance/compl/FComplementar.h"
#include "platform/ui/screens.h"

namespace complementar {

void registraTelasCompl(db::Connection& conn) {
  ui::registerScreen("TF_Complementar", [&conn](QWidget* p) { return new TF_Complementar(conn, p); });
  ui::registerScreen("TF_ListCompl", [&conn](QWidget* p) { return new TF_ListCompl(conn, p); });
}

}  // namespace complementar
