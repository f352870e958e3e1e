// The charge re-send: the PDF mailed through the account the company chose ("N" its own
// account) to the customer's addresses, received by a loopback SMTP server with the
// attachment byte for byte, the digitable line by SMS through a loopback HTTPS gateway,
// and each failure reported as a failure.
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_OPENSSL_SUPPORT
#endif
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "BaseBoleto.h"
#include "boleto/RUDaBoleto.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "finance/boletos/ReenvioCobranca.h"
#include "platform/net/tests/smtp_test_server.h"

namespace {

namespace fs = std::filesystem;

std::string le(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The SMS gateway over HTTPS: records each message's number and text.
class GatewayTeste {
 public:
  GatewayTeste() : s_(certs_.servidorCert.c_str(), certs_.servidorChave.c_str()) {
    s_.Post("/sms", [this](const httplib::Request& q, httplib::Response& r) {
      const auto j = nlohmann::json::parse(q.body);
      std::lock_guard<std::mutex> g(m_);
      pedidos.push_back(std::string(j["to"]) + "|" + std::string(j["contents"][0]["text"]));
      nlohmann::json a = {{"id", "m1"}, {"from", ""}, {"to", j["to"]}, {"direction", "OUT"}, {"contents", j["contents"]}};
      r.set_content(a.dump(), "application/json");
    });
    porta_ = s_.bind_to_any_port("127.0.0.1");
    t_ = std::thread([this] { s_.listen_after_bind(); });
    while (!s_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~GatewayTeste() {
    s_.stop();
    t_.join();
  }
  std::string url() const { return "https://127.0.0.1:" + std::to_string(porta_) + "/sms"; }
  const std::string& ca() const { return certs_.ca; }
  std::vector<std::string> pedidos;

 private:
  fiscal_teste::CertificadosTeste certs_;
  httplib::SSLServer s_;
  int porta_ = 0;
  std::thread t_;
  std::mutex m_;
};

class Reenvio : public BaseBoleto {
 protected:
  void SetUp() override {
    BaseBoleto::SetUp();
    cb_ = convenio("0000001", "0000001", "0009999");
    r_ = receber(cb_, "000001", "150,00");
    auto a = ambiente();
    boletos::EmiteBoleto(*a, r_);
    c().execute("UPDATE tcli SET Email2 = 'financeiro@exemplo.com.br', Celular = '41999998888' WHERE Controle = :pC",
                {{"pC", cli_}});
    c().execute("UPDATE tempresa SET Email = 'contato@autopecas.com.br'");
    // The system's default account on the loopback server; the company's own account
    // points to a closed port ("1"; its column holds three digits), so which account a
    // mail took shows in whether it arrived.
    c().execute("DELETE FROM tconfigemail");
    c().execute("INSERT INTO tconfigemail (Padrao, Usuario, Host, Senha, Porta, Usar) VALUES ('S', "
                "'boletos@autopecas.com.br', '127.0.0.1', 'senha-smtp', '1', 'NAO')");
    r.contaPadrao.smtp.host = "127.0.0.1";
    r.contaPadrao.smtp.port = smtp_.port();
    r.contaPadrao.smtp.security = net::SmtpSecurity::None;
    r.contaPadrao.smtp.user = "padrao@vorlen.com.br";
    r.contaPadrao.smtp.password = "senha-smtp";
    r.contaPadrao.MailUsuario = "padrao@vorlen.com.br";
    r.mecanismoSMS = "1";
    r.sms.gateway = {gateway_.url(), "token-sms", {}};
    r.sms.gateway.opcoes.caBundle = gateway_.ca();
    r.suporte = "https://suporte.exemplo";
    s_.clear();
    s_.queueAnswer(ui::Answer::Yes);
  }
  testing_support::SmtpTestServer smtp_{"padrao@vorlen.com.br", "senha-smtp"};
  GatewayTeste gateway_;
  boletos::AmbienteReenvio r;
  std::int64_t cb_ = 0, r_ = 0;
};

TEST_F(Reenvio, MailGoesThroughTheDefaultAccountWithThePdfAndTheSmsCarriesTheDigitableLine) {
  r.sms.gateway.opcoes.caBundle = gateway_.ca();
  auto a = ambiente();
  const auto out = boletos::ReenviaCobranca(*a, r, r_);
  EXPECT_TRUE(out.pdf && out.email && out.sms) << out.erroEmail << " | " << out.erroSMS << " | " << s_.lastText();
  EXPECT_EQ(fs::path(out.arquivo), pasta_ / "Boleto" / "Boleto Auto Peças Silva Ltd 0000001.pdf");
  const auto mails = smtp_.mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].from, "<padrao@vorlen.com.br>");
  EXPECT_EQ(mails[0].to, (std::vector<std::string>{"<cliente@exemplo.com.br>", "<financeiro@exemplo.com.br>"}));
  const std::string& d = mails[0].data;
  EXPECT_NE(d.find("Subject: Boleto vencimento em 01/04/2026"), std::string::npos) << d.substr(0, 600);
  EXPECT_NE(d.find("Cc: financeiro@exemplo.com.br"), std::string::npos);
  EXPECT_NE(d.find("Reply-To: contato@autopecas.com.br"), std::string::npos);
  // The attachment decoded is the PDF written.
  const auto i = d.find("Content-Type: application/pdf");
  ASSERT_NE(i, std::string::npos);
  const auto ini = d.find("\r\n\r\n", i) + 4;
  const auto fim = d.find("\r\n--", ini);
  std::string b64;
  for (char ch : d.substr(ini, fim - ini))
    if (ch != '\r' && ch != '\n') b64 += ch;
  const QByteArray pdf = QByteArray::fromBase64(QByteArray::fromStdString(b64));
  EXPECT_EQ(pdf.toStdString(), le(out.arquivo));
  ASSERT_EQ(gateway_.pedidos.size(), 1u);
  EXPECT_EQ(gateway_.pedidos[0], "5541999998888|Auto Pecas Silva Ltda: Boleto parcela 01 de 01 vencimento em "
                                 "01/04/2026 " + out.linhaDigitavel + " valor R$ 150,00");
  EXPECT_EQ(out.linhaDigitavel.size(), 54u);
  EXPECT_EQ(s_.lastText(), "Cobrança reenviada com sucesso.");
  EXPECT_EQ(campo("SELECT Status FROM tmalasmsenviado"), "Enviado");
}

TEST_F(Reenvio, AccountNIsTheCompanysOwnAndAMailThatFailsIsReportedWhileTheSmsStillGoes) {
  c().execute("UPDATE tconfigemail SET Padrao = 'N'");
  auto a = ambiente();
  const auto out = boletos::ReenviaCobranca(*a, r, r_);
  EXPECT_FALSE(out.email);
  EXPECT_TRUE(out.sms);
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de enviar e-mail."));
  EXPECT_FALSE(s_.shownContaining("Cobrança reenviada com sucesso."));
  EXPECT_TRUE(s_.shownContaining("o e-mail não foi enviado."));
  EXPECT_EQ(gateway_.pedidos.size(), 1u);
  EXPECT_TRUE(smtp_.mails().empty());  // not through the default account

  // The server refusing the message is a failure too.
  c().execute("UPDATE tconfigemail SET Padrao = 'S'");
  smtp_.recusa("DATA", "554 5.7.1 mensagem recusada");
  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  testing::internal::CaptureStderr();
  const auto recusado = boletos::ReenviaCobranca(*a, r, r_);
  const std::string registro = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(recusado.email);
  EXPECT_NE(recusado.erroEmail.find("554"), std::string::npos) << recusado.erroEmail;
  EXPECT_FALSE(s_.shownContaining("Cobrança reenviada com sucesso."));
  // The box carries the program's Portuguese text with the server's answer, no class name
  // of the code; that and the server's reply go to the error output.
  EXPECT_TRUE(s_.shownContaining("Ação: Tentativa de enviar e-mail.\r\rErro: " + recusado.erroEmail +
                                 "\r\rSolução: "));
  EXPECT_FALSE(s_.shownContaining("net::"));
  EXPECT_FALSE(s_.shownContaining("Classe do erro"));
  EXPECT_NE(registro.find("net::TransferError"), std::string::npos) << registro;
  EXPECT_NE(registro.find("554 5.7.1 mensagem recusada"), std::string::npos) << registro;
}

TEST_F(Reenvio, WithoutNossoNumeroNothingIsSentAndMechanismZeroIsRefused) {
  const auto semNumero = receber(cb_, "000002");
  auto a = ambiente();
  auto out = boletos::ReenviaCobranca(*a, r, semNumero);
  EXPECT_EQ(s_.lastText(), "Nosso numero não encontrado no registro selecionado.");
  EXPECT_FALSE(out.pdf || out.email || out.sms);
  EXPECT_TRUE(smtp_.mails().empty());

  s_.clear();
  s_.queueAnswer(ui::Answer::Yes);
  r.mecanismoSMS = "0";
  out = boletos::ReenviaCobranca(*a, r, r_);
  EXPECT_TRUE(out.email);
  EXPECT_TRUE(s_.shownContaining("Funcionalidade não implementada para o mecanismo = 0."));
  EXPECT_EQ(s_.lastText(), "Cobrança reenviada com sucesso.");
  EXPECT_TRUE(gateway_.pedidos.empty());
  // Re-sending again replaces the same PDF.
  s_.queueAnswer(ui::Answer::Yes);
  const auto again = boletos::ReenviaCobranca(*a, r, r_);
  EXPECT_EQ(again.arquivo, out.arquivo);
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta_ / "Boleto"), fs::directory_iterator{}), 1);
}

}  // namespace
