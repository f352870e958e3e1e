#pragma once
// TDm_Base, the data module: the database connections, the shared datasets and lists,
// the values every screen reads, and the start-up sequence that its creation runs.
// Destroying it records that the workstation disconnected.
//
// Start-up steps whose subsystem lives elsewhere are called through the hooks below; a
// hook left empty skips its step (what happens when that subsystem is not installed).
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ConjuntosDm.h"
#include "app/AtualizaBD.h"
#include "app/ContasInstalacao.h"
#include "app/ValoresSistema.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

// Process-wide values kept beside the data module: StatusCaixa and ModoSAT in
// app/ValoresSistema.h, UsuarioLogado and PapelLogado in access/Logado.h.
inline std::string SignToken;  // account token of the electronic-signature service

class TDm_Base {
 public:
  TDm_Base();
  ~TDm_Base();
  TDm_Base(const TDm_Base&) = delete;
  TDm_Base& operator=(const TDm_Base&) = delete;

  // The start-up sequence. False when the program is to end: a step that ends it showed
  // its message (or the user chose so), or an error escaped a step and was shown.
  bool DataModuleCreate();
  // A setting saved in the configuration centre reaches the copies the data module keeps
  // (the SAT receipt printer and margins, TipoSistema, TipoVeiculo; the NF-e set-up is
  // applied again). Other keys change nothing here. NULL reads as empty text.
  void AplicaConfiguracao(const std::string& chave, const std::optional<std::string>& valor);

  // Opens the connection screen modally; false when it was closed without a connection
  // (the program then ends). `host` pre-fills its host field when not empty.
  bool AbreLoginDB(const std::string& host = {});

  // --- Connections -----------------------------------------------------------------
  db::Connection ZConnection1;   // the company database; every screen's queries use it
  db::Connection FDConnection1;  // second path to the company database, same account
  // The maker's central databases and the SMS database: configured at start-up, closed;
  // their users open a connection of their own with these parameters.
  db::ConnectParams ZConnectionAdm;
  db::ConnectParams ZConnectionGeral;
  db::ConnectParams FDConnectionSMS;
  // A branch's database: set by the branch registry before each use.
  db::ConnectParams FDConnectionFilial;

  // --- Fields read by the screens ----------------------------------------------------
  std::filesystem::path CaminhoPadraoVorlen;  // work folder
  std::filesystem::path SystemWindows;        // system folder (logo folder of the slips)
  std::filesystem::path TempWindows;          // temporary folder
  std::filesystem::path UserWindows;          // the user's home folder
  std::string MailHost, MailUsuario, MailSenha, MailAutentica, MailPorta;
  std::string FtpHost, FtpUsuario, FtpSenha;
  std::string NomeBD;                  // company database on the server
  std::string SecaoConexao;            // Vorlen.ini section of the server in use
  std::string LeitorBimetricoDigital;  // "DigitalPersona", "IDBio" or empty
  std::string BackupLocal;             // "SIM"/"NAO" ("Backup Local" of Vorlen.ini)
  std::string VersaoSistemaOnLine;     // version offered to the automatic update
  std::string TipoSistema, TipoVeiculo, MalaSMSMecanismo, ConsultaCNPJMecanismo;
  std::string ImpressoraExtratoSATMFENomeImpressora, ImpressoraExtratoSATMFELarguraBobina,
      ImpressoraExtratoSATMFEMargemSuperior, ImpressoraExtratoSATMFEMargemInferior,
      ImpressoraExtratoSATMFEMargemEsquerda, ImpressoraExtratoSATMFEMargemDireita;
  std::string ClienteCadastroLimiteConsulta, ClienteConsultaLimiteConsulta;
  // Which screen opened the product, customer, salesperson and mechanic lookups.
  std::string consulta, ConsultaCliente, consultavendedor, ConsultaMecanico;
  std::vector<std::string> TelefonesSuporte;
  std::string PaginaIPExterno;  // IP-check page of the connection log

  // --- In-memory tables, filled by their users ------------------------------------------
  std::vector<app::ArquivoListado> FDMemTableArquivoBackup;
  std::vector<app::ArquivoListado> FDMemTableArquivoDFe;
  std::vector<app::VeiculoCliente> FDMemTableVeiculos;

  // --- Start-up hooks -------------------------------------------------------------------
  // Step 4: the fiscal components' file folders below the work folder.
  std::function<void(TDm_Base&)> ConfiguraCaminhosFiscais;
  // After step 8: a restore into the company's database that was cut off is told and
  // offered again; true while the database is still marked as possibly incomplete.
  std::function<bool(TDm_Base&)> RestauracaoPendente;
  // Step 9: the database backup into `pasta`; false when it failed.
  std::function<bool(TDm_Base&, const std::filesystem::path& pasta)> FazBackup;
  // Step 12: fetches a reference-data script for the schema upgrade.
  std::function<app::ScriptBaixado(const std::string& arquivo)> BaixaScript;
  // Step 14: the NF-e component's security libraries from the database.
  std::function<void(TDm_Base&)> ConfiguraSSLNFe;
  // Step 15: downloads of reference tables, schema packs and libraries; called only when
  // the maker's server answered. Errors it lets escape are shown and the start goes on.
  std::function<void(TDm_Base&)> AtualizaArquivosNuvem;
  // Step 16: runs the automatic update to VersaoSistemaOnLine; true when the program is
  // to end (the new executable takes its place).
  std::function<bool(TDm_Base&)> ExecutaAtualizacao;
  // Step 19: the cash-desk cycle check; false when the program is to end.
  std::function<bool(TDm_Base&)> VerificaCicloCaixa;

  // How long the opening check list stays on screen before its question.
  std::chrono::milliseconds PausaCheckList{30000};

 private:
  void Pastas();
  void Contas();
  bool Conecta();
  bool ConectaArquivo(const std::filesystem::path& arquivo);
  bool ConectaEstacaoNova(const std::filesystem::path& arquivo);
  void OpcoesEstacao();
  bool BancoDados();
  void BackupDiario();
  bool CheckList();
  void LimpaArquivosAntigos();
  bool AtualizaBanco();
  void LeSignToken();
  void Downloads();
  bool VerificaVersao(const std::string& versaoBanco);
  void DefineModoSAT();

  bool conexaoRegistrada_ = false;
};

// Port text as a connection takes it: a number from 0 to 65535 (blanks around it
// ignored); anything else throws db::Error "Porta inválida: '<text>'.".
unsigned PortaConexao(const std::string& texto);

// The four archive names of today's local backup ("Backup_Vorlen_" + the Portuguese long
// date, plain and with the suffixes "_AEN", "_AEE" and "_Enviado").
std::vector<std::string> ArquivosBackupDoDia(const rtl::Date& dia);

// The electronic-signature account token of `tsign` (empty text when there is none). It is
// kept sealed with the installation key; a token still stored in clear is read and
// stored sealed. Throws secrets::MissingKey when this workstation lacks the key.
std::string LeSignToken(db::Connection& c);

// The one data module of the program, or nullptr.
extern TDm_Base* Dm_Base;
