/*
 * Runs a small modem on its own thread so that a driver can be tested through a real terminal
 * path. Bytes read from the master side gather in a buffer, which is cut into commands at CR or,
 * after an AT+CMGS prompt, into a message at Ctrl-Z. Each piece is recorded under the mutex before
 * its reply is written, so a test that has seen the reply also finds the entry in recebidos().
 */
#pragma once
// A GSM modem played on the master side of a pseudo-terminal, for the tests: the driver
// opens `escravo` as its serial line.
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// Answers AT commands like a modem: OK to anything, +CREG with `registro`, "> " to
// AT+CMGS and "+CMGS: 7" after the text's Ctrl-Z; ERROR to numbers in `recusados`.
class ModemFalso {
 public:
  ModemFalso() {
    mestre_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(mestre_);
    ::unlockpt(mestre_);
    escravo = ::ptsname(mestre_);
    // Raw mode stops the terminal layer from echoing and from turning CR into LF, which would
    // leave roda() without its command end.
    termios t{};
    ::tcgetattr(mestre_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(mestre_, TCSANOW, &t);
    // Started last: the thread uses the descriptor and members declared after t_.
    t_ = std::thread([this] { roda(); });
  }
  ~ModemFalso() {
    // Flag, join, close, in this order: the thread still uses the descriptor until it sees the
    // flag, at the latest after one 20 ms poll when idle.
    fim_ = true;
    t_.join();
    ::close(mestre_);
  }
  std::vector<std::string> recebidos() {
    std::lock_guard<std::mutex> l(m_);
    return recebidos_;
  }
  std::string escravo;
  std::atomic<char> registro{'1'};
  // Withholds replies only; commands are still recorded.
  std::atomic<bool> mudo{false};
  std::string recusado = "+5511900000000";

 private:
  void responde(const std::string& s) {
    if (!mudo) (void)!::write(mestre_, s.data(), s.size());
  }
  void roda() {
    std::string buf;
    bool texto = false;
    while (!fim_) {
      pollfd p{mestre_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      char c[256];
      const ssize_t n = ::read(mestre_, c, sizeof c);
      if (n <= 0) continue;
      buf.append(c, static_cast<std::size_t>(n));
      // One read may bring half a command or several, so whole ones are taken out and the rest
      // waits for more bytes.
      for (;;) {
        if (texto) {
          const auto z = buf.find('\x1a');
          if (z == std::string::npos) break;
          {
            std::lock_guard<std::mutex> l(m_);
            recebidos_.push_back("TEXTO " + buf.substr(0, z));
          }
          buf.erase(0, z + 1);
          texto = false;
          responde("\r\n+CMGS: 7\r\n\r\nOK\r\n");
          continue;
        }
        const auto cr = buf.find('\r');
        if (cr == std::string::npos) break;
        const std::string linha = buf.substr(0, cr);
        buf.erase(0, cr + 1);
        {
          std::lock_guard<std::mutex> l(m_);
          recebidos_.push_back(linha);
        }
        if (linha == "AT+CREG?") {
          responde(std::string("\r\n+CREG: 0,") + registro.load() + "\r\n\r\nOK\r\n");
        } else if (linha.rfind("AT+CMGS=", 0) == 0) {
          if (linha.find(recusado) != std::string::npos)
            responde("\r\n+CMS ERROR: 38\r\n");
          else
            responde("\r\n> "), texto = true;
        } else {
          responde("\r\nOK\r\n");
        }
      }
    }
  }
  int mestre_ = -1;
  std::thread t_;
  std::atomic<bool> fim_{false};
  std::mutex m_;
  std::vector<std::string> recebidos_;
};

}  // namespace testing_support
