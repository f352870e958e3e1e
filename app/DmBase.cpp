/*
 * Takes a workstation from nothing to a logged-in program, and gives the helpers that parse ports,
 * name backup archives and read the signature token. DataModuleCreate runs the steps in a fixed
 * order, and each leaves members that later ones read: the connection step sets NomeBD, which the
 * database step selects or creates, and the accounts step sets the host that the download step
 * pings. A step that returns false ends the start, and an exception that escapes a step is shown
 * there and ends it too. FDConnection1 is opened only when the company database already existed,
 * so the backup and the check list use it as their test for an existing database.
 */
#include "app/DmBase.h"

#include "app/AutoUpdate.h"

#include <cxxabi.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <system_error>
#include <typeinfo>

#include "access/LoginSistema.h"
#include "access/SenhasInstalacao.h"
#include "access/TabelasAcesso.h"
#include "access/TelasAcesso.h"
#include "lib/ConfigIni.h"
#include "app/CriaBanco.h"
#include "app/FLoginDB.h"
#include "app/FRamoNegocio.h"
#include "app/ListaTabelas.h"
#include "app/ProcuraServidor.h"
#include "lib/ConsultaCampo.h"
#include "lib/RegistroConexao.h"
#include "lib/cloud_host.h"
#include "lib/system_helpers.h"
#include "lib/text_helpers.h"
#include "platform/db/schema.h"
#include "platform/net/ping.h"
#include "platform/os/paths.h"
#include "platform/rtl/format.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"

TDm_Base* Dm_Base = nullptr;

namespace fs = std::filesystem;

namespace {

// Section name recorded when no branch was chosen by the user: the one-time redirection, a
// single-branch file, a new workstation, and a connection screen that left SecaoConexao empty.
constexpr const char* kFilial1 = "Filial 1";

// Text made of blanks alone gives an empty string; past that test a last non-blank character must
// exist, so the length cannot underflow. For " 3306 " the first is at 1 and the last at 4, giving
// 4 - 1 + 1 = 4 characters.
std::string trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  auto b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// Leaves the database out, so the connection can succeed on a server where the company database
// does not exist yet. A bad port text throws db::Error from PortaConexao, which is why callers
// build the parameters inside their try blocks.
db::ConnectParams paramsFrom(const app::FilialIni& f) {
  db::ConnectParams p;
  p.host = f.host;
  p.port = PortaConexao(f.porta);
  p.user = f.login;
  p.password = f.senha;
  return p;
}

// Working folders, each parent before its children.
const char* const kPastasTemp1[] = {"Vorlen", "Vorlen\\Database", "Vorlen\\Backup",
                                    "Vorlen\\Backup\\Restauracao", "Vorlen\\Backup\\Nuvem"};
const char* const kPastasTrabalho1[] = {
    "Backup", "Boleto", "Exportacao DFe", "NF-e", "NF-e\\PathNFe", "NF-e\\PathInu", "NF-e\\PathEvento",
    "NF-e\\PathPDF", "NF-e\\PathSalvar", "NF-e\\PathDownload", "MDF-e", "MDF-e\\PathMDFe",
    "MDF-e\\PathEvento", "MDF-e\\PathPDF", "MDF-e\\PathSalvar", "MDF-e\\PathDownload", "Temp"};
// These lie below "Vorlen", which kPastasTemp1 creates, so that list has to be processed first.
const char* const kPastasTemp2[] = {"Vorlen\\CF-e", "Vorlen\\CF-e\\Venda", "Vorlen\\CF-e\\Cancelamento",
                                    "Vorlen\\Imagens", "Vorlen\\NC", "Vorlen\\Mala Direta"};
const char* const kPastasTrabalho2[] = {
    "NFS-e", "NFS-e\\ArqINI", "NFS-e\\Schemas", "NFS-e\\Venda", "NFS-e\\Venda\\PDF", "NFS-e\\Venda\\XML",
    "CF-e", "CF-e\\Venda", "CF-e\\Venda\\PDF", "CF-e\\Venda\\XML", "CF-e\\Cancelamento", "PayGoWeb",
    "GTIN", "GTIN\\Schemas", "Ponto"};

// create_directory makes one level only, hence the parent-first order of the lists. The error code
// is dropped: a folder that cannot be created does not stop the start or the folders after it.
template <std::size_t N>
void criaPastas(const fs::path& base, const char* const (&nomes)[N]) {
  for (const char* n : nomes) {
    std::error_code ec;
    fs::create_directory(os::underFolder(base, n), ec);
  }
}

// typeid on the reference gives the class actually thrown, not std::exception. The demangled text
// is allocated with malloc, so it is released with std::free after the returned string has copied
// it; when demangling fails the raw type name is returned.
std::string nomeClasse(const std::exception& e) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> nome(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                             std::free);
  return status == 0 && nome ? nome.get() : typeid(e).name();
}

}  // namespace

// The digit and length checks come before std::stoul and short-circuit it, so it can neither throw
// nor overflow. " 3306 " gives 3306; "65536" passes the digit check but fails the range; "-1", an
// empty text and the six-character "003306" are refused earlier. The message quotes the text as
// received, blanks included.
unsigned PortaConexao(const std::string& texto) {
  const std::string t = trim(texto);
  bool ok = !t.empty() && t.size() <= 5;
  for (char c : t) ok = ok && c >= '0' && c <= '9';
  if (!ok || std::stoul(t) > 65535) throw db::Error("Porta inválida: '" + texto + "'.");
  return static_cast<unsigned>(std::stoul(t));
}

std::vector<std::string> ArquivosBackupDoDia(const rtl::Date& dia) {
  // The inner quotes keep "_de_" as literal text; unquoted, its "d" would be read as a day field.
  // BackupDiario looks for these exact names, so a changed pattern makes it miss archives already
  // written today.
  const std::string d = "Backup_Vorlen_" + rtl::FormatDateTime("dddd_dd\"_de_\"mmmm\"_de_\"yyyy", {dia, {}});
  return {d + ".zip", d + "_AEN.zip", d + "_AEE.zip", d + "_Enviado.zip"};
}

TDm_Base::TDm_Base() { Dm_Base = this; }

// The disconnection is recorded only if the start got as far as registering the connection and the
// connection is still open. The global pointer is cleared only when it still points here, so a
// module created later keeps its own registration.
TDm_Base::~TDm_Base() {
  if (conexaoRegistrada_ && ZConnection1.connected()) lib::RegistraDesconexao(ZConnection1, PaginaIPExterno);
  if (Dm_Base == this) Dm_Base = nullptr;
}

bool TDm_Base::DataModuleCreate() {
  app::RegistraTabelas();
  acesso::registerAccessScreens(ZConnection1, LeitorBimetricoDigital);
  try {
    Pastas();
    Contas();
    if (ConfiguraCaminhosFiscais) ConfiguraCaminhosFiscais(*this);
    const fs::path pasta = os::programFolder();
    // Both conversions come before Conecta, which reads the connection file; either one can end
    // the start.
    if (!app::ConverteTcfg(pasta) || !app::ConverteConexao(pasta)) return false;
    if (!Conecta()) return false;
    OpcoesEstacao();
    if (!BancoDados()) return false;
    // No daily backup of a database that a cut-off restore may have left incomplete.
    if (!RestauracaoPendente || !RestauracaoPendente(*this)) BackupDiario();
    // The answer is held, not acted on at once: a refusal still lets the clean-up, the schema
    // upgrade and the steps up to DefineModoSAT run.
    const bool segue = CheckList();
    LimpaArquivosAntigos();
    if (!AtualizaBanco()) return false;
    LeSignToken();
    // Set before the call, so the destructor still records a disconnection if registering throws
    // partway.
    conexaoRegistrada_ = true;
    lib::RegistraConexao(ZConnection1, PaginaIPExterno);
    if (ConfiguraSSLNFe) ConfiguraSSLNFe(*this);
    Downloads();
    // Read after AtualizaBanco, so it sees the version as the upgrade left it. A table without
    // rows skips the version check.
    const auto versao = ZConnection1.query("SELECT Versao FROM tmanu ORDER BY Controle LIMIT 1");
    if (!versao.empty() && !VerificaVersao(versao[0]["Versao"].asString())) return false;
    DefineModoSAT();
    // The check list was refused: the program ends once the steps above ran.
    if (!segue) return false;
    if (!acesso::LoginInicial(ZConnection1, LeitorBimetricoDigital, acesso::SenhaFabrica(), nullptr))
      return false;
    if (VerificaCicloCaixa && !VerificaCicloCaixa(*this)) return false;
    return true;
  } catch (const std::exception& e) {
    // An error no step guards ends the start: the program must not open without its
    // database or its login.
    ui::showMessage(e.what(), ui::Icon::Error);
    return false;
  }
}

// Steps 1 and 2: the folders.
void TDm_Base::Pastas() {
  CaminhoPadraoVorlen = os::workFolder();
  std::error_code ec;
  fs::create_directories(CaminhoPadraoVorlen, ec);
  const std::string windir = lib::RetornaVariavelAmbiente("windir");
  // Without the "windir" variable, as on a system other than Windows, the program folder stands in
  // for the system folder.
  SystemWindows = windir.empty() ? os::programFolder() : os::underFolder(windir, "system32");
  TempWindows = os::tempFolder();
  std::string casa = lib::RetornaVariavelAmbiente("USERPROFILE");
  if (casa.empty()) casa = lib::RetornaVariavelAmbiente("HOME");
  UserWindows = casa;
  criaPastas(TempWindows, kPastasTemp1);
  criaPastas(CaminhoPadraoVorlen, kPastasTrabalho1);
  criaPastas(TempWindows, kPastasTemp2);
  criaPastas(CaminhoPadraoVorlen, kPastasTrabalho2);
}

// Step 3: the maker's accounts, from the installation settings.
void TDm_Base::Contas() {
  // Starts with default values, which are what the members receive below when reading throws.
  // Downloads then finds no host and does nothing.
  app::ContasInstalacao c;
  try {
    c = app::LeContasInstalacao();
  } catch (const std::exception& e) {
    // A secret sealed with a key this workstation lacks: said, and the start goes on to
    // the connection, where the key can be imported; the accounts stay empty meanwhile.
    ui::showError("ler as contas da instalação", e.what());
  }
  MailHost = c.MailHost;
  MailUsuario = c.MailUsuario;
  MailSenha = c.MailSenha;
  MailAutentica = c.MailAutentica;
  MailPorta = c.MailPorta;
  FtpHost = c.FtpHost;
  FtpUsuario = c.FtpUsuario;
  FtpSenha = c.FtpSenha;
  ZConnectionAdm = c.Adm;
  ZConnectionGeral = c.Geral;
  lib::DefineParametrosNuvem(c.Nuvem);
  FDConnectionSMS = c.Sms;
  PaginaIPExterno = c.PaginaIPExterno;
  TelefonesSuporte = c.TelefonesSuporte;
}

bool TDm_Base::AbreLoginDB(const std::string& host) {
  TF_LoginDB tela(*this);
  if (!host.empty()) tela.EditHost->setText(QString::fromStdString(host));
  tela.exec();
  // Conecta clears SecaoConexao before any connection attempt, so an empty value here means the
  // screen did not set a section.
  if (SecaoConexao.empty()) SecaoConexao = kFilial1;
  return !tela.TerminaPrograma();
}

// Step 6: ZConnection1 connected to the server, without a database; NomeBD keeps its name.
bool TDm_Base::Conecta() {
  const auto pasta = os::programFolder();
  const auto arquivo = pasta / app::kVorlenIni;
  SecaoConexao.clear();

  // An access package carries the installation key beside Vorlen.ini.
  const auto chave = pasta / app::kArquivoChave;
  std::error_code ec;
  // The import is skipped when the key beside the program is the very file already in use. If the
  // comparison fails, for instance because no key is installed yet, equivalent answers false and
  // the import goes ahead.
  if (fs::exists(chave, ec) && !fs::equivalent(chave, secrets::keyFile(), ec)) {
    try {
      app::ImportaChaveInstalacao(chave, arquivo);
    } catch (const std::exception& e) {
      // A failed import does not end the start; the connection is still attempted with whatever
      // key the workstation has.
      ui::showError("importar a chave da instalação", e.what());
    }
  }

  // A one-time redirection written by the branch registry.
  std::optional<app::FilialIni> temp;
  try {
    temp = app::ConsomeVortemp(pasta);
  } catch (const std::exception& e) {
    ui::showError("conectar ao servidor (Zeos)", e.what());
    return false;
  }
  // A redirection takes precedence over Vorlen.ini, with no falling back: if its server cannot be
  // reached the start ends. NomeBD and SecaoConexao are set only once the connection is open.
  if (temp) {
    try {
      ZConnection1.connect(paramsFrom(*temp));
      NomeBD = temp->bancoDados;
      SecaoConexao = kFilial1;
      return true;
    } catch (const std::exception& e) {
      ui::showError("conectar ao servidor (Zeos)", e.what());
      return false;
    }
  }
  if (fs::exists(arquivo)) return ConectaArquivo(arquivo);
  return ConectaEstacaoNova(arquivo);
}

bool TDm_Base::ConectaArquivo(const fs::path& arquivo) {
  // Opening the file first tells an existing but unreadable file apart from one with wrong
  // contents, and gives it a message of its own.
  if (!std::ifstream(arquivo)) {
    ui::showMessage("Problemas ao carregar o arquivo Vorlen.ini.", ui::Icon::Error, ui::kCaptionInfo);
    return false;
  }
  ini::IniFile f(arquivo);
  // With several branches the user picks one on the connection screen, which also takes charge of
  // connecting.
  if (app::VariasFiliais(f)) return AbreLoginDB();
  try {
    SecaoConexao = kFilial1;
    if (app::LayoutAntigo(f)) {
      const app::FilialIni antigo = app::LeLayoutAntigo(f);
      // The connection comes before the conversion, so a file in the old layout is rewritten only
      // once its settings have proved to work.
      ZConnection1.connect(paramsFrom(antigo));
      NomeBD = antigo.bancoDados;
      return app::ConverteLayoutAntigo(f, antigo);
    }
    app::FilialIni filial = app::LeFiliais(f).front();
    // A list of a cluster's nodes is taken as it stands (the connection tries each).
    if (filial.host != "localhost" && filial.host.find(',') == std::string::npos) {
      // When no address answers the configured host is tried, so that the failure
      // names the server the file points at.
      const std::string usavel =
          lib::RetornaHostNuvem(filial.host, filial.hostEsp, filial.porta, app::ExibeMsgRHHE(f));
      if (!usavel.empty()) filial.host = usavel;
    }
    // Blanks around the values in the file do not count, those of the password included.
    filial.porta = trim(filial.porta);
    filial.login = trim(filial.login);
    filial.senha = trim(filial.senha);
    ZConnection1.connect(paramsFrom(filial));
    NomeBD = trim(filial.bancoDados);
    return true;
  } catch (const std::exception& e) {
    ui::showError("conectar ao servidor (Zeos)", e.what());
    return false;
  }
}

bool TDm_Base::ConectaEstacaoNova(const fs::path& arquivo) {
  SecaoConexao = kFilial1;
  // Connects with the default account on `host` and writes "Filial 1" for it.
  auto conectaPadrao = [&](const std::string& host, bool comBanco) -> int {
    // Answers -1 when no connection could be made, 0 when it was made but the file could not be
    // saved, and 1 when both worked. Callers try something else only on -1; a 0 ends the start.
    const app::FilialIni filial = app::FilialPadrao(host);
    try {
      db::ConnectParams p = paramsFrom(filial);
      // Naming the database makes the connection fail on a server that lacks it, so a MySQL server
      // found on the network counts only if it holds the company database. The local server is
      // tried without it, because BancoDados can create the database there.
      if (comBanco) p.database = filial.bancoDados;
      ZConnection1.connect(p);
    } catch (const std::exception&) {
      return -1;
    }
    NomeBD = filial.bancoDados;
    ini::IniFile f(arquivo);
    try {
      app::GravaFilial(f, 1, filial);
    } catch (const std::exception& e) {
      ui::showError("salvar o arquivo Vorlen.ini", e.what());
      return 0;
    }
    return app::SalvaVorlenIni(f) ? 1 : 0;
  };

  // A server on this machine settles the matter: the network search is offered only when localhost
  // gives -1.
  const int local = conectaPadrao("localhost", false);
  if (local >= 0) return local == 1;

  if (ui::confirm("Deseja procurar o servidor Vorlen na rede local?")) {
    try {
      auto espera = ui::openWait("Procurando servidor Vorlen na rede local aguarde...");
      espera->setProgress(0, 254);
      // The callback moves the progress bar for positions from 0 up, and handles pending events on
      // each call so the window stays responsive. It returns true each time, so the user has no
      // way to stop the search from here.
      const std::string achado = app::ProcuraServidorRede(
          app::PrefixoRedeLocal(), 3306, 1000, [&](int posicao, const std::string& endereco) {
            if (posicao >= 0) {
              espera->setProgress(posicao, 254);
              espera->setDetail("Realizando ping em " + endereco);
            }
            ui::service().processEvents();
            return true;
          });
      // Closes the wait window before the connection screen may open.
      espera.reset();
      if (!achado.empty()) {
        const int r = conectaPadrao(achado, true);
        // The address answered but the default account or database did not work there, so the user
        // completes the settings with the host already filled in.
        if (r < 0) return AbreLoginDB(achado);
        return r == 1;
      }
    } catch (const std::exception& e) {
      ui::showError("ping na faixa de IP local", e.what());
    }
  }
  // Reached when the search was declined, found nothing or threw. The test matters for an
  // exception raised after the connection was opened, in which case the screen is not needed.
  if (!ZConnection1.connected()) return AbreLoginDB();
  return true;
}

// Step 7: the workstation options.
void TDm_Base::OpcoesEstacao() {
  // On a failure the options keep their earlier values. An empty BackupLocal is not "NAO", so the
  // daily backup still runs on a workstation whose options could not be read.
  try {
    ini::IniFile f(os::programFolder() / app::kVorlenIni);
    LeitorBimetricoDigital = app::LeitorBiometrico(f);
    BackupLocal = f.readString(app::kSecaoOutros, app::kChaveBackupLocal);
  } catch (const std::exception& e) {
    ui::showError("ler configurações no Vorlen.ini", e.what());
  }
}

// Step 8: the company database, selected when the server has it (the name compared
// exactly), created from the chosen template otherwise.
bool TDm_Base::BancoDados() {
  bool existe = false;
  for (const auto& row : ZConnection1.query("SHOW databases"))
    existe = existe || row["Database"].asString() == NomeBD;
  if (existe) {
    ZConnection1.selectDatabase(NomeBD);
    // An open second connection is closed first, then reopened with the account of ZConnection1
    // and the database named explicitly. The path that creates a database does not open it, and so
    // skips today's backup and the check list.
    if (FDConnection1.connected()) FDConnection1.disconnect();
    db::ConnectParams p = ZConnection1.params();
    p.database = NomeBD;
    FDConnection1.connect(p);
    return app::SemeiaSeFaltar(ZConnection1);
  }
  TF_RamoNegocio tela;
  tela.PastaModelos = os::programFolder() / "Database";
  tela.TempWindows = TempWindows;
  tela.exec();
  // Closing the screen without a template counts as ending the program, since there is nothing to
  // create the database from.
  if (tela.EncerrarPrograma || tela.ArquivoInicializacao.empty()) return false;
  return app::CriaBancoDados(ZConnection1, NomeBD, tela.ArquivoInicializacao);
}

// Step 9: the daily local backup, once a day, on a workstation that keeps one.
void TDm_Base::BackupDiario() {
  if (!FDConnection1.connected() || BackupLocal == "NAO" || !FazBackup) return;
  const fs::path pasta = CaminhoPadraoVorlen / "Backup";
  // One of the four archives is enough to call the day done. The check looks at the folder and not
  // at a flag, so restarting the program does not repeat the backup, while deleting the day's
  // archives allows a new one.
  for (const auto& nome : ArquivosBackupDoDia(rtl::Date::today()))
    if (fs::exists(pasta / nome)) return;
  if (!FazBackup(*this, pasta))
    ui::showMessage("Erro na realização do backup.", ui::Icon::Error, ui::kCaptionInfo);
}

// Step 10: the opening check list. False when the user refused it (the program ends).
bool TDm_Base::CheckList() {
  if (!FDConnection1.connected()) return true;
  try {
    const auto r = ZConnection1.query("SELECT Abertura, AberturaM FROM tmensagem ORDER BY Controle LIMIT 1");
    // No row, or a value other than exactly "SIM", means there is no check list, and the start
    // goes on.
    if (r.empty() || r[0]["Abertura"].asString() != "SIM") return true;
    auto espera = ui::openWait("Atenção leia a mensagem inteira...");
    espera->setDetail(r[0]["AberturaM"].asString());
    // The message stays on screen for the pause; the window keeps repainting meanwhile.
    QEventLoop pausa;
    // A local event loop waits without blocking the interface: the timer ends it after
    // PausaCheckList, 30 seconds by default, and only then is the question asked.
    QTimer::singleShot(PausaCheckList, &pausa, &QEventLoop::quit);
    pausa.exec();
    const bool sim = ui::service().ask({ui::kCaption, "Confirma a execução do Check List?", ui::Icon::Question,
                                        ui::Buttons::YesNo}) == ui::Answer::Yes;
    return sim;
  } catch (const std::exception&) {
    // An error while reading the message counts as having no check list, so it cannot keep the
    // program from opening.
    return true;
  }
}

// Step 11: old backups, slips and time-clock prints.
void TDm_Base::LimpaArquivosAntigos() {
  struct Limpeza {
    const char* pasta;
    const char* mascara;
    int quantidade;
  };
  // Each row is handled on its own, so the three file types in "Boleto" have separate limits; a
  // type without a row is left alone by this step.
  static const Limpeza lista[] = {{"Backup", "*.zip", 30},
                                  {"Boleto", "*.pdf", 30},
                                  {"Boleto", "*.txt", 30},
                                  {"Boleto", "*.json", 60},
                                  {"Ponto", "*.pdf", 30}};
  for (const auto& l : lista) lib::DeletaArquivoAntigo(CaminhoPadraoVorlen / l.pasta, l.mascara, l.quantidade);
}

// Step 12: the schema upgrade.
bool TDm_Base::AtualizaBanco() {
  app::ContextoAtualizacao ctx{ZConnection1, os::programFolder(), {}, BaixaScript};
  ctx.senhaFabrica = acesso::SenhaFabrica();
  ctx.senhaSuporte = acesso::SenhaSuporte();
  // The settings are read a second time, as Conecta may have imported the key after Contas ran.
  // Contas catches a failure, but here it escapes to DataModuleCreate and ends the start.
  ctx.senhaTelemarketing = app::LeContasInstalacao().SenhaTelemarketing;
  ctx.telefonesSuporte = TelefonesSuporte;
  ctx.LeitorBimetricoDigital = LeitorBimetricoDigital;
  // Opens the file afresh and saves it on each call, so a value is written at once and other
  // sections are taken as they stand at that moment. It captures nothing and therefore does not
  // depend on this object.
  ctx.gravaIni = [](const std::string& secao, const std::string& chave, const std::string& valor) {
    ini::IniFile f(os::programFolder() / app::kVorlenIni);
    f.writeString(secao, chave, valor);
    app::SalvaVorlenIni(f);
  };
  const app::ResultadoAtualizacao r = app::AtualizaBancoDados(ctx);
  // Copied back before the test below because the upgrade works on the copy in the context and may
  // have changed it; LoginInicial later uses the member.
  LeitorBimetricoDigital = ctx.LeitorBimetricoDigital;
  if (r.encerrar) return false;
  TipoSistema = r.configuracoes.TipoSistema;
  TipoVeiculo = r.configuracoes.TipoVeiculo;
  MalaSMSMecanismo = r.configuracoes.MalaSMSMecanismo;
  ConsultaCNPJMecanismo = r.configuracoes.ConsultaCNPJMecanismo;
  return true;
}

std::string LeSignToken(db::Connection& c) {
  const auto r = c.query("SELECT Controle, Token FROM tsign ORDER BY Controle LIMIT 1");
  if (r.empty() || r[0]["Token"].isNull()) return {};
  const std::string guardado = r[0]["Token"].asString();
  // A sealed token that cannot be opened throws instead of returning empty text, so the caller can
  // tell a missing key from an account without a token.
  if (secrets::isSealed(guardado)) {
    auto aberto = secrets::openDetailed(guardado);
    if (!aberto.plain) throw secrets::MissingKey();
    return *aberto.plain;
  }
  if (guardado.empty()) return {};
  // A token kept in clear by an older version: sealed now. Should sealing fail, the token
  // still serves this start and the next start tries again.
  try {
    // The old value in the WHERE clause makes the update apply only while the row still holds what
    // was read, so a token changed meanwhile by another workstation is not overwritten.
    c.execute("UPDATE tsign SET Token = :pT WHERE Controle = :pC AND Token = :pAntigo",
              {{"pT", secrets::seal(guardado)}, {"pC", r[0]["Controle"].asInt()}, {"pAntigo", guardado}});
  } catch (const std::exception&) {
  }
  return guardado;
}

// Step 13: the electronic-signature account token.
void TDm_Base::LeSignToken() {
  try {
    // The leading "::" is required: inside the class the member of the same name hides the free
    // function. On an error SignToken keeps its former value and the start goes on.
    SignToken = ::LeSignToken(ZConnection1);
  } catch (const std::exception& e) {
    std::string suporte = "\n\nSuporte:\n";
    for (const auto& t : TelefonesSuporte) suporte += "\n" + t;
    ui::showError("selecionar SignToken", e.what() + suporte);
  }
}

// Step 15: newer reference tables and packs, only when the maker's server answers soon.
void TDm_Base::Downloads() {
  if (!AtualizaArquivosNuvem || ZConnectionAdm.host.empty()) return;
  try {
    // Zero means the server answered; any other result skips the downloads without a message. The
    // callback keeps the window alive during the wait.
    const int r = net::PingHost(5000, ZConnectionAdm.host, 3306, [] {
      ui::service().processEvents();
      return true;
    });
    if (r != 0) return;
    AtualizaArquivosNuvem(*this);
  } catch (const std::exception& e) {
    ui::showMessage("Ação: Tentativa de consultar nova versão de arquivos e schemas.\n\nClasse do erro: " +
                        nomeClasse(e) + "\n\n" + e.what() + "\n\n" + ui::kSupportSolution,
                    ui::Icon::Error);
  }
}

// Step 16: a database upgraded by a newer build offers the update. False when the
// update ends the program.
bool TDm_Base::VerificaVersao(const std::string& versaoBanco) {
  // Field by field: "1.0.10" is newer than "1.0.9", which removing the dots would not say.
  const std::string exe = lib::RetornaVersaoArquivo(QCoreApplication::applicationFilePath().toStdString());
  // A result of 1 means the database has the higher version; an equal or older one goes on without
  // an update.
  if (CompareVersions(versaoBanco, exe) != 1) return true;
  // Must be set before the hook runs, as the update reads the target version from it. With no hook
  // installed the start continues with the present executable.
  VersaoSistemaOnLine = versaoBanco;
  return !(ExecutaAtualizacao && ExecutaAtualizacao(*this));
}

// Pairs each setting key with the member that holds its copy, so keeping another setting in step
// takes one more row. An absent value clears the member; an unknown key matches no row.
void TDm_Base::AplicaConfiguracao(const std::string& chave, const std::optional<std::string>& valor) {
  const std::string v = valor.value_or("");
  const std::pair<const char*, std::string*> campos[] = {
      {"ImpressoraExtratoSATMFENomeImpressora", &ImpressoraExtratoSATMFENomeImpressora},
      {"ImpressoraExtratoSATMFELarguraBobina", &ImpressoraExtratoSATMFELarguraBobina},
      {"ImpressoraExtratoSATMFEMargemSuperior", &ImpressoraExtratoSATMFEMargemSuperior},
      {"ImpressoraExtratoSATMFEMargemInferior", &ImpressoraExtratoSATMFEMargemInferior},
      {"ImpressoraExtratoSATMFEMargemEsquerda", &ImpressoraExtratoSATMFEMargemEsquerda},
      {"ImpressoraExtratoSATMFEMargemDireita", &ImpressoraExtratoSATMFEMargemDireita},
      {"ModoOperacaoPadraoVorlenTipoSistema", &TipoSistema},
      {"ListarTipoCadastroVeiculoTabelaFipe", &TipoVeiculo},
  };
  for (const auto& [nome, campo] : campos)
    if (chave == nome) *campo = v;
  // This key has no copy here; saving it runs the same set-up hook as the start.
  if (chave == "NF-eDanfeMostraDadosFatura" && ConfiguraSSLNFe) ConfiguraSSLNFe(*this);
}

// Step 17: the CF-e device kind by the company's state.
void TDm_Base::DefineModoSAT() {
  const std::string modo = lib::ModoSATDaEmpresa(ZConnection1);
  // An empty answer leaves ModoSAT with the value it already had.
  if (!modo.empty()) ModoSAT = modo;
}
