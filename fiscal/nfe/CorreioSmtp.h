#pragma once
// The fiscal components' mail link over the system's SMTP sending: the note's XML and
// its DANFE go out as attachments of one message from the shop's account.
#include <string>
#include <vector>

#include "fiscal/dfe/RUDaDFe.h"
#include "platform/net/smtp.h"

namespace fiscal {

class TCorreioSmtp : public TRUDaMail {
 public:
  net::SmtpAccount Conta;
  std::string De, NomeDe;  // the sender's address and name
  net::TransferOptions Opcoes;

  void Clear() override;
  void AddAddress(const std::string& email, const std::string& nome) override;
  void AddCC(const std::string& email, const std::string& nome) override;
  // Blind copies are not sent by this link: a message with one is refused before
  // connecting.
  void AddBCC(const std::string& email) override;
  void AddReplyTo(const std::string& email, const std::string& nome) override;
  void ClearAttachments() override;
  void AddAttachmentData(const std::string& dados, const std::string& nome) override;
  // A file's bytes under its own name; a file that cannot be read raises.
  void AddAttachment(const std::string& arquivo, const std::string& descricao) override;
  // Sends at once, on the caller's thread (a screen calls it off its UI thread).
  void Send(bool useThread) override;

 private:
  net::MailMessage msg_;
  std::vector<std::string> bcc_;
};

}  // namespace fiscal
