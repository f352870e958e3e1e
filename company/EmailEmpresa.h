#pragma once
// The company's own mail account put to use: the SMTP account a sender takes from
// `tconfigemail`, and the test message the company screen sends through the account
// typed on it.
#include <string>

#include "company/Empresa.h"
#include "platform/net/smtp.h"

namespace db {
class Connection;
}

namespace empresa {

// The SMTP account of `conta`: "SSL" implicit TLS, "SIM" STARTTLS, anything else none;
// the port as typed (25 when empty). Throws std::runtime_error when the account is the
// system's default one ("SMTP Padrão" SIM), which this installation does not configure.
net::SmtpAccount ContaSmtp(const ContaEmail& conta);

// The system's default account held by the installation (MailHost, MailUsuario, ...).
struct ContaPadrao {
  net::SmtpAccount smtp;
  std::string MailUsuario;  // its sender address
};

// The account a message to a customer goes through, with its sender address and reply-to.
struct ContaEnvio {
  net::SmtpAccount smtp;
  std::string remetente, responder;
};

// `tconfigemail.Padrao` "N": the company's own account, the company e-mail as reply-to when
// it differs from the sender; any other value: the system's default account, the company
// e-mail as reply-to when it is valid.
ContaEnvio ContaDeEnvio(db::Connection& c, const ContaPadrao& padrao);

// The test message to `para`: the account's user as sender, the company's e-mail as reply-to.
net::MailMessage MensagemTeste(db::Connection& c, const ContaEmail& conta, const std::string& para);

// Sends the test message to `para` through `conta`, with the account's user as sender
// and the company's e-mail as reply-to. Throws on any failure.
void EnviaEmailTeste(db::Connection& c, const ContaEmail& conta, const std::string& para,
                     const net::TransferOptions& opcoes = {});

}  // namespace empresa
