/*
 * Holds a blocking dialogue with a GSM modem: a command is written, then the answer is gathered
 * until it is complete, an error line arrives or the time-out passes. Ativar has to succeed first,
 * since it opens the line, silences the echo and selects text mode, and the other exchanges need
 * the descriptor it stores in fd_. Each way out of the reading loop leaves the raw answer in
 * ultima_, line breaks included. There is no lock here, so only one thread at a time may use an
 * object.
 */
#include "platform/devices/gsm_modem.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace devices {
namespace {

speed_t velocidade(int baud) {
  switch (baud) {
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: throw GsmModemError("Velocidade do modem não suportada: " + std::to_string(baud));
  }
}

// An empty string passes, which is why EnviarSMS tests for an empty number separately.
bool valido(const std::string& t, const char* proibidos) { return t.find_first_of(proibidos) == std::string::npos; }

}  // namespace

GsmModem::~GsmModem() {
  if (fd_ >= 0) ::close(fd_);
}

void GsmModem::Ativar() {
  if (fd_ >= 0) return;
  const int fd = ::open(Porta.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw GsmModemError("Não foi possível abrir a porta " + Porta + ": " + std::strerror(errno));
  termios t{};
  if (::tcgetattr(fd, &t) == 0) {
    ::cfmakeraw(&t);
    const speed_t v = velocidade(Baud);
    ::cfsetispeed(&t, v);
    ::cfsetospeed(&t, v);
    t.c_cflag |= CLOCAL | CREAD;
    ::tcsetattr(fd, TCSANOW, &t);
  }
  // comando refuses to run while fd_ is negative, so the descriptor is stored before the first
  // exchange. If one of the three commands fails, the handler closes it again and Ativo() is
  // false.
  fd_ = fd;
  try {
    comando("AT");
    comando("ATE0");
    comando("AT+CMGF=1");
  } catch (...) {
    Desativar();
    throw;
  }
}

void GsmModem::Desativar() {
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
}

SincronismoRede GsmModem::Sincronismo() {
  const std::string r = comando("AT+CREG?");
  const auto p = r.find("+CREG:");
  if (p == std::string::npos) return SincronismoRede::Erro;
  const auto virgula = r.find(',', p);
  // The state is the character after the comma: "+CREG: 0,5" gives '5'. Without a comma, or with
  // nothing after it, '?' leads to Erro.
  const char estado = virgula == std::string::npos || virgula + 1 >= r.size() ? '?' : r[virgula + 1];
  switch (estado) {
    case '1':
    case '5': return SincronismoRede::Sincronizado;  // home network or roaming
    case '2': return SincronismoRede::BuscandoRede;
    case '0': return SincronismoRede::NaoSincronizado;
    default: return SincronismoRede::Erro;
  }
}

int GsmModem::EnviarSMS(const std::string& numero, const std::string& texto) {
  // Neither may end the command early: no quote or line break in the number, no Ctrl-Z or
  // Esc in the text.
  if (numero.empty() || !valido(numero, "\"\r\n") || !valido(texto, "\x1a\x1b"))
    throw GsmModemError("Número ou texto inválido para o modem.");
  comando("AT+CMGS=\"" + numero + "\"", ">");
  // The text must end in Ctrl-Z alone, so it bypasses comando, which would append a carriage
  // return.
  escreve(texto + "\x1a");
  const std::string r = le("OK");
  const auto p = r.find("+CMGS:");
  if (p == std::string::npos) throw GsmModemError("O modem não confirmou o envio: " + r);
  return std::atoi(r.c_str() + p + 6);
}

std::string GsmModem::comando(const std::string& linha, const std::string& esperado) {
  if (fd_ < 0) throw GsmModemError("Modem não ativado.");
  escreve(linha + "\r");
  return le(esperado);
}

void GsmModem::escreve(const std::string& dados) {
  std::size_t feito = 0;
  while (feito < dados.size()) {
    const ssize_t n = ::write(fd_, dados.data() + feito, dados.size() - feito);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw GsmModemError("Falha ao escrever no modem.");
    feito += static_cast<std::size_t>(n);
  }
}

// Reads until `esperado` ends a line (or the prompt "> " for ">"), "ERROR" comes, or the
// time-out passes.
std::string GsmModem::le(const std::string& esperado) {
  std::string r;
  // The deadline is fixed once, so an answer that trickles in cannot extend the wait.
  const auto fim = std::chrono::steady_clock::now() + TimeOut;
  for (;;) {
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now());
    if (resta.count() <= 0) {
      ultima_ = r;
      throw GsmModemError("O modem não respondeu" + (r.empty() ? std::string(".") : ": " + r));
    }
    pollfd p{fd_, POLLIN, 0};
    const int k = ::poll(&p, 1, static_cast<int>(resta.count()));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) continue;
    char buf[256];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) continue;
    r.append(buf, static_cast<std::size_t>(n));
    // "OK" counts only as a complete line, so the same letters inside other text do not end the
    // wait. The prompt has no line break after it, hence the looser test for ">".
    if (esperado == ">" ? r.find('>') != std::string::npos : r.find("\r\n" + esperado + "\r\n") != std::string::npos ||
                                                                  r.rfind(esperado + "\r\n", 0) == 0) {
      ultima_ = r;
      return r;
    }
    // Waiting for the line break after "ERROR" keeps the reason, as in "+CMS ERROR: 38", in the
    // exception.
    if (r.find("ERROR") != std::string::npos && r.find("\r\n", r.find("ERROR")) != std::string::npos) {
      ultima_ = r;
      throw GsmModemError("O modem respondeu: " + r.substr(r.find_first_not_of("\r\n")));
    }
  }
}

}  // namespace devices
