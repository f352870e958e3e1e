/*
 * Ties the screen names to functions that build the screens, so that a screen can be opened by its
 * name without the opener including its class.
 */
#include "sales/credits/TelasCreditos.h"

#include "platform/ui/screens.h"
#include "sales/credits/FCreditoR.h"
#include "sales/credits/FCreditoRUtilizar.h"
#include "sales/credits/FInversao.h"
#include "sales/credits/FInversaoEspecial.h"
#include "sales/credits/FRecibo.h"
#include "sales/credits/FValeR.h"

namespace creditos {

// Registering creates no screen; each one is built when its function is called, with the parent
// given then. The functions keep a reference to `conn`, which therefore has to outlive their last
// use.
void registraTelasCreditos(db::Connection& conn) {
  ui::registerScreen("TF_CreditoR", [&conn](QWidget* p) { return new TF_CreditoR(conn, p); });
  ui::registerScreen("TF_GarantiaR", [&conn](QWidget* p) { return new TF_GarantiaR(conn, p); });
  ui::registerScreen("TF_ValeR", [&conn](QWidget* p) { return new TF_ValeR(conn, p); });
  ui::registerScreen("TF_Recibo", [&conn](QWidget* p) { return new TF_Recibo(conn, p); });
  ui::registerScreen("TF_CreditoRUtilizar", [&conn](QWidget* p) { return new TF_CreditoRUtilizar(conn, p); });
  ui::registerScreen("TF_Inversao", [&conn](QWidget* p) { return new TF_Inversao(conn, p); });
  ui::registerScreen("TF_InversaoEspecial", [&conn](QWidget* p) { return new TF_InversaoEspecial(conn, p); });
}

}  // namespace creditos
