#pragma once
// TF_Principal, the main window: the menus, shortcut buttons and function keys that open
// every screen by class name after its access check, the two panels, the tray icon and
// the background timers. Created before the data module; DefineDados hands it what the
// start-up read, and the first show runs the start (FormShow).
#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/MenuPrincipal.h"

class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QSystemTrayIcon;
class QToolButton;
class QTreeWidget;
class QWidget;

namespace db {
class Connection;
}
namespace principal {
class Relogio;
class TimersPrincipal;
}

// What the window reads from the data module and the start-up.
struct DadosPrincipal {
  db::Connection* conn = nullptr;  // ZConnection1
  std::string TipoSistema;         // "0" standard, "1" workshop
  std::string NomeBD;
  std::string BackupLocal;         // "SIM"/"NAO"
  std::string Leitor;              // fingerprint reader kind of Vorlen.ini
  std::string Empresa;             // "Empresa" of QryEmpresa
  std::string EmailEmpresa;        // "Email" of QryEmpresa
  bool EmailEmpresaNulo = false;
  std::string CnpjEmpresa;
  std::string TEmpresaCidade;
  std::string TEmpresaEstado;
  std::string IBPTax;              // "IBPTax" of QryConf
  std::string Fipe;                // "Fipe" of QryConf
};

class TF_Principal : public QMainWindow {
  Q_OBJECT
 public:
  // `relogio`: the timers' clock (tests); null for the system clock.
  explicit TF_Principal(QWidget* parent = nullptr, principal::Relogio* relogio = nullptr);
  ~TF_Principal() override;

  void DefineDados(const DadosPrincipal& dados);
  // The start of the window; run by the first show once the data are set.
  void FormShow();

  // Runs a menu item, shortcut button or function-key action by component name.
  void Executa(const std::string& nome);
  // The launch rule's second half: creates the registered screen, applies the presets and
  // shows it modally; it is released when it closes. A class not registered yet only
  // tells the user so. False when nothing was opened.
  bool AbreTela(const std::string& classe, const std::vector<principal::Preset>& presets = {});
  // Installs the routine of an action item ("Atualizar1", "VisualizararquivoXML1", ...,
  // "PublicaAtualizacao" for Ctrl+D+P, "CarregaLogotipos" for the start's logo refresh).
  void DefineAcao(const std::string& nome, std::function<void()> acao);
  bool TemAcao(const std::string& nome) const { return acoes_.count(nome) != 0; }

  // The close at the configured hour: asks every open screen to close first; when one
  // refuses (unsaved work), the program stays open and nothing is lost.
  void FechaPorHorario();
  // Ends the application (Sair2, Sair3, the start failure, the refused cash-desk
  // reopening). Replaceable so tests can watch it.
  std::function<void()> FinalizaAplicacao;
  // Whether the closing, left with its cycle open, ends the program (the daily rule);
  // installed by the composition.
  std::function<bool()> FechamentoDeixadoEncerra;

  // The title line of the start (with the port) or of a new login (without it).
  std::string MontaCaption(bool comPorta) const;

  QAction* acao(const std::string& nome) const;
  QMenu* menu(const std::string& nome) const;
  // The timers, made by DefineDados (null before).
  principal::TimersPrincipal* timers() { return timers_.get(); }

  QWidget* PanelPadrao;
  QWidget* PanelPainel;
  QLabel* Imageoff;
  QLabel* Imageon;
  QLabel* LabelCabecalho;
  QLabel* LabelRodape;
  QLabel* Label2;
  QLabel* Labelversao;
  QWidget* PanelMalaEmail;
  QWidget* PanelMalaSMS;
  QLabel* LabelMalaEmail;
  QLabel* LabelMalaSMS;
  QProgressBar* ProgressBarMalaEmail;
  QProgressBar* ProgressBarMalaSMS;
  QTreeWidget* ListViewMalaEmail;
  QTreeWidget* ListViewMalaSMS;
  QSystemTrayIcon* TrayIcon1;
  QMenu* PopupMenu1;
  std::vector<QToolButton*> botoes;

  // Brings PanelPadrao (true) or PanelPainel to the front.
  void MostraPainelPadrao(bool padrao);
  bool PainelPadraoNaFrente() const;

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void montaMenus();
  void montaPaineis();
  void montaBandeja();
  void defineAcoesProprias();
  void executaItem(const principal::ItemMenu& item);
  bool verifica(const principal::ItemMenu& item);
  void naoDisponivel(const std::string& oque);
  void teclaPressionada(int tecla, Qt::KeyboardModifiers mods);
  void aplicaModo();
  bool existeFilial();
  void fechamentoCaixa();
  void aberturaCaixa();
  void avisosInicio();

  DadosPrincipal dados_;
  bool iniciado_ = false;
  std::map<std::string, QAction*> acoesMenu_;
  std::map<std::string, QMenu*> menus_;
  std::map<std::string, std::function<void()>> acoes_;
  std::vector<int> teclasAbaixadas_;
  // The key event whose keys already ran, while it goes on to the parents of the control
  // it was delivered to; only compared, never read.
  const QEvent* teclaTratada_ = nullptr;
  QStackedWidget* pilha_ = nullptr;
  std::unique_ptr<principal::TimersPrincipal> timers_;
  principal::Relogio* relogio_ = nullptr;
};

// The one main window, or nullptr.
extern TF_Principal* F_Principal;
