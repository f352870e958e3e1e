#pragma once
// A serial port (POSIX termios): opened raw at a speed, written whole, read with a
// time-out. Port names are device paths ("/dev/ttyUSB0"); a Windows-style "COMn" maps to
// "/dev/ttySn-1".
#include <chrono>
#include <string>

namespace devices {

class PortaSerial {
 public:
  PortaSerial() = default;
  ~PortaSerial();
  PortaSerial(const PortaSerial&) = delete;
  PortaSerial& operator=(const PortaSerial&) = delete;

  // Throws std::runtime_error naming the port and the reason.
  void abre(const std::string& porta, int baud);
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
