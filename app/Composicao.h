#pragma once
// Where the program's parts meet: the data module's start-up steps, the main window's
// data and actions and the screens of every area are connected here, once, by main.
#include <memory>
#include <mutex>

#include "app/AutoUpdate.h"
#include "company/ContextoBackup.h"
#include "app/FPrincipal.h"
#include "jobs/RelatoTarefa.h"
#include "lib/ImpressoraExtratoFiscal.h"
#include "platform/net/ftp.h"

class TDm_Base;

namespace app {

// The components the data module owns for the life of the program.
struct Componentes {
  TAutoUpdate AutoUpdate1;
  net::FtpClient IdFTP1;
  std::mutex RUDaSMS1Uso;  // held while an SMS job uses the workstation's GSM modem
};

// Installs the data module's start-up steps: the daily backup, the reference scripts of
// the schema upgrade, the downloads of tables and packs and the automatic update.
void LigaDataModule(TDm_Base& dm, Componentes& c);
// Registers the screens of the areas built so far that the data module does not register
// itself (after the data module connected).
void RegistraTelas(TDm_Base& dm);
// The main window's data, read from the data module and the company database.
DadosPrincipal DadosDaJanela(TDm_Base& dm);
// The maker's contact data the texts quote (installation settings).
lib::ContatosFabricante ContatosDoFabricante();
// What the backup and restore screens and the backup jobs use.
acesso::ContextoBackup ContextoBackupDe(TDm_Base& dm, Componentes& c);
// A background job's reports on the main window: rows of its job list (the SMS list for
// the SMS jobs), tray balloons, the certificate notice's question and the interval of the
// job's timer `timer`; callable from any thread.
jobs::RelatoTarefa RelatoNaJanela(TF_Principal& janela, const std::string& timer, bool sms = false);
// Installs the main window's actions that other parts of the program carry out.
void LigaJanelaPrincipal(TF_Principal& janela, TDm_Base& dm, Componentes& c);

// The consumer-receipt prints (NFC-e DANFE, SAT extract) take the data module's six
// receipt-printer settings while the returned preparation lives.
[[nodiscard]] lib::FontePreparoImpressoraExtrato LigaImpressoraExtrato(TDm_Base& dm);

}  // namespace app
