#include "app/DmBase.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "app/ConfigIni.h"
#include "app/FLoginDB.h"
#include "lib/cloud_host.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"

TDm_Base* Dm_Base = nullptr;

namespace {

std::string trim(const std::string& s) {
  const char* blanks = " \t\r\n";
  auto b = s.find_first_not_of(blanks);
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

db::ConnectParams paramsFrom(const app::FilialIni& f) {
  db::ConnectParams p;
  p.host = f.host;
  p.port = PortaConexao(f.porta);
  p.user = f.login;
  p.password = f.senha;
  return p;
}

}  // namespace

unsigned PortaConexao(const std::string& texto) {
  const std::string t = trim(texto);
  bool ok = !t.empty() && t.size() <= 5;
  for (char c : t) ok = ok && c >= '0' && c <= '9';
  if (!ok || std::stoul(t) > 65535) throw db::Error("Porta inválida: '" + texto + "'.");
  return static_cast<unsigned>(std::stoul(t));
}

TDm_Base::TDm_Base() { Dm_Base = this; }

TDm_Base::~TDm_Base() {
  if (Dm_Base == this) Dm_Base = nullptr;
}

bool TDm_Base::DataModuleCreate() {
  CaminhoPadraoVorlen = os::workFolder();
  TempWindows = os::tempFolder();
  std::error_code ec;
  std::filesystem::create_directories(CaminhoPadraoVorlen, ec);
  if (!Conecta()) return false;
  // Workstation options.
  {
    ini::IniFile f(os::programFolder() / app::kVorlenIni);
    BackupLocal = f.readString(app::kSecaoOutros, app::kChaveBackupLocal);
  }
  return SelecionaBanco();
}

bool TDm_Base::AbreLoginDB(const std::string& host) {
  TF_LoginDB tela(*this);
  if (!host.empty()) tela.EditHost->setText(QString::fromStdString(host));
  tela.exec();
  return !tela.TerminaPrograma();
}

// Connects ZConnection1 to the server, without a database; NomeBD keeps its name.
bool TDm_Base::Conecta() {
  const auto pasta = os::programFolder();
  const auto arquivo = pasta / app::kVorlenIni;

  // A one-time redirection written by the branch registry.
  if (auto temp = app::ConsomeVortemp(pasta)) {
    try {
      ZConnection1.connect(paramsFrom(*temp));
      NomeBD = temp->bancoDados;
      return true;
    } catch (const std::exception& e) {
      ui::showError("conectar ao servidor (Zeos)", e.what());
      return false;
    }
  }

  if (std::filesystem::exists(arquivo)) {
    if (!std::ifstream(arquivo)) {
      ui::showMessage("Problemas ao carregar o arquivo Vorlen.ini.", ui::Icon::Error,
                      ui::kCaptionInfo);
      return false;
    }
    ini::IniFile f(arquivo);
    if (app::VariasFiliais(f)) return AbreLoginDB();
    try {
      if (app::LayoutAntigo(f)) {
        const app::FilialIni antigo = app::LeLayoutAntigo(f);
        ZConnection1.connect(paramsFrom(antigo));
        NomeBD = antigo.bancoDados;
        return app::ConverteLayoutAntigo(f, antigo);
      }
      const auto filiais = app::LeFiliais(f);
      app::FilialIni filial = filiais.front();
      if (filial.host != "localhost") {
        // When no address answers the configured host is tried, so that the failure
        // names the server the file points at.
        const std::string usavel = lib::RetornaHostNuvem(filial.host, filial.hostEsp,
                                                         filial.porta, app::ExibeMsgRHHE(f));
        if (!usavel.empty()) filial.host = usavel;
      }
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

  // A new workstation: the local server with the default account.
  const app::FilialIni local = app::FilialPadrao();
  try {
    ZConnection1.connect(paramsFrom(local));
  } catch (const std::exception&) {
    return AbreLoginDB();
  }
  NomeBD = local.bancoDados;
  ini::IniFile f(arquivo);
  try {
    app::GravaFilial(f, 1, local);
  } catch (const std::exception& e) {
    ui::showError("salvar o arquivo Vorlen.ini", e.what());
    return false;
  }
  return app::SalvaVorlenIni(f);
}

// Selects NomeBD when the server has it (the name compared exactly).
bool TDm_Base::SelecionaBanco() {
  try {
    for (const auto& row : ZConnection1.query("SHOW databases"))
      if (row["Database"].asString() == NomeBD) {
        ZConnection1.selectDatabase(NomeBD);
        return true;
      }
  } catch (const std::exception& e) {
    ui::showError("selecionar o banco de dados", e.what());
    return false;
  }
  ui::showMessage("O banco de dados \"" + NomeBD +
                      "\" não existe no servidor. A criação de um banco de dados novo ainda "
                      "não está disponível nesta versão do sistema.",
                  ui::Icon::Exclamation);
  return false;
}
