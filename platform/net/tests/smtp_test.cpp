// Sending e-mail against the loopback SMTP server: the message as it arrives (headers,
// parts, encodings) and the three ways of securing the connection, with a certificate made
// for the test.
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <clocale>
#include <cstdlib>
#include <regex>

#include "platform/net/smtp.h"
#include "platform/net/tests/ftp_test_server.h"
#include "platform/net/tests/smtp_test_server.h"
#include "platform/testing/testing.h"

namespace {

using net::SmtpSecurity;
using testing_support::SmtpTestServer;
using testing_support::SmtpTls;

std::string decode64(std::string t) {
  std::erase_if(t, [](char c) { return c == '\r' || c == '\n' || c == ' '; });
  std::string out(t.size(), '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()));
  if (n < 0) return "(base64 inválido)";
  std::size_t k = static_cast<std::size_t>(n);
  for (std::size_t i = t.size(); i > 0 && t[i - 1] == '='; --i) --k;
  out.resize(k);
  return out;
}

// The header block of the message (up to the first blank line).
std::string cabecalhos(const std::string& d) { return d.substr(0, d.find("\r\n\r\n") + 2); }

// The decoded body of the first part whose headers hold `tipo`.
std::string parte(const std::string& d, const std::string& tipo) {
  const auto ini = d.find("Content-Type: " + tipo);
  if (ini == std::string::npos) return "(sem parte)";
  const auto corpo = d.find("\r\n\r\n", ini) + 4;
  return decode64(d.substr(corpo, d.find("\r\n--", corpo) - corpo));
}

net::MailMessage mensagem() {
  net::MailMessage m;
  m.from = "loja@pneus.com.br";
  m.fromName = "Pneus São João";
  m.to = {"ana@cliente.com.br"};
  m.cc = {"bia@cliente.com.br"};
  m.replyTo = "contato@pneus.com.br";
  m.subject = "Manutenção agendada do seu veículo, revisão gratuita de 3 Prod/Serviços feito em 10/12/2026";
  m.body = "Olá Ana\nlinha 2";
  m.htmlBody = "<html><body>Olá <b>Ana</b></body></html>";
  m.attachments = {{"orçamento 7.pdf", std::string("%PDF-1.4\0\xff", 10), "application/pdf"}};
  return m;
}

// RFC 2047 encoded words, joined back.
std::string decodificaPalavras(const std::string& v) {
  std::string out;
  static const std::regex palavra(R"(=\?UTF-8\?B\?([A-Za-z0-9+/=]*)\?=)");
  for (std::sregex_iterator it(v.begin(), v.end(), palavra), fim; it != fim; ++it) out += decode64((*it)[1]);
  return out;
}

TEST(Smtp, TheMessageArrivesWithItsHeadersAndParts) {
  // The workstations run the Brazilian locale; the Date header must not follow it.
  const char* antes = std::setlocale(LC_ALL, nullptr);
  const std::string localeAntes = antes ? antes : "C";
  std::setlocale(LC_ALL, "pt_BR.UTF-8");
  SmtpTestServer srv("loja@pneus.com.br", "segredo");
  const net::SmtpAccount conta{"127.0.0.1", srv.port(), SmtpSecurity::None, "loja@pneus.com.br", "segredo"};
  net::sendMail(conta, mensagem());
  net::sendMail(conta, mensagem());
  std::setlocale(LC_ALL, localeAntes.c_str());
  const auto mails = srv.mails();
  ASSERT_EQ(mails.size(), 2u);
  EXPECT_EQ(mails[0].to, (std::vector<std::string>{"<ana@cliente.com.br>", "<bia@cliente.com.br>"}));
  const std::string& d = mails[0].data;
  const std::string h = cabecalhos(d);
  EXPECT_TRUE(std::regex_search(
      h, std::regex(R"((^|\r\n)Date: (Mon|Tue|Wed|Thu|Fri|Sat|Sun), \d\d (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) )"
                    R"(\d{4} \d\d:\d\d:\d\d \+0000\r\n)")))
      << h;
  EXPECT_TRUE(std::regex_search(h, std::regex(R"((^|\r\n)Message-ID: <[0-9a-f]{32}@pneus\.com\.br>\r\n)"))) << h;
  const auto id = [](const std::string& m) { return m.substr(m.find("Message-ID: "), 60); };
  EXPECT_NE(id(mails[0].data), id(mails[1].data));  // one per message
  EXPECT_NE(h.find("\r\nTo: ana@cliente.com.br\r\n"), std::string::npos) << h;
  EXPECT_NE(h.find("\r\nCc: bia@cliente.com.br\r\n"), std::string::npos);
  EXPECT_NE(h.find("\r\nReply-To: contato@pneus.com.br\r\n"), std::string::npos);
  EXPECT_NE(h.find("<loja@pneus.com.br>"), std::string::npos);
  // A long subject folded into encoded words: no line that holds one passes 76 characters.
  for (std::size_t de = 0, ate; (ate = h.find("\r\n", de)) != std::string::npos; de = ate + 2)
    if (h.find("=?UTF-8?", de) < ate) {
      EXPECT_LE(ate - de, 76u) << h.substr(de, ate - de);
    }
  // Unfolded, the subject's encoded words give the subject back.
  const std::string desdobrado = std::regex_replace(h, std::regex("\r\n "), " ");
  const auto s = desdobrado.find("Subject: ");
  EXPECT_EQ(decodificaPalavras(desdobrado.substr(s, desdobrado.find("\r\n", s) - s)), mensagem().subject);
  const auto f = h.find("From: ");
  EXPECT_EQ(decodificaPalavras(h.substr(f, h.find("\r\n", f) - f)), "Pneus São João");

  EXPECT_NE(d.find("multipart/mixed"), std::string::npos);
  EXPECT_NE(d.find("Content-Type: multipart/alternative"), std::string::npos);
  EXPECT_EQ(parte(d, "text/plain"), "Olá Ana\r\nlinha 2");
  EXPECT_EQ(parte(d, "text/html"), "<html><body>Olá <b>Ana</b></body></html>");
  EXPECT_EQ(parte(d, "application/pdf"), std::string("%PDF-1.4\0\xff", 10));
  EXPECT_NE(d.find("filename=\"=?UTF-8?B?"), std::string::npos);

  // A text alone goes as it is, with CR LF line ends.
  auto texto = mensagem();
  texto.htmlBody.clear();
  texto.attachments.clear();
  net::sendMail(conta, texto);
  EXPECT_NE(srv.mails().back().data.find("\r\n\r\nOlá Ana\r\nlinha 2\r\n"), std::string::npos);
}

TEST(Smtp, TheDateUsesTheEnglishNamesOfRfc5322) {
  std::setlocale(LC_ALL, "pt_BR.UTF-8");
  EXPECT_EQ(net::mailDate(1797418702), "Wed, 16 Dec 2026 10:58:22 +0000");
  EXPECT_EQ(net::mailDate(0), "Thu, 01 Jan 1970 00:00:00 +0000");
  std::setlocale(LC_ALL, "C");
}

TEST(Smtp, AHeaderWithALineBreakIsRefusedBeforeConnecting) {
  auto m = mensagem();
  m.subject = "Oferta\r\nBcc: todos@x.com";
  EXPECT_THROW(net::sendMail({"127.0.0.1", testing_support::closedLoopbackPort(), SmtpSecurity::None, "", ""}, m),
               std::invalid_argument);
  m = mensagem();
  m.to.clear();
  m.cc.clear();
  EXPECT_THROW(net::sendMail({"127.0.0.1", testing_support::closedLoopbackPort(), SmtpSecurity::None, "", ""}, m),
               std::invalid_argument);
}

// Implicit TLS and STARTTLS against a TLS loopback listener: the certificate is verified,
// the account is sent only under TLS, and a server without STARTTLS gets no password.
TEST(Smtp, TlsIsVerifiedAndComesBeforeTheLogin) {
  testing_support::TempDir dir;
  const std::string cert = (dir / "cert.pem").string(), chave = (dir / "key.pem").string();
  const std::string outro = (dir / "outro.pem").string(), outraChave = (dir / "outrakey.pem").string();
  auto gera = [](const std::string& k, const std::string& c, const std::string& san) {
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=teste -keyout " + k +
                            " -out " + c + " -addext subjectAltName=" + san + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
  };
  ASSERT_TRUE(gera(chave, cert, "IP:127.0.0.1"));
  ASSERT_TRUE(gera(outraChave, outro, "DNS:outro.example"));
  struct Caso {
    const char* nome;
    SmtpTls servidor;
    std::string certServidor, chaveServidor;
    SmtpSecurity cliente;
    std::string bundle;
    bool entrega;
  } casos[] = {
      {"implicit TLS, trusted", SmtpTls::Implicit, cert, chave, SmtpSecurity::Tls, cert, true},
      {"implicit TLS, unknown issuer", SmtpTls::Implicit, cert, chave, SmtpSecurity::Tls, "", false},
      {"implicit TLS, certificate of another host", SmtpTls::Implicit, outro, outraChave, SmtpSecurity::Tls, outro,
       false},
      {"STARTTLS, trusted", SmtpTls::StartTls, cert, chave, SmtpSecurity::StartTls, cert, true},
      {"STARTTLS, unknown issuer", SmtpTls::StartTls, cert, chave, SmtpSecurity::StartTls, "", false},
      {"STARTTLS asked of a plain server", SmtpTls::None, cert, chave, SmtpSecurity::StartTls, cert, false},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    SmtpTestServer srv("loja@pneus.com.br", "segredo", k.servidor, k.certServidor, k.chaveServidor);
    net::TransferOptions o;
    o.caBundle = k.bundle;
    // No case waits for the limit: it is only there to end a hang, and the handshake (the
    // system's trusted certificates are read at each connection) can take seconds on a
    // loaded machine or under a memory checker.
    o.connectTimeoutMs = 60000;
    try {
      net::sendMail({"127.0.0.1", srv.port(), k.cliente, "loja@pneus.com.br", "segredo"}, mensagem(), o);
      EXPECT_TRUE(k.entrega);
    } catch (const net::TransferError& e) {
      EXPECT_FALSE(k.entrega) << e.what();
      EXPECT_EQ(e.kind(), net::TransferError::Kind::Tls) << e.what();
    }
    EXPECT_EQ(srv.mails().size(), k.entrega ? 1u : 0u);
    EXPECT_EQ(srv.autenticacoesSobTls(), k.entrega ? std::vector<bool>{true} : std::vector<bool>{});
    if (k.servidor == SmtpTls::StartTls && k.entrega) {
      EXPECT_EQ(srv.vezes("STARTTLS"), 1);
    }
  }
}

// A server that refuses a command was reached: the failure is its refusal, named by its
// own reply, never a connection lost.
TEST(Smtp, ARefusalOfTheServerIsReportedWithItsReply) {
  struct Caso {
    const char *comando, *resposta;
    net::TransferError::Kind tipo;
  } casos[] = {
      {"RCPT", "550 5.1.1 caixa postal inexistente", net::TransferError::Kind::Server},
      {"DATA", "451 4.3.0 tente mais tarde", net::TransferError::Kind::Server},
      {"MAIL", "452 4.3.1 sem espaco no servidor", net::TransferError::Kind::Server},
      {"AUTH", "535 5.7.8 usuario ou senha recusados", net::TransferError::Kind::Login},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.comando);
    SmtpTestServer srv("loja@pneus.com.br", "segredo");
    srv.recusa(k.comando, k.resposta);
    try {
      net::sendMail({"127.0.0.1", srv.port(), SmtpSecurity::None, "loja@pneus.com.br", "segredo"}, mensagem(), {});
      ADD_FAILURE() << "sent";
    } catch (const net::TransferError& e) {
      const std::string texto = e.what();
      EXPECT_EQ(e.kind(), k.tipo) << texto;
      EXPECT_NE(texto.find(k.resposta), std::string::npos) << texto;
      EXPECT_EQ(texto.find("conectar"), std::string::npos) << texto;
      EXPECT_EQ(e.reply(), k.resposta);
    }
    EXPECT_TRUE(srv.mails().empty());
  }
}

}  // namespace
