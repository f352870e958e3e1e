// The GSM modem driver against a modem played on the master side of a pseudo-terminal.
#include "platform/devices/gsm_modem.h"

#include <gtest/gtest.h>

#include "platform/devices/tests/modem_falso.h"

namespace {

using testing_support::ModemFalso;

// The port's path comes from the fake, so that must exist before the driver. Being declared first,
// it is also destroyed last.
TEST(GsmModem, ActivatesReadsTheNetworkAndSendsText) {
  ModemFalso falso;
  devices::GsmModem m;
  m.Porta = falso.escravo;
  m.TimeOut = std::chrono::milliseconds(2000);
  m.Ativar();
  EXPECT_TRUE(m.Ativo());
  const std::pair<char, devices::SincronismoRede> estados[] = {
      {'1', devices::SincronismoRede::Sincronizado}, {'5', devices::SincronismoRede::Sincronizado},
      {'2', devices::SincronismoRede::BuscandoRede}, {'0', devices::SincronismoRede::NaoSincronizado},
      {'3', devices::SincronismoRede::Erro}};
  for (const auto& [registro, esperado] : estados) {
    falso.registro = registro;
    EXPECT_EQ(m.Sincronismo(), esperado) << registro;
  }
  // The result is the message reference the modem reports: "+CMGS: 7" gives 7.
  EXPECT_EQ(m.EnviarSMS("+5511999998888", "Ola Ana, feliz aniversario"), 7);
  const auto r = falso.recebidos();
  const std::vector<std::string> esperado = {"AT", "ATE0", "AT+CMGF=1"};
  // Guards the slices below. The set-up commands are checked from the front and the message from
  // the back, since the registration queries lie between them.
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(r.begin(), r.begin() + 3), esperado);
  EXPECT_EQ(r[r.size() - 2], "AT+CMGS=\"+5511999998888\"");
  EXPECT_EQ(r.back(), "TEXTO Ola Ana, feliz aniversario");
  m.Desativar();
  EXPECT_FALSE(m.Ativo());
}

TEST(GsmModem, RefusalsSilenceAndInjectionAreFailures) {
  ModemFalso falso;
  devices::GsmModem m;
  m.Porta = falso.escravo;
  m.TimeOut = std::chrono::milliseconds(500);
  m.Ativar();
  EXPECT_THROW(m.EnviarSMS("+5511900000000", "x"), devices::GsmModemError);
  // The modem's own refusal stays readable after the exception.
  EXPECT_NE(m.UltimaResposta().find("+CMS ERROR: 38"), std::string::npos);
  // A number that would close the quote, a text that would end the message early.
  const auto antes = falso.recebidos().size();
  EXPECT_THROW(m.EnviarSMS("1\"\rAT+CMGD=1", "x"), devices::GsmModemError);
  // The literal is split because "\x1aAT" would take the A as a further hex digit.
  EXPECT_THROW(m.EnviarSMS("+5511999998888", "a\x1a" "AT"), devices::GsmModemError);
  // An unchanged count proves both were refused before a byte was written to the port.
  EXPECT_EQ(falso.recebidos().size(), antes);
  // From here commands get no reply, so the query can end only by the 500 ms limit.
  falso.mudo = true;
  EXPECT_THROW(m.Sincronismo(), devices::GsmModemError);
  devices::GsmModem ausente;
  ausente.Porta = "/dev/nao-existe-modem";
  EXPECT_THROW(ausente.Ativar(), devices::GsmModemError);
}

}  // namespace
