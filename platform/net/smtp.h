#pragma once
// Sending one e-mail through an SMTP server over libcurl: plain, STARTTLS (required, not
// opportunistic) or implicit TLS, with the server's certificate verified; the account's
// password is never logged. The message is built with libcurl's MIME API: a plain-text
// UTF-8 body, or, with an HTML body or attachments, the HTML beside the text as
// alternatives and the files base64-encoded. Every message carries a Date (RFC 5322,
// English names whatever the locale) and a Message-ID; header values are checked for line
// breaks so no caller can add headers, and non-ASCII ones are RFC 2047 encoded words.
#include <ctime>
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

struct MailAttachment {
  std::string name;  // the file name the recipient sees
  std::string data;  // the file's bytes
  std::string contentType = "application/octet-stream";
};

struct MailMessage {
  std::string from;  // the address; also the envelope sender
  std::vector<std::string> to;
  std::string replyTo;
  std::string subject;
  std::string body;      // plain text
  std::string fromName;  // shown before the address when not empty
  std::vector<std::string> cc;
  std::string htmlBody;  // HTML alternative, empty for none
  std::vector<MailAttachment> attachments;
};

// The Date header's value for `quando`: "Wed, 16 Dec 2026 10:58:22 +0000".
std::string mailDate(std::time_t quando);

// Throws std::invalid_argument, before connecting, for a header value with a line break or
// no recipient at all (neither To nor Cc);
// TransferError (Login when the server refuses the account) when the send fails.
void sendMail(const SmtpAccount& account, const MailMessage& message, const TransferOptions& options = {});

}  // namespace net
