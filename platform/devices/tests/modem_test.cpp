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
#include "platform/devices/tests/ModemFalso.h"

using testing_support::ModemFalso;
using testing_support::RespostaModem;

TEST(Modem, ActivatesReadsTheNetworkAndSendsAMessage) {
  ModemFalso f;
  std::string creg = "1";
  f.responde = [&](const std::string& c) { return RespostaModem(c, creg); };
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
    return RespostaModem(c, "1");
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
