/*
 * Stores factories that build a form only when called, capturing `conn` by reference, and passes
 * the same connection to InstalaListagens at registration.
 */
#include "app/TelasConfiguracao.h"

#include "app/FRConfiguracao.h"

#include "app/FConfiguracao.h"
#include "app/FGeral.h"
#include "platform/ui/screens.h"

namespace app {

void registerConfigScreens(db::Connection& conn) {
  ui::registerScreen("TF_Configuracao", [&conn](QWidget* parent) { return new TF_Configuracao(conn, parent); });
  ui::registerScreen("TF_Geral", [&conn](QWidget* parent) { return new TF_Geral(conn, parent); });
  InstalaListagens(conn);
}

}  // namespace app
