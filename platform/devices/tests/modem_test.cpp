// The GSM modem over a pseudo-terminal whose other end plays the modem.
#include <gtest/gtest.h>

#include "platform/devices/modem.h"
#include "platform/devices/tests/ModemFalso.h"

using testing_support::ModemFalso;
using testing_support::RespostaModem;

// Here the test scripts the fake: the function in responde gets each command and returns the
// reply.
TEST(Modem, ActivatesReadsTheNetworkAndSendsAMessage) {
  ModemFalso f;
  std::string creg = "1";
  // The lambda holds creg by reference, so the loop below changes the registration answer by
  // assigning the string.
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
  // The last reply is kept whole but for its outer line ends; the 17 returned above is the number
  // in it.
  EXPECT_EQ(m.UltimaResposta(), "+CMGS: 17\r\n\r\nOK");
  const auto r = f.recebidos();
  ASSERT_GE(r.size(), 2u);
  // A send leaves two entries at the end of the log, the command with the quoted number and then
  // the text.
  EXPECT_EQ(r[r.size() - 2], "AT+CMGS=\"11999999999\"");
  EXPECT_EQ(r.back(), "Teste do modem");
  EXPECT_THROW(m.EnviarSMS("11\"; AT", "x"), std::runtime_error);
  m.Desativar();
  EXPECT_FALSE(m.Ativo());
}

// Walks through the ways to fail on one driver object, changing one setting at a time between
// activations.
TEST(Modem, RefusalsSilenceAndMissingPortsFail) {
  ModemFalso f;
  bool mudo = false;
  f.responde = [&](const std::string& c) -> std::string {
    if (mudo) return {};
    // Only the send command is refused. The others get the usual answers, so that Ativar()
    // succeeds and the error comes from EnviarSMS().
    if (c.rfind("AT+CMGS=", 0) == 0) return "\r\n+CMS ERROR: 500\r\n";
    return RespostaModem(c, "1");
  };
  devices::Modem m;
  m.Modelo = devices::ModeloModem::ZTE;
  m.Porta = f.escravo;
  // Bounds the wait in the silent case below, which lasts until this time runs out.
  m.TempoResposta = std::chrono::milliseconds(300);
  m.Ativar();
  try {
    m.EnviarSMS("11999999999", "x");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("+CMS ERROR: 500"), std::string::npos);
  }
  // The port is closed first so that the next Ativar() opens it and greets the modem afresh.
  m.Desativar();
  mudo = true;
  EXPECT_THROW(m.Ativar(), std::runtime_error);  // no answer to AT
  // A failed activation must not leave the modem marked as active.
  EXPECT_FALSE(m.Ativo());
  m.Porta = "/dev/nao-existe";
  EXPECT_THROW(m.Ativar(), std::runtime_error);
  m.Modelo = devices::ModeloModem::Nenhum;
  EXPECT_THROW(m.Ativar(), std::runtime_error);
  // COM ports count from 1 and ttyS devices from 0, so COM3 becomes ttyS2; a device path passes
  // through unchanged.
  EXPECT_EQ(devices::PortaSerial::caminho("COM3"), "/dev/ttyS2");
  EXPECT_EQ(devices::PortaSerial::caminho("/dev/ttyUSB0"), "/dev/ttyUSB0");
}

// No reply function is installed here, so the fake's built-in answers are used, steered by
// registro.
TEST(Modem, TheDefaultModemTakesEchoOffAndTextModeAndAnswersTheRegistration) {
  ModemFalso falso;
  devices::Modem m;
  m.Modelo = devices::ModeloModem::Generico;
  m.Porta = falso.escravo;
  m.TempoResposta = std::chrono::milliseconds(2000);
  m.Ativar();
  EXPECT_TRUE(m.Ativo());
  const std::pair<char, devices::Sincronismo> estados[] = {
      {'1', devices::Sincronismo::Sincronizado}, {'5', devices::Sincronismo::Sincronizado},
      {'2', devices::Sincronismo::Buscando},     {'0', devices::Sincronismo::NaoSincronizado},
      {'3', devices::Sincronismo::Erro}};
  for (const auto& [registro, esperado] : estados) {
    falso.registro = registro;
    EXPECT_EQ(m.LeSincronismo(), esperado) << registro;
  }
  EXPECT_EQ(m.EnviarSMS("+5511999998888", "Ola Ana, feliz aniversario"), 7);
  const auto r = falso.recebidos();
  const std::vector<std::string> esperado = {"AT", "ATE0", "AT+CMGF=1"};
  // Without this guard the slice and the index from the end could run outside a short log.
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(r.begin(), r.begin() + 3), esperado);
  EXPECT_EQ(r[r.size() - 2], "AT+CMGS=\"+5511999998888\"");
  // Comparing the whole list also shows that exactly one text was sent.
  EXPECT_EQ(falso.textos(), std::vector<std::string>{"Ola Ana, feliz aniversario"});
  m.Desativar();
  EXPECT_FALSE(m.Ativo());
}

// Order matters: the refusal needs a modem that answers, the count must be taken before the bad
// inputs, and silence comes last because it stays on.
TEST(Modem, RefusalsTextsThatWouldEndTheCommandAndSilenceFail) {
  ModemFalso falso;
  devices::Modem m;
  m.Modelo = devices::ModeloModem::Generico;
  m.Porta = falso.escravo;
  m.TempoResposta = std::chrono::milliseconds(500);
  m.Ativar();
  try {
    m.EnviarSMS("+5511900000000", "x");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    // A result of 0 from rfind means that the message starts with this phrase, so the error is the
    // modem's refusal and not a timeout.
    EXPECT_EQ(std::string(e.what()).rfind("O modem respondeu", 0), 0u) << e.what();
  }
  EXPECT_NE(m.UltimaResposta().find("+CMS ERROR: 38"), std::string::npos);
  // A number that would close the quote, a text that would end the message early: nothing
  // reaches the modem.
  const auto antes = falso.recebidos().size();
  // Ctrl-Z (0x1A) sends a message and ESC (0x1B) cancels it, so neither may occur inside a text.
  // An empty number is refused as well. The split literal keeps the A of "AT" out of the hex
  // escape.
  const std::pair<const char*, const char*> recusados[] = {
      {"1\"\rAT+CMGD=1", "x"}, {"11\"; AT", "x"}, {"", "x"}, {"+5511999998888", "a\x1a" "AT"}, {"+5511999998888", "a\x1b"}};
  for (const auto& [numero, texto] : recusados) EXPECT_THROW(m.EnviarSMS(numero, texto), std::runtime_error) << numero;
  EXPECT_EQ(falso.recebidos().size(), antes);
  falso.mudo = true;
  EXPECT_THROW(m.LeSincronismo(), std::runtime_error);
  // A fresh object, so the result owes nothing to the port that m still holds open.
  devices::Modem ausente;
  ausente.Modelo = devices::ModeloModem::Generico;
  ausente.Porta = "/dev/nao-existe-modem";
  EXPECT_THROW(ausente.Ativar(), std::runtime_error);
  EXPECT_FALSE(ausente.Ativo());
}
