#pragma once
// A serial port (POSIX termios): opened raw at a speed, written whole, read with a
// time-out. Port names are device paths ("/dev/ttyUSB0"); a Windows-style "COMn" maps to
// "/dev/ttySn-1".
#include <chrono>
#include <string>

namespace devices {

// How a serial device is driven: speed, frame, flow control and the sending in blocks.
// Parity: 0 none, 1 odd, 2 even, 3 mark, 4 space; stop bits: 0 one, 1 one and a half
// (two on POSIX), 2 two; handshake: 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 DTR/DSR (hardware
// flow here). Setting the handshake sets the flows, setting a flow sets the handshake.
struct ParametrosSerial {
  std::string Porta;
  int Baud = 9600, DataBits = 8, Parity = 0, StopBits = 0;
  int Handshake() const { return handshake_; }
  bool HardFlow() const { return hardFlow_; }
  bool SoftFlow() const { return softFlow_; }
  void SetHandshake(int h);
  void SetHardFlow(bool v);
  void SetSoftFlow(bool v);
  int SendBytesCount = 0, SendBytesInterval = 0;  // bytes a block (0: all at once), ms between blocks

  // "BAUD=9600 DATA=8 PARITY=N STOP=1 HANDSHAKE=0 HARDFLOW=0 SOFTFLOW=0 SENDBYTESCOUNT=0
  // SENDBYTESINTERVAL=0"; reading keeps the current value of a key that is missing or
  // unreadable.
  std::string ParamsString() const;
  void SetParamsString(const std::string& s);

 private:
  int handshake_ = 0;
  bool hardFlow_ = false, softFlow_ = false;
};

class PortaSerial {
 public:
  PortaSerial() = default;
  ~PortaSerial();
  PortaSerial(const PortaSerial&) = delete;
  PortaSerial& operator=(const PortaSerial&) = delete;

  // Throws std::runtime_error naming the port and the reason.
  void abre(const std::string& porta, int baud);
  // Opens Parametros.Porta with every one of Parametros' settings.
  void abre();
  ParametrosSerial Parametros;
  void fecha();
  bool aberta() const { return fd_ >= 0; }
  void escreve(const std::string& bytes);
  // What arrives until `fim` (or `ou`, when not empty) is seen in the text read so far,
  // or the time-out ends (then what arrived, possibly nothing).
  std::string leAte(const std::string& fim, std::chrono::milliseconds tempo, const std::string& ou = {});

  static std::string caminho(const std::string& porta);

 private:
  int fd_ = -1;
};

}  // namespace devices
