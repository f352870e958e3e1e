#include "platform/devices/serial.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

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

PortaSerial::~PortaSerial() { fecha(); }

std::string PortaSerial::caminho(const std::string& porta) {
  if (porta.size() > 3 && (porta.rfind("COM", 0) == 0 || porta.rfind("com", 0) == 0)) {
    const int n = std::atoi(porta.c_str() + 3);
    if (n > 0) return "/dev/ttyS" + std::to_string(n - 1);
  }
  return porta;
}

void PortaSerial::abre(const std::string& porta, int baud) {
  fecha();
  const speed_t v = velocidade(baud);
  const std::string p = caminho(porta);
  const int fd = ::open(p.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw std::runtime_error("Não foi possível abrir a porta " + porta + ": " + std::strerror(errno));
  termios t{};
  if (::tcgetattr(fd, &t) != 0) {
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

void PortaSerial::fecha() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void PortaSerial::escreve(const std::string& bytes) {
  if (fd_ < 0) throw std::runtime_error("Porta serial fechada.");
  std::size_t feito = 0;
  while (feito < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + feito, bytes.size() - feito);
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
