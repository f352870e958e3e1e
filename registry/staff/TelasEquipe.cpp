/*
 * Ties the name of each staff screen to a function that builds it on the connection, so a screen
 * can be asked for by name with just a parent widget.
 */
#include "registry/staff/TelasEquipe.h"

#include "platform/ui/screens.h"
#include "registry/staff/FComp.h"
#include "registry/staff/FConMecanico.h"
#include "registry/staff/FConVendedor.h"
#include "registry/staff/FFunc.h"
#include "registry/staff/FMec.h"
#include "registry/staff/FMecSequencia.h"
#include "registry/staff/FVend.h"

namespace equipe {

// Each lambda keeps `conn` by reference, so the connection must outlive the registrations and not
// just this call.
void registraTelasEquipe(db::Connection& conn) {
  ui::registerScreen("TF_Vend", [&conn](QWidget* p) { return new TF_Vend(conn, p); });
  ui::registerScreen("TF_Mec", [&conn](QWidget* p) { return new TF_Mec(conn, p); });
  ui::registerScreen("TF_Comp", [&conn](QWidget* p) { return new TF_Comp(conn, p); });
  ui::registerScreen("TF_Func", [&conn](QWidget* p) { return new TF_Func(conn, p); });
  ui::registerScreen("TF_MecSequencia", [&conn](QWidget* p) { return new TF_MecSequencia(conn, p); });
  ui::registerScreen("TF_ConMecanico", [&conn](QWidget* p) { return new TF_ConMecanico(conn, p); });
  ui::registerScreen("TF_ConVendedor", [&conn](QWidget* p) { return new TF_ConVendedor(conn, p); });
}

}  // namespace equipe
