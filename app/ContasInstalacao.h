#pragma once
// The maker's accounts and the other values supplied with the installation, read from
// the environment like the installation's passwords (empty when not set):
//   VORLEN_MAIL_HOST, VORLEN_MAIL_USUARIO, VORLEN_MAIL_SENHA, VORLEN_MAIL_AUTENTICA ("SSL"),
//   VORLEN_MAIL_PORTA ("465"); VORLEN_FTP_HOST, VORLEN_FTP_USUARIO, VORLEN_FTP_SENHA;
//   VORLEN_CENTRAL_HOST, VORLEN_CENTRAL_USUARIO, VORLEN_CENTRAL_SENHA,
//   VORLEN_CENTRAL_BANCO_ADM, VORLEN_CENTRAL_BANCO_GERAL (the central databases, port 3306);
//   VORLEN_SMS_HOST, VORLEN_SMS_USUARIO, VORLEN_SMS_SENHA, VORLEN_SMS_BANCO;
//   VORLEN_PAGINA_IP (the IP-check page of the connection log);
//   VORLEN_SUPORTE_TELEFONES (the support lines, separated by ";");
//   VORLEN_SENHA_TELEMARKETING (the default password of the telemarketing servers).
#include <string>
#include <vector>

#include "platform/db/db.h"

namespace app {

struct ContasInstalacao {
  std::string MailHost, MailUsuario, MailSenha, MailAutentica, MailPorta;
  std::string FtpHost, FtpUsuario, FtpSenha;
  db::ConnectParams Adm;    // central administration database
  db::ConnectParams Geral;  // shared registry database
  db::ConnectParams Sms;    // SMS database
  std::string PaginaIPExterno;
  std::vector<std::string> TelefonesSuporte;
  std::string SenhaTelemarketing;
};

ContasInstalacao LeContasInstalacao();

}  // namespace app
