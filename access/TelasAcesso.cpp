/*
 * Gives the screen registry a factory for each access screen. The lambdas capture by reference, so
 * a screen gets the value `leitor` holds when it is opened, not the one at registration.
 */
#include "access/TelasAcesso.h"

#include "access/FLogin.h"
#include "access/FLoginBio.h"
#include "access/FPapel.h"
#include "access/FUsuario.h"
#include "platform/ui/screens.h"

namespace acesso {

void registerAccessScreens(db::Connection& conn, const std::string& leitor) {
  ui::registerScreen("TF_Usuario", [&conn, &leitor](QWidget* p) { return new TF_Usuario(conn, leitor, p); });
  ui::registerScreen("TF_Papel", [&conn](QWidget* p) { return new TF_Papel(conn, p); });
  ui::registerScreen("TF_Login", [&conn](QWidget* p) { return new TF_Login(conn, p); });
  ui::registerScreen("TF_LoginBio", [&conn, &leitor](QWidget* p) { return new TF_LoginBio(conn, leitor, p); });
}

}  // namespace acesso
