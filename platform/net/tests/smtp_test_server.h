#pragma once
// A small SMTP server on a free loopback port for the tests (plain text, no TLS): one
// account checked with AUTH PLAIN or AUTH LOGIN, every message received kept with its
// envelope. A wrong account gets 535.
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

struct ReceivedMail {
  std::string from;
  std::vector<std::string> to;
  std::string data;  // as sent, without the final "."
};

class SmtpTestServer {
 public:
  SmtpTestServer(std::string user, std::string password);
  ~SmtpTestServer();
  SmtpTestServer(const SmtpTestServer&) = delete;
  SmtpTestServer& operator=(const SmtpTestServer&) = delete;
  int port() const;
  std::vector<ReceivedMail> mails() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace testing_support
