#pragma once
// The ways into the system: the start-up login step and the repeated login that the
// main window offers. Each answers true when a user is logged in (PapelLogado > 0);
// false means the program has been told to end.
//
//   if (!acesso::LoginInicial(Dm_Base->ZConnection1, Dm_Base->LeitorBimetricoDigital,
//                             senhaFabrica, nullptr)) return;   // the program ends
#include <string>

class QWidget;

namespace db {
class Connection;
}

namespace acesso {

// Start-up: while the active "ADMIN" still has the installation's factory password, asks
// for a new ADMIN password (typed twice), stores its hash and logs in as ADMIN. Otherwise
// shows TF_LoginBio when the reader kind is "IDBio", or "DigitalPersona" with its reader
// service available, and TF_Login in every other case.
bool LoginInicial(db::Connection& conn, const std::string& leitor, const std::string& senhaFabrica,
                  QWidget* parent = nullptr);

// The main window's Esc: PapelLogado back to 0, then TF_LoginBio when the reader service
// is available, otherwise TF_Login.
bool NovoLogin(db::Connection& conn, const std::string& leitor, QWidget* parent = nullptr);

}  // namespace acesso
