#pragma once
// A GSM modem played on the master side of a pseudo-terminal, for the tests of every area:
// the driver opens `escravo` as its serial line.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// Each command (ended by CR) and each message text (ended by Ctrl-Z) is recorded and
// answered by `responde` when set (an empty answer is silence); otherwise like a working
// modem: OK to anything, +CREG with `registro`, "> " to AT+CMGS and "+CMGS: 7" after the
// text, "+CMS ERROR: 38" to a number containing `recusado`, nothing at all when `mudo`.
class ModemFalso {
 public:
  ModemFalso() {
    mestre_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(mestre_);
    ::unlockpt(mestre_);
    escravo = ::ptsname(mestre_);
    termios t{};
    ::tcgetattr(mestre_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(mestre_, TCSANOW, &t);
    t_ = std::thread([this] { roda(); });
  }
  ~ModemFalso() {
    fim_ = true;
    t_.join();
    ::close(mestre_);
  }
  // The commands and texts, in the order they came.
  std::vector<std::string> recebidos() {
    std::lock_guard<std::mutex> l(m_);
    return recebidos_;
  }
  // The message texts only.
  std::vector<std::string> textos() {
    std::lock_guard<std::mutex> l(m_);
    return textos_;
  }

  std::string escravo;
  std::function<std::string(const std::string&)> responde;
  std::atomic<char> registro{'1'};
  std::atomic<bool> mudo{false};
  std::string recusado = "+5511900000000";

 private:
  std::string padrao(const std::string& cmd, bool texto) const {
    if (texto) return "\r\n+CMGS: 7\r\n\r\nOK\r\n";
    if (cmd == "AT+CREG?") return std::string("\r\n+CREG: 0,") + registro.load() + "\r\n\r\nOK\r\n";
    if (cmd.rfind("AT+CMGS=", 0) == 0)
      return cmd.find(recusado) != std::string::npos ? "\r\n+CMS ERROR: 38\r\n" : "\r\n> ";
    return "\r\nOK\r\n";
  }
  void roda() {
    std::string buf;
    while (!fim_) {
      pollfd p{mestre_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char c[256];
      const ssize_t n = ::read(mestre_, c, sizeof c);
      if (n <= 0) continue;
      buf.append(c, static_cast<std::size_t>(n));
      for (std::size_t fim; (fim = buf.find_first_of("\r\x1a")) != std::string::npos;) {
        const bool texto = buf[fim] == '\x1a';
        const std::string cmd = buf.substr(0, fim);
        buf.erase(0, fim + 1);
        {
          std::lock_guard<std::mutex> l(m_);
          recebidos_.push_back(cmd);
          if (texto) textos_.push_back(cmd);
        }
        const std::string r = responde ? responde(cmd) : padrao(cmd, texto);
        if (!mudo && !r.empty()) (void)!::write(mestre_, r.data(), r.size());
      }
    }
  }
  int mestre_ = -1;
  std::thread t_;
  std::atomic<bool> fim_{false};
  std::mutex m_;
  std::vector<std::string> recebidos_, textos_;
};

// The answers of a modem that works, registered on the network as `creg`.
inline std::string RespostaModem(const std::string& cmd, const std::string& creg) {
  if (cmd == "AT" || cmd == "ATE0" || cmd == "AT+CMGF=1") return "\r\nOK\r\n";
  if (cmd == "AT+CREG?") return "\r\n+CREG: 0," + creg + "\r\n\r\nOK\r\n";
  if (cmd.rfind("AT+CMGS=", 0) == 0) return "\r\n> ";
  return "\r\n+CMGS: 17\r\n\r\nOK\r\n";
}

}  // namespace testing_support
