#pragma once
// A small SMTP server on a free loopback port for the tests: one account checked with AUTH
// PLAIN or AUTH LOGIN, every message received kept with its envelope. A wrong account gets
// 535. It speaks plain text, STARTTLS (advertised, the client upgrades) or implicit TLS
// from the first byte, with a certificate and key given as PEM files. A command can be
// refused with a reply of the test's choosing, and the server counts the commands it got
// and notes, for each AUTH, whether it came over TLS.
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

struct ReceivedMail {
  std::string from;
  std::vector<std::string> to;
  std::string data;  // as sent, without the final "."
};

enum class SmtpTls { None, StartTls, Implicit };

class SmtpTestServer {
 public:
  // `port` 0: any free port. Throws std::runtime_error when the port cannot be bound or
  // the certificate cannot be loaded.
  SmtpTestServer(std::string user, std::string password, int port = 0);
  SmtpTestServer(std::string user, std::string password, SmtpTls tls, const std::string& certPem,
                 const std::string& keyPem);
  ~SmtpTestServer();
  SmtpTestServer(const SmtpTestServer&) = delete;
  SmtpTestServer& operator=(const SmtpTestServer&) = delete;
  int port() const;
  std::vector<ReceivedMail> mails() const;

  // `comando` ("RCPT", "DATA": the answer after the message's final ".") is answered with
  // `resposta` ("451 4.3.0 tente mais tarde") its next `vezes` times (-1: always); the
  // message is then not kept.
  void recusa(const std::string& comando, const std::string& resposta, int vezes = -1);
  // How many times `comando` ("AUTH", "DATA", "STARTTLS", ...) was received.
  int vezes(const std::string& comando) const;
  // For each AUTH received, in order: true when the connection was under TLS.
  std::vector<bool> autenticacoesSobTls() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace testing_support
