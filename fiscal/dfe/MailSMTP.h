#pragma once
// The mail component a fiscal component sends its documents through, over the project's
// SMTP client: the account and sender come from the company's mail settings; files
// attached by name are read when the message is sent, and a file that does not exist
// stops the sending with its name.
#include <string>
#include <vector>

#include "fiscal/dfe/RUDaDFe.h"
#include "platform/net/smtp.h"

namespace fiscal {

class TMailSMTP : public TRUDaMail {
 public:
  TMailSMTP(net::SmtpAccount conta, std::string remetente, std::string nomeRemetente = "",
            net::TransferOptions opcoes = {});
  void Clear() override;
  void AddAddress(const std::string& email, const std::string& nome) override;
  void AddCC(const std::string& email, const std::string& nome) override;
  void AddBCC(const std::string& email) override;
  void AddReplyTo(const std::string& email, const std::string& nome) override;
  void ClearAttachments() override;
  void AddAttachmentData(const std::string& dados, const std::string& nome) override;
  void AddAttachment(const std::string& arquivo, const std::string& descricao) override;
  // Sends on the caller's thread (the caller runs it off the screen's thread); raises
  // net::TransferError or std::runtime_error on failure.
  void Send(bool useThread) override;

  // The message as it would go out (for the log and the tests).
  net::MailMessage Mensagem() const;

 private:
  net::SmtpAccount conta_;
  std::string remetente_, nomeRemetente_;
  net::TransferOptions opcoes_;
  std::vector<std::string> para_, cc_, bcc_, arquivos_;
  std::string responderPara_;
  std::vector<net::MailAttachment> anexos_;
};

}  // namespace fiscal
