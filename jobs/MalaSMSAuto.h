#pragma once
// The automatic SMS to customers through the gateway: MalaSMSAniversariantesAuto (born on
// today's day and month), MalaSMSBoasVindasAuto (registered today) and
// MalaSMSManutencaoAgendadaAuto (sale items due for maintenance today). Every attempt is
// logged with the status of each number; a number already served today is not sent again,
// and a number that failed (or is invalid) keeps the customer from counting as served. A run
// switches its timer off while it works and on again, hourly, when it ends, also after a
// failure. With the GSM modem mechanism ("0") the jobs send through the one modem of the
// workstation (configured in `tmodem`), each customer logged by the job itself.
#include <functional>
#include <mutex>
#include <string>

#include "jobs/RelatoTarefa.h"
#include "platform/devices/modem.h"
#include "lib/EnviaSMS.h"
#include "platform/db/db.h"

namespace jobs {

struct AmbienteMalaSMS {
  db::ConnectParams conexao;
  lib::AmbienteSMS sms;  // its clock is the job's clock
  RelatoTarefa relato;
  devices::Modem* modem = nullptr;  // the workstation's modem; null: none
  std::mutex* modemUso = nullptr;      // held while a job uses it
  // The serial device of `tmodem.Porta` ("COM3" -> "/dev/ttyS2", "USB0" -> "/dev/ttyUSB0").
  std::function<std::string(const std::string& porta)> dispositivo;
  int esperaEntreClientesMs = 5000;    // the modem's pace
};

std::string DispositivoSerial(const std::string& porta);

void MalaSMSAniversariantesAuto(const AmbienteMalaSMS& a);
void MalaSMSBoasVindasAuto(const AmbienteMalaSMS& a);
// The customers with sale items due for maintenance today.
void MalaSMSManutencaoAgendadaAuto(const AmbienteMalaSMS& a);

}  // namespace jobs
