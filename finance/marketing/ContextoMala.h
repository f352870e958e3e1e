#pragma once
// What the campaign screens take from the installation: the system's default mail account
// and the makers' data of the bodies, the logo's publication, the SMS gateway with the
// central copy, the hosts probed before gateway sending, the workstation's modem with the
// lock the SMS jobs hold while they use it, whether each SMS job's timer is armed, and the
// pauses of a run (settings a test shortens).
#include <functional>
#include <mutex>
#include <string>

#include "company/EmailEmpresa.h"
#include "jobs/RetornaHTML.h"
#include "lib/EnviaSMS.h"
#include "platform/devices/modem.h"
#include "platform/rtl/datetime.h"

namespace marketing {

struct ContextoMala {
  empresa::ContaPadrao contaPadrao;
  jobs::ContextoHTML html;
  net::TransferOptions opcoesEmail;
  // Publishes the company logo the bodies show; throws on failure (empty: not published).
  std::function<void()> publicaLogotipo;

  lib::AmbienteSMS sms;          // the gateway, the central copy and the clock
  std::string hostInternet;      // probed on port 80 before gateway sending
  std::string hostCentral;       // the central SMS database's host, probed on port 3306
  int portaInternet = 80, portaCentral = 3306;

  devices::Modem* modem = nullptr;  // the workstation's modem; null: none
  std::mutex* modemUso = nullptr;   // held by whoever uses the modem
  // The serial device of `tmodem.Porta` ("COM3" -> "/dev/ttyS2").
  std::function<std::string(const std::string& porta)> dispositivo;
  // Whether the timer of that name is armed; an SMS job whose setting is "SIM" and whose
  // timer is not armed is running. Empty: no job runs.
  std::function<bool(const std::string& timer)> timerArmado;

  int pausaModemMs = 5000;  // before each recipient on the modem, and between attempts
  int pausaErroMs = 2000;   // a failed number shown on the wait screen
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
};

}  // namespace marketing
