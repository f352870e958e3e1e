/*
 * Opens, configures, writes and reads a serial line, and turns its settings into text and back.
 * The short form of opening sets raw mode and speed; the form without arguments builds on it and
 * then applies the frame and flow control held in Parametros. Writing also takes its block size
 * and pause from Parametros, whichever form opened the port. Reading returns whatever arrived, so
 * the caller has to check whether the awaited text is in it.
 */
#include "platform/devices/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace devices {
namespace {

speed_t velocidade(int baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: throw std::runtime_error("Velocidade da porta serial não suportada: " + std::to_string(baud));
  }
}

}  // namespace

void ParametrosSerial::SetHandshake(int h) {
  // Values outside 0 to 3 become 0, which also turns both flows off.
  handshake_ = h < 0 || h > 3 ? 0 : h;
  softFlow_ = handshake_ == 1;
  hardFlow_ = handshake_ == 2 || handshake_ == 3;
}

void ParametrosSerial::SetHardFlow(bool v) {
  hardFlow_ = v;
  // Hardware flow wins when both are on. Turning it on always yields 2, so a former 3 is not kept.
  handshake_ = hardFlow_ ? 2 : softFlow_ ? 1 : 0;
}

void ParametrosSerial::SetSoftFlow(bool v) {
  softFlow_ = v;
  handshake_ = hardFlow_ ? 2 : softFlow_ ? 1 : 0;
}

std::string ParametrosSerial::ParamsString() const {
  static const char paridades[] = "NOEMS";
  static const char* const paradas[] = {"1", "1,5", "2"};
  std::ostringstream o;
  // An out-of-range parity or stop value is written as "N" or "1", which also keeps the table
  // index within bounds.
  o << "BAUD=" << Baud << " DATA=" << DataBits << " PARITY=" << paridades[Parity >= 0 && Parity <= 4 ? Parity : 0]
    << " STOP=" << paradas[StopBits >= 0 && StopBits <= 2 ? StopBits : 0] << " HANDSHAKE=" << handshake_
    << " HARDFLOW=" << (hardFlow_ ? 1 : 0) << " SOFTFLOW=" << (softFlow_ ? 1 : 0) << " SENDBYTESCOUNT=" << SendBytesCount
    << " SENDBYTESINTERVAL=" << SendBytesInterval;
  return o.str();
}

void ParametrosSerial::SetParamsString(const std::string& s) {
  std::istringstream in(s);
  std::string par;
  while (in >> par) {
    const auto igual = par.find('=');
    if (igual == std::string::npos) continue;
    const std::string k = par.substr(0, igual), v = par.substr(igual + 1);
    // Stores a number only if the whole value was read: "9600" is taken, while "96x", an empty
    // value or an overflow leaves the target as it was.
    const auto inteiro = [&](int& alvo) {
      try {
        std::size_t fim = 0;
        const int n = std::stoi(v, &fim);
        if (fim == v.size()) alvo = n;
      } catch (const std::exception&) {
      }
    };
    // HARDFLOW and SOFTFLOW write the fields directly, because their setters would recompute the
    // handshake and turn a 3 just read into 2. ParamsString puts HANDSHAKE before them, so both
    // flows being on survives a round trip.
    if (k == "BAUD") inteiro(Baud);
    else if (k == "DATA") inteiro(DataBits);
    else if (k == "PARITY" && v.size() == 1 && std::string("NOEMS").find(v[0]) != std::string::npos)
      Parity = static_cast<int>(std::string("NOEMS").find(v[0]));
    else if (k == "STOP") StopBits = v == "2" ? 2 : v == "1,5" ? 1 : v == "1" ? 0 : StopBits;
    else if (k == "HANDSHAKE") {
      int h = handshake_;
      inteiro(h);
      SetHandshake(h);
    } else if (k == "HARDFLOW") hardFlow_ = v == "1";
    else if (k == "SOFTFLOW") softFlow_ = v == "1";
    else if (k == "SENDBYTESCOUNT") inteiro(SendBytesCount);
    else if (k == "SENDBYTESINTERVAL") inteiro(SendBytesInterval);
  }
}

PortaSerial::~PortaSerial() { fecha(); }

std::string PortaSerial::caminho(const std::string& porta) {
  if (porta.size() > 3 && (porta.rfind("COM", 0) == 0 || porta.rfind("com", 0) == 0)) {
    // "COM3" becomes "/dev/ttyS2". "COM0" or a name without digits gives 0 and is returned
    // unchanged.
    const int n = std::atoi(porta.c_str() + 3);
    if (n > 0) return "/dev/ttyS" + std::to_string(n - 1);
  }
  return porta;
}

void PortaSerial::abre(const std::string& porta, int baud) {
  fecha();
  // The speed is converted before opening, so an unsupported one throws with no new descriptor to
  // close. The previous port is already closed by then.
  const speed_t v = velocidade(baud);
  const std::string p = caminho(porta);
  // O_NONBLOCK keeps the open from waiting for a carrier signal and lets later reads and writes
  // return EAGAIN, which escreve and leAte handle.
  const int fd = ::open(p.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("Não foi possível abrir a porta " + porta + ": " + std::strerror(errno));
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
    // The reason is saved first because close may overwrite errno.
    const std::string e = std::strerror(errno);
    ::close(fd);
    throw std::runtime_error("A porta " + porta + " não é uma porta serial: " + e);
  }
  ::cfmakeraw(&t);
  t.c_cflag |= CLOCAL | CREAD;
  ::cfsetispeed(&t, v);
  ::cfsetospeed(&t, v);
  ::tcsetattr(fd, TCSANOW, &t);
  fd_ = fd;
}

void PortaSerial::abre() {
  const ParametrosSerial& p = Parametros;
  abre(p.Porta, p.Baud);
  termios t{};
  ::tcgetattr(fd_, &t);
  // The old frame bits are cleared first, since the size values share one mask and OR-ing over
  // them could mix two sizes.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  t.c_cflag |= p.DataBits == 5 ? CS5 : p.DataBits == 6 ? CS6 : p.DataBits == 7 ? CS7 : CS8;
  if (p.Parity != 0) t.c_cflag |= PARENB;
  // With CMSPAR set, PARODD selects mark and its absence space, so mark (3) needs both bits and
  // space (4) only CMSPAR.
  if (p.Parity == 1 || p.Parity == 3) t.c_cflag |= PARODD;
  if (p.Parity == 3 || p.Parity == 4) t.c_cflag |= CMSPAR;
  if (p.StopBits != 0) t.c_cflag |= CSTOPB;
  if (p.HardFlow()) t.c_cflag |= CRTSCTS;
  if (p.SoftFlow()) t.c_iflag |= IXON | IXOFF;
  ::tcsetattr(fd_, TCSANOW, &t);
}

void PortaSerial::fecha() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void PortaSerial::escreve(const std::string& bytes) {
  if (fd_ < 0) throw std::runtime_error("Porta serial fechada.");
  std::size_t feito = 0;
  const std::size_t bloco = Parametros.SendBytesCount > 0 ? static_cast<std::size_t>(Parametros.SendBytesCount) : bytes.size();
  while (feito < bytes.size()) {
    // Pauses before each block but the first: 10 bytes in blocks of 4 go out as 4, 4 and 2 with
    // two pauses.
    if (feito > 0 && bloco < bytes.size() && feito % bloco == 0 && Parametros.SendBytesInterval > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(Parametros.SendBytesInterval));
    // After a short write only the rest of the current block is asked for: with 3 of 4 bytes sent,
    // the next write is 1 byte, so block boundaries stay in place.
    const std::size_t quer = std::min(bytes.size() - feito, bloco - feito % bloco);
    const ssize_t n = ::write(fd_, bytes.data() + feito, quer);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 1000);
      continue;
    }
    if (n < 0) throw std::runtime_error(std::string("Falha ao escrever na porta serial: ") + std::strerror(errno));
    feito += static_cast<std::size_t>(n);
  }
}

std::string PortaSerial::leAte(const std::string& fim, std::chrono::milliseconds tempo, const std::string& ou) {
  if (fd_ < 0) throw std::runtime_error("Porta serial fechada.");
  std::string r;
  const auto limite = std::chrono::steady_clock::now() + tempo;
  // The search ends as soon as the text appears, so for "OK" the line break behind it may stay
  // unread and open the next answer.
  while (r.find(fim) == std::string::npos && (ou.empty() || r.find(ou) == std::string::npos)) {
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
    if (resta.count() <= 0) break;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(resta.count())) <= 0) break;
    char buf[256];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) r.append(buf, static_cast<std::size_t>(n));
    else if (n < 0 && errno != EAGAIN && errno != EINTR) break;
  }
  return r;
}

}  // namespace devices
