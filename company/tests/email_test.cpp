/*
 * Sends the company's test e-mail to a loopback SMTP server and reads back what arrived. The first
 * test covers delivery and a refused login. The second covers the mapping of the typed account to
 * connection settings, and the input turned down before any mail leaves.
 */
#include <gtest/gtest.h>

#include "company/EmailEmpresa.h"
#include "company/tests/BaseEmpresa.h"
#include "platform/net/tests/smtp_test_server.h"

TEST(EmailEmpresa, TheTestMessageReachesTheLoopbackServerThroughTheTypedAccount) {
  empresa_teste::BaseEmpresa b;
  empresa::GaranteLinhasEmpresa(b.c());
  b.c().execute("UPDATE tempresa SET Email = 'contato@sol.com.br', Empresa = 'AUTO PECAS SOL'");
  testing_support::SmtpTestServer smtp("loja@sol.com.br", "s3nha");
  // The server's port is turned into text because the account keeps the port as typed on the
  // screen.
  empresa::ContaEmail conta{"127.0.0.1", "loja@sol.com.br", "s3nha", "NAO", std::to_string(smtp.port()), false};
  empresa::EnviaEmailTeste(b.c(), conta, "dono@sol.com.br");
  const auto mails = smtp.mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].from, "<loja@sol.com.br>");
  EXPECT_EQ(mails[0].to, (std::vector<std::string>{"<dono@sol.com.br>"}));
  EXPECT_NE(mails[0].data.find("Subject: Teste de e-mail do Vorlen\r\n"), std::string::npos);
  EXPECT_NE(mails[0].data.find("Reply-To: contato@sol.com.br\r\n"), std::string::npos);
  EXPECT_NE(mails[0].data.find("de AUTO PECAS SOL."), std::string::npos);

  // A wrong password is the server's refusal, reported as a failure.
  conta.senha = "errada";
  try {
    empresa::EnviaEmailTeste(b.c(), conta, "dono@sol.com.br");
    ADD_FAILURE() << "a refused login was taken as sent";
  } catch (const net::TransferError& e) {
    EXPECT_EQ(e.kind(), net::TransferError::Kind::Login);
  }
  // The count still covers just the first mail, so the refused attempt delivered nothing.
  EXPECT_EQ(smtp.mails().size(), 1u);
}

TEST(EmailEmpresa, AccountSecurityPortAndRefusals) {
  struct Caso {
    const char* usar;
    const char* porta;
    net::SmtpSecurity seguranca;
    int numero;
  } casos[] = {{"SSL", "465", net::SmtpSecurity::Tls, 465},
               {"SIM", "587", net::SmtpSecurity::StartTls, 587},
               {"NAO", "", net::SmtpSecurity::None, 25}};
  for (const auto& k : casos) {
    const auto a = empresa::ContaSmtp({"smtp.x", "u", "p", k.usar, k.porta, false});
    EXPECT_EQ(a.security, k.seguranca) << k.usar;
    EXPECT_EQ(a.port, k.numero) << k.usar;
  }
  // "46a" begins with digits, so a parse that stopped at the first bad character would accept it
  // as 46.
  EXPECT_THROW(empresa::ContaSmtp({"smtp.x", "u", "p", "SSL", "46a", false}), std::runtime_error);
  EXPECT_THROW(empresa::ContaSmtp({"smtp.x", "u", "p", "SSL", "465", true}), std::runtime_error);
  net::MailMessage m{"a@b.com", {"c@d.com"}, "", "linha\r\nBcc: x@y.com", "corpo"};
  // The expected type is invalid_argument, not the TransferError of a failed login: the message
  // itself is refused.
  EXPECT_THROW(net::sendMail({"127.0.0.1", 1, net::SmtpSecurity::None, "", ""}, m), std::invalid_argument);
}
