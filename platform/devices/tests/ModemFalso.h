#pragma once
// A GSM modem played on the other end of a pseudo-terminal, for the tests of every area.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// The modem side of a pseudo-terminal: each command (ended by CR, or by Ctrl-Z for a
// message text) is answered by `responde`; an empty answer is silence.
struct ModemFalso {
  int mestre = -1;
  std::string escravo;
  std::atomic<bool> parar{false};
  std::thread t;
  std::mutex mutex;
  std::vector<std::string> recebidos_;
  std::vector<std::string> recebidos() {
    std::lock_guard<std::mutex> g(mutex);
    return recebidos_;
  }
  std::function<std::string(const std::string&)> responde;

  ModemFalso() {
    mestre = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(mestre);
    ::unlockpt(mestre);
    escravo = ::ptsname(mestre);
    t = std::thread([this] {
      std::string buf;
      while (!parar) {
        pollfd p{mestre, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        char c[256];
        const ssize_t n = ::read(mestre, c, sizeof c);
        if (n <= 0) continue;
        buf.append(c, static_cast<std::size_t>(n));
        for (std::size_t fim; (fim = buf.find_first_of("\r\x1A")) != std::string::npos;) {
          const std::string cmd = buf.substr(0, fim);
          buf.erase(0, fim + 1);
          {
            std::lock_guard<std::mutex> g(mutex);
            recebidos_.push_back(cmd);
          }
          const std::string r = responde(cmd);
          if (!r.empty()) (void)!::write(mestre, r.data(), r.size());
        }
      }
    });
  }
  ~ModemFalso() {
    parar = true;
    t.join();
    ::close(mestre);
  }
};


// The answers of a modem that works, registered on the network as `creg`.
inline std::string RespostaModem(const std::string& cmd, const std::string& creg) {
  if (cmd == "AT" || cmd == "AT+CMGF=1") return "\r\nOK\r\n";
  if (cmd == "AT+CREG?") return "\r\n+CREG: 0," + creg + "\r\n\r\nOK\r\n";
  if (cmd.rfind("AT+CMGS=", 0) == 0) return "\r\n> ";
  return "\r\n+CMGS: 17\r\n\r\nOK\r\n";
}

}  // namespace testing_support
