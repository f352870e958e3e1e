#pragma once
// A GSM modem that sends SMS through AT commands on a serial port (text mode). One per
// process (`ModemSMS()`), shared by the screens and jobs that send SMS; its calls block,
// so callers run them off the user-interface thread. Every answer is awaited up to
// `TempoResposta`; a refusal ("ERROR") or no answer throws std::runtime_error.
//
//   auto& m = devices::ModemSMS();
//   m.Modelo = devices::ModeloModem::Generico; m.Porta = "/dev/ttyUSB0"; m.Baud = 115200;
//   m.Ativar();
//   if (m.Sincronismo() == devices::Sincronismo::Sincronizado) m.EnviarSMS("11999999999", "Ola");
#include <chrono>
#include <mutex>
#include <string>

#include "platform/devices/serial.h"

namespace devices {

enum class ModeloModem { Nenhum, Daruma, ZTE, Generico };
// The model names of the lists, in their order.
const char* NomeModeloModem(ModeloModem m);

enum class Sincronismo { Erro, Buscando, NaoSincronizado, Sincronizado };

class Modem {
 public:
  ModeloModem Modelo = ModeloModem::Nenhum;
  std::string Porta;
  int Baud = 115200;
  std::chrono::milliseconds TempoResposta{3000};

  bool Ativo() const;
  // Opens the port and checks that the modem answers ("AT", text mode "AT+CMGF=1");
  // throws std::runtime_error otherwise (the port stays closed).
  void Ativar();
  void Desativar();
  // The network registration ("AT+CREG?"): home or roaming is Sincronizado, searching
  // Buscando, not registered NaoSincronizado, denied or unknown Erro; throws when the
  // modem does not answer.
  Sincronismo LeSincronismo();
  // Sends one SMS; answers the message index the modem gives. Throws on refusal, and,
  // before anything is sent, for a number that is not digits (and "+") or a text with
  // Ctrl-Z or Esc, which would end the command early.
  int EnviarSMS(const std::string& numero, const std::string& texto);
  std::string UltimaResposta() const;

 private:
  std::string comando(const std::string& cmd, const std::string& fim = "OK");
  mutable std::mutex mutex_;
  PortaSerial porta_;
  std::string ultima_;
};

Modem& ModemSMS();

}  // namespace devices
