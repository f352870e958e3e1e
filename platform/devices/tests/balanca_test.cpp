// The Filizola scale played on the master side of a pseudo-terminal by a test thread: a
// steady weight, an unstable, a negative and an overloaded one, and silence.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "platform/devices/balanca.h"

namespace {

// Answers each ENQ with STX + `resposta` + ETX (nothing while `resposta` is empty) and
// counts the ENQs.
class BalancaFalsa {
 public:
  // The thread starts last, once the descriptor and the line settings it relies on are ready.
  BalancaFalsa() {
    mestre_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(mestre_);
    ::unlockpt(mestre_);
    // ptsname returns a buffer that a later call may overwrite, so the name is copied.
    escravo = ::ptsname(mestre_);
    termios t{};
    ::tcgetattr(mestre_, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(mestre_, TCSANOW, &t);
    t_ = std::thread([this] {
      while (!fim_) {
        pollfd p{mestre_, POLLIN, 0};
        // The short wait lets the thread notice fim_ about every 20 ms, even when nothing is sent.
        if (::poll(&p, 1, 20) <= 0) continue;
        char c[64];
        const ssize_t n = ::read(mestre_, c, sizeof c);
        for (ssize_t i = 0; i < n; ++i) {
          if (c[i] != '\x05') continue;
          // Counted before the answer goes out, so the count is up to date once the driver has its
          // weight, and silent requests count too.
          ++pedidos;
          std::string r;
          {
            // Copied under the lock so that the write happens outside it.
            std::lock_guard<std::mutex> l(m_);
            r = resposta;
          }
          if (!r.empty()) {
            const std::string quadro = "\x02" + r + "\x03";
            (void)!::write(mestre_, quadro.data(), quadro.size());
          }
        }
      }
    });
  }
  ~BalancaFalsa() {
    // The thread must have ended before the descriptor it polls is closed.
    fim_ = true;
    t_.join();
    ::close(mestre_);
  }
  void responde(const std::string& r) {
    std::lock_guard<std::mutex> l(m_);
    resposta = r;
  }
  std::string escravo;
  std::atomic<int> pedidos{0};

 private:
  std::mutex m_;
  std::string resposta;
  int mestre_ = -1;
  std::atomic<bool> fim_{false};
  std::thread t_;
};

// The five digits are thousandths, so "01250" reads as 1,250. The same five-character field
// carries the scale's refusals, each with its own message.
TEST(BalancaFilizola, PesoEstavelERecusasDaBalanca) {
  BalancaFalsa b;
  struct Caso {
    const char* resposta;
    const char* peso;  // empty: refused with `erro`
    const char* erro;
  } casos[] = {{"01250", "1,250", ""},
               {"00005", "0,005", ""},
               {"99999", "99,999", ""},
               {"IIIII", "", "Peso instável na balança, aguarde estabilizar e tente novamente."},
               {"NNNNN", "", "Peso negativo na balança."},
               {"SSSSS", "", "Sobrecarga na balança."},
               {"12A45", "", "Resposta da balança inválida."}};
  for (const auto& k : casos) {
    b.responde(k.resposta);
    if (*k.peso) {
      EXPECT_EQ(devices::LePesoFilizola(b.escravo, 9600, 2000).edit(3), k.peso) << k.resposta;
      continue;
    }
    try {
      devices::LePesoFilizola(b.escravo, 9600, 2000);
      // Reached only if the call returned a weight where a refusal was expected.
      ADD_FAILURE() << k.resposta;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), k.erro) << k.resposta;
    }
  }
  // Seven cases and seven requests: the driver asks once per reading and does not retry after a
  // refusal.
  EXPECT_EQ(b.pedidos.load(), 7);
}

// Nothing is set with responde, so the fake scale counts the request but stays silent.
TEST(BalancaFilizola, SilencioEPortaInexistente) {
  BalancaFalsa b;
  try {
    devices::LePesoFilizola(b.escravo, 9600, 300);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "A balança não respondeu em 300 ms.");
  }
  EXPECT_EQ(b.pedidos.load(), 1);
  // A missing device and an empty port name must both throw instead of returning a weight.
  EXPECT_THROW(devices::LePesoFilizola("/dev/nao-existe-balanca", 9600, 300), std::runtime_error);
  EXPECT_THROW(devices::LePesoFilizola("", 9600, 300), std::runtime_error);
}

}  // namespace
