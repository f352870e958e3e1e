#pragma once
// Sending one e-mail through an SMTP server over libcurl: plain, STARTTLS (required, not
// opportunistic) or implicit TLS, with the server's certificate verified; the account's
// password is never logged. The message is a plain-text UTF-8 body, or, with an HTML body
// or attachments, a MIME multipart message (the HTML beside the text as alternatives, the
// files base64-encoded); header values are checked for line breaks so no caller can add
// headers.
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

// The message as it goes on the wire (headers, blank line, body with CR LF line ends).
// Throws std::invalid_argument for a header value with a line break or no recipient at all
// (neither To nor Cc).
std::string formatMessage(const MailMessage& m);

// Throws TransferError (Login when the server refuses the account).
void sendMail(const SmtpAccount& account, const MailMessage& message, const TransferOptions& options = {});

}  // namespace net
