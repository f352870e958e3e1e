// The GSM modem over a pseudo-terminal whose other end plays the modem.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "platform/devices/modem.h"

namespace {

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

std::string padrao(const std::string& cmd, const std::string& creg) {
  if (cmd == "AT" || cmd == "AT+CMGF=1") return "\r\nOK\r\n";
  if (cmd == "AT+CREG?") return "\r\n+CREG: 0," + creg + "\r\n\r\nOK\r\n";
  if (cmd.rfind("AT+CMGS=", 0) == 0) return "\r\n> ";
  return "\r\n+CMGS: 17\r\n\r\nOK\r\n";
}

}  // namespace

TEST(Modem, ActivatesReadsTheNetworkAndSendsAMessage) {
  ModemFalso f;
  std::string creg = "1";
  f.responde = [&](const std::string& c) { return padrao(c, creg); };
  devices::Modem m;
  m.Modelo = devices::ModeloModem::Generico;
  m.Porta = f.escravo;
  m.Baud = 115200;
  m.Ativar();
  EXPECT_TRUE(m.Ativo());
  struct Caso {
    const char* creg;
    devices::Sincronismo s;
  } casos[] = {{"1", devices::Sincronismo::Sincronizado}, {"5", devices::Sincronismo::Sincronizado},
               {"2", devices::Sincronismo::Buscando},     {"0", devices::Sincronismo::NaoSincronizado},
               {"4", devices::Sincronismo::Erro}};
  for (const auto& k : casos) {
    creg = k.creg;
    EXPECT_EQ(m.LeSincronismo(), k.s) << k.creg;
  }
  EXPECT_EQ(m.EnviarSMS("11999999999", "Teste do modem"), 17);
  EXPECT_EQ(m.UltimaResposta(), "+CMGS: 17\r\n\r\nOK");
  const auto r = f.recebidos();
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r[r.size() - 2], "AT+CMGS=\"11999999999\"");
  EXPECT_EQ(r.back(), "Teste do modem");
  EXPECT_THROW(m.EnviarSMS("11\"; AT", "x"), std::runtime_error);
  m.Desativar();
  EXPECT_FALSE(m.Ativo());
}

TEST(Modem, RefusalsSilenceAndMissingPortsFail) {
  ModemFalso f;
  bool mudo = false;
  f.responde = [&](const std::string& c) -> std::string {
    if (mudo) return {};
    if (c.rfind("AT+CMGS=", 0) == 0) return "\r\n+CMS ERROR: 500\r\n";
    return padrao(c, "1");
  };
  devices::Modem m;
  m.Modelo = devices::ModeloModem::ZTE;
  m.Porta = f.escravo;
  m.TempoResposta = std::chrono::milliseconds(300);
  m.Ativar();
  try {
    m.EnviarSMS("11999999999", "x");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("+CMS ERROR: 500"), std::string::npos);
  }
  m.Desativar();
  mudo = true;
  EXPECT_THROW(m.Ativar(), std::runtime_error);  // no answer to AT
  EXPECT_FALSE(m.Ativo());
  m.Porta = "/dev/nao-existe";
  EXPECT_THROW(m.Ativar(), std::runtime_error);
  m.Modelo = devices::ModeloModem::Nenhum;
  EXPECT_THROW(m.Ativar(), std::runtime_error);
  EXPECT_EQ(devices::PortaSerial::caminho("COM3"), "/dev/ttyS2");
  EXPECT_EQ(devices::PortaSerial::caminho("/dev/ttyUSB0"), "/dev/ttyUSB0");
}
