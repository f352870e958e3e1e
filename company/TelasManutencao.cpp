/*
 * Registers the maintenance screens so that backup and restore get a context built at the moment
 * of opening, while repair works on the shared connection, which must outlive the registration.
 */
#include "company/TelasManutencao.h"

#include "company/FBackupFazer.h"
#include "company/FBackupRestaurar.h"
#include "company/FReparar.h"
#include "platform/ui/screens.h"

namespace acesso {

void registraTelasManutencao(db::Connection& conn, std::function<ContextoBackup()> contexto) {
  ui::registerScreen("TF_BackupFazer", [contexto](QWidget* p) { return new TF_BackupFazer(contexto(), p); });
  ui::registerScreen("TF_BackupRestaurar", [contexto](QWidget* p) { return new TF_BackupRestaurar(contexto(), p); });
  ui::registerScreen("TF_Reparar", [&conn](QWidget* p) { return new TF_Reparar(conn, p); });
}

}  // namespace acesso
