#pragma once
// Sending one e-mail through an SMTP server over libcurl: plain, STARTTLS (required, not
// opportunistic) or implicit TLS, with the server's certificate verified; the account's
// password is never logged. The message is a plain-text UTF-8 body; header values are
// checked for line breaks so no caller can add headers.
#include <string>
#include <vector>

#include "platform/net/transfer.h"

namespace net {

enum class SmtpSecurity { None, StartTls, Tls };

struct SmtpAccount {
  std::string host;
  int port = 25;
  SmtpSecurity security = SmtpSecurity::StartTls;
  std::string user;      // empty: no login
  std::string password;  // never logged
};

struct MailMessage {
  std::string from;  // the address; also the envelope sender
  std::vector<std::string> to;
  std::string replyTo;
  std::string subject;
  std::string body;
};

// The message as it goes on the wire (headers, blank line, body with CR LF line ends).
// Throws std::invalid_argument for a header value with a line break or an empty recipient list.
std::string formatMessage(const MailMessage& m);

// Throws TransferError (Login when the server refuses the account).
void sendMail(const SmtpAccount& account, const MailMessage& message, const TransferOptions& options = {});

}  // namespace net
