#pragma once
// What the backup, restore and repair screens use of the data module and the installation:
// the main connection, the folders, the maker's FTP and mail accounts, the installation code
// and backup key, the contact data of the texts, and a clock tests can set.
#include <filesystem>
#include <functional>
#include <string>

#include "lib/EmailBackup.h"
#include "platform/db/db.h"
#include "platform/net/ftp.h"
#include "platform/net/smtp.h"
#include "platform/rtl/datetime.h"

namespace acesso {

struct ContextoBackup {
  db::Connection* conn = nullptr;           // ZConnection1
  std::filesystem::path CaminhoPadraoVorlen;  // install folder; backups in its "Backup"
  std::filesystem::path TempWindows;          // temporary folder
  net::FtpClient* IdFTP1 = nullptr;
  net::FtpAccount ftp;                        // FtpHost, FtpUsuario, FtpSenha
  std::string CodigoInstalacao;
  std::string ChaveBackup;                    // 64 hex digits
  net::SmtpAccount mail;                      // MailHost, MailPorta, MailAutentica, MailSenha
  std::string MailUsuario;                    // sender address and login
  lib::ContatosFabricante contatos;
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
};

}  // namespace acesso
