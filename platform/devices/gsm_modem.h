#pragma once
// A GSM modem on a serial line, driven by the standard AT commands in text mode: activate
// (the modem answers "AT" and takes text mode), read the network registration, send one
// text to a number, deactivate. Every command waits for the modem's final answer up to a
// time-out; an "ERROR" or no answer throws GsmModemError with the modem's last answer.
// The line is a serial device ("/dev/ttyUSB0") or, in tests, the slave side of a
// pseudo-terminal.
#include <chrono>
#include <stdexcept>
#include <string>

namespace devices {

class GsmModemError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// 0 error, 1 registered (synchronised), 2 not registered, 3 searching the network.
enum class SincronismoRede { Erro = 0, Sincronizado = 1, NaoSincronizado = 2, BuscandoRede = 3 };

class GsmModem {
 public:
  GsmModem() = default;
  ~GsmModem();
  GsmModem(const GsmModem&) = delete;
  GsmModem& operator=(const GsmModem&) = delete;

  std::string Porta;  // the serial device
  int Baud = 115200;
  std::chrono::milliseconds TimeOut{10000};

  bool Ativo() const { return fd_ >= 0; }
  void Ativar();
  void Desativar();
  SincronismoRede Sincronismo();
  // Sends `texto` to `numero`; answers the message reference the modem gives.
  int EnviarSMS(const std::string& numero, const std::string& texto);
  const std::string& UltimaResposta() const { return ultima_; }

 private:
  std::string comando(const std::string& linha, const std::string& esperado = "OK");
  std::string le(const std::string& esperado);
  void escreve(const std::string& dados);

  int fd_ = -1;
  std::string ultima_;
};

}  // namespace devices
