#pragma once
// The two jobs that carry the day's backup archive off the machine by themselves:
// TUploadBackupFTP (to the company's cloud folder, encrypted) and TEnviaBackupEmail (to the
// company's own addresses, encrypted too). Each records what it did by renaming the local archive:
// Backup_Vorlen_D.zip -> _AEE (stored in the cloud) or _AEN (e-mailed) -> _Enviado (both),
// so each destination gets the archive once a day however many runs there are.
//
// A job works on its own database connection and its own FTP or mail client, so it never
// shares one with the screens or with another job. A failure goes to the job's row and to
// the tray's warning balloon; when the job's notice setting (AvisoUploadBackupFTP,
// AvisoEnvioBackupEmail) is "SIM" the balloon says the whole failure, the text the older
// program showed in a message box. No job opens a box over the screen at work.
#include <filesystem>
#include <functional>
#include <string>

#include "jobs/RelatoTarefa.h"
#include "lib/EmailBackup.h"
#include "platform/db/db.h"
#include "platform/net/ftp.h"
#include "platform/net/smtp.h"
#include "platform/rtl/datetime.h"

namespace jobs {

struct AmbienteBackup {
  db::ConnectParams conexao;                  // parameters of the main connection
  std::filesystem::path CaminhoPadraoVorlen;  // the archives are in its "Backup"
  net::FtpAccount ftp;
  std::string CodigoInstalacao;
  std::string ChaveBackup;                    // 64 hex digits
  net::SmtpAccount mail;
  std::string MailUsuario;
  lib::ContatosFabricante contatos;
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  RelatoTarefa relato;
};

void UploadBackupFTP(const AmbienteBackup& a);
void EnviaBackupEmail(const AmbienteBackup& a);

}  // namespace jobs
