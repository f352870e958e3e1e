#pragma once
// The automatic SMS to customers through the gateway: MalaSMSAniversariantesAuto (born on
// today's day and month) and MalaSMSBoasVindasAuto (registered today). Every attempt is
// logged by EnviaSMS; a customer already logged "Enviado" today is not sent again. A run
// switches its timer off while it works and on again, hourly, when it ends, also after a
// failure. The GSM modem mechanism ("0") sends nothing in this build.
#include "jobs/RelatoTarefa.h"
#include "lib/EnviaSMS.h"
#include "platform/db/db.h"

namespace jobs {

struct AmbienteMalaSMS {
  db::ConnectParams conexao;
  lib::AmbienteSMS sms;  // its clock is the job's clock
  RelatoTarefa relato;
};

void MalaSMSAniversariantesAuto(const AmbienteMalaSMS& a);
void MalaSMSBoasVindasAuto(const AmbienteMalaSMS& a);

}  // namespace jobs
