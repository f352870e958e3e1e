/*
 * Builds the main window from the tables of menu items, shortcut buttons and function keys, and
 * runs whatever the user picks. A click or key becomes a name given to Executa, which finds the
 * item; executaItem checks the permission and then opens a screen by class name or runs a function
 * registered in acoes_. DefineDados must supply a connection before the window is shown: it
 * creates the timers, and showEvent then runs FormShow once. The cash desk routines share the
 * global StatusCaixa, which they reread from the database before deciding. The program is ended
 * through FinalizaAplicacao, which stops the timers first.
 */
#include "app/FPrincipal.h"

#include "platform/devices/fingerprint.h"

#include "lib/FilaExportacao.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QEventLoop>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "access/FPapel.h"
#include "access/Logado.h"
#include "access/LoginSistema.h"
#include "access/Permissao.h"
#include "screens/AbreTela.h"
#include "app/ContasInstalacao.h"
#include "app/TimersPrincipal.h"
#include "app/ValoresSistema.h"
#include "lib/ConsultaCampo.h"
#include "lib/RotinasVenda.h"
#include "lib/system_helpers.h"
#include "lib/system_helpers_qt.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"

// Set by the constructor; the destructor clears it only while it still points to the window being
// destroyed.
TF_Principal* F_Principal = nullptr;

using principal::ItemMenu;
using principal::Preset;
using principal::Tipo;
using principal::Verificacao;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Installation values: the maker's site and support lines.
std::string site() { return app::LeAjuste(app::ajuste::PaginaSite); }
// n counts from 1. Testing n >= 1 first keeps zero or a negative number from turning into a huge
// index in the cast. With one phone configured, n = 2 fails 2 <= 1 and gives an empty string,
// which callers can read as "no such line".
std::string foneSuporte(int n) {
  const auto t = app::LeContasInstalacao().TelefonesSuporte;
  return n >= 1 && static_cast<std::size_t>(n) <= t.size() ? t[static_cast<std::size_t>(n) - 1] : std::string();
}
std::string emailSuporte() { return app::LeAjuste(app::ajuste::SuporteEmail); }

// The build date of the program, DD/MM/YYYY.
QString dataCompilacao() {
  // __DATE__ pads a one-digit day with a blank, as in "Jan  5 2025"; simplified() reduces it to
  // one blank so that "MMM d yyyy" matches. The C locale is needed because the month names are
  // English whatever the user's language.
  const QDate d = QLocale::c().toDate(QString(__DATE__).simplified(), "MMM d yyyy");
  return d.toString("dd/MM/yyyy");
}

// Applies one preset to a screen that is not shown yet. An empty component name means the screen
// itself; otherwise the child is searched by object name at any depth, and a name that is not
// found is skipped without notice.
void aplica(QWidget* tela, const Preset& p) {
  QWidget* alvo = *p.componente ? tela->findChild<QWidget*>(p.componente) : tela;
  if (!alvo) return;
  const QString valor = QString::fromUtf8(p.valor);
  switch (p.modo) {
    // The text goes to the first type that matches. QAbstractButton also takes in check boxes and
    // radio buttons; a widget of another kind is left as it is.
    case Preset::Modo::Texto:
      if (auto* l = qobject_cast<QLabel*>(alvo)) l->setText(valor);
      else if (auto* b = qobject_cast<QAbstractButton*>(alvo)) b->setText(valor);
      else if (auto* e = qobject_cast<QLineEdit*>(alvo)) e->setText(valor);
      break;
    case Preset::Modo::Visivel: alvo->setVisible(true); break;
    case Preset::Modo::Oculto: alvo->setVisible(false); break;
    case Preset::Modo::Marcado:
      if (auto* b = qobject_cast<QAbstractButton*>(alvo)) b->setChecked(true);
      break;
    case Preset::Modo::Desabilitado: alvo->setEnabled(false); break;
    case Preset::Modo::Caption: alvo->setWindowTitle(valor); break;
    // Appends to the title the screen has at that moment, so a Caption preset must come earlier in
    // the list than its suffix.
    case Preset::Modo::SufixoCaption: alvo->setWindowTitle(alvo->windowTitle() + valor); break;
    case Preset::Modo::Propriedade: {
      // The value has the form "name=value", cut at the first '='. "maximum=10" sets the property
      // maximum to the text "10", left to Qt to convert; "a=b=c" sets a to "b=c". Without '=', or
      // with nothing before it, no property is set.
      const int igual = valor.indexOf('=');
      if (igual > 0) alvo->setProperty(valor.left(igual).toUtf8().constData(), valor.mid(igual + 1));
      break;
    }
  }
}

// Shows a screen modally and returns when it closes.
void mostraModal(QWidget* tela) {
  acesso::PreparaTela(tela);
  if (auto* d = qobject_cast<QDialog*>(tela)) {
    d->exec();
    return;
  }
  // A plain widget has no exec(), so a local event loop stands in for it. WA_DeleteOnClose makes
  // closing destroy the widget, and destroyed ends the loop. If the widget were already gone after
  // show(), its quit would have come before the loop started and exec() would never return, hence
  // the test on vivo.
  QPointer<QWidget> vivo(tela);
  QEventLoop laco;
  tela->setWindowModality(Qt::ApplicationModal);
  tela->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(tela, &QObject::destroyed, &laco, &QEventLoop::quit);
  tela->show();
  if (vivo) laco.exec();
}

}  // namespace

TF_Principal::TF_Principal(QWidget* parent, principal::Relogio* relogio) : QMainWindow(parent), relogio_(relogio) {
  setObjectName("TF_Principal");
  setWindowTitle("Vorlen");
  resize(1020, 729);
  F_Principal = this;
  // Kept as a callable, and the callers look it up when they run. timers_ is null until
  // DefineDados has received a connection, so it is tested before the timers are stopped.
  FinalizaAplicacao = [this] {
    if (timers_) timers_->ParaTodos();
    QApplication::quit();
    close();
  };
  montaMenus();
  montaPaineis();
  montaBandeja();
  defineAcoesProprias();
  // KeyPreview: the window sees every key of its own controls first.
  qApp->installEventFilter(this);
}

TF_Principal::~TF_Principal() {
  // Taken off first, so that no application event reaches eventFilter while the window's parts are
  // being destroyed.
  qApp->removeEventFilter(this);
  if (F_Principal == this) F_Principal = nullptr;
}

// Walks the item table in order. A menu has to come before its children, since menus_.at() throws
// for a parent not created yet. An item with no parent goes straight onto the menu bar, where
// separadorAntes has no effect.
void TF_Principal::montaMenus() {
  QMenuBar* barra = menuBar();
  barra->setObjectName("MainMenu1");
  for (const ItemMenu& i : principal::ItensMenu()) {
    QMenu* pai = *i.pai ? menus_.at(i.pai) : nullptr;
    if (i.separadorAntes && pai) pai->addSeparator();
    if (i.tipo == Tipo::Menu) {
      QMenu* m = pai ? pai->addMenu(QString::fromUtf8(i.caption)) : barra->addMenu(QString::fromUtf8(i.caption));
      m->setObjectName(i.nome);
      m->menuAction()->setObjectName(i.nome);
      menus_[i.nome] = m;
      // A submenu is also recorded by its action, so acao() finds menus and plain items alike,
      // while menu() finds only menus.
      acoesMenu_[i.nome] = m->menuAction();
      continue;
    }
    QAction* a = pai ? pai->addAction(QString::fromUtf8(i.caption)) : barra->addAction(QString::fromUtf8(i.caption));
    a->setObjectName(i.nome);
    a->setEnabled(i.tipo != Tipo::Desativado);
    // The lambda keeps its own copy of the name and resolves it on the click, so a function
    // registered later with DefineAcao is still found.
    const std::string nome = i.nome;
    connect(a, &QAction::triggered, this, [this, nome] { Executa(nome); });
    acoesMenu_[i.nome] = a;
  }
}

// Creates the two pages of the stack: the standard panel with picture, heading, shortcut buttons
// and footer, and the mailing panel with its two lists. The member pointers set here are used by
// eventFilter and FormShow, so this runs in the constructor.
void TF_Principal::montaPaineis() {
  pilha_ = new QStackedWidget(this);
  setCentralWidget(pilha_);

  PanelPadrao = new QWidget;
  PanelPadrao->setObjectName("PanelPadrao");
  auto* grade = new QGridLayout(PanelPadrao);
  Imageoff = new QLabel(PanelPadrao);
  Imageoff->setObjectName("Imageoff");
  Imageoff->setScaledContents(true);
  Imageon = new QLabel(PanelPadrao);
  Imageon->setObjectName("Imageon");
  Imageon->setScaledContents(true);
  Imageon->hide();
  // Both pictures span the four grid rows, and the heading, buttons and footer are added to the
  // same cells afterwards. Having been created later, those widgets lie above the pictures;
  // creating the pictures last would cover them.
  grade->addWidget(Imageoff, 0, 0, 4, 1);
  grade->addWidget(Imageon, 0, 0, 4, 1);

  LabelCabecalho = new QLabel("NOME DE SUA EMPRESA", PanelPadrao);
  LabelCabecalho->setObjectName("LabelCabecalho");
  LabelCabecalho->setAlignment(Qt::AlignCenter);
  QFont f = LabelCabecalho->font();
  f.setPointSize(f.pointSize() * 2);
  f.setBold(true);
  LabelCabecalho->setFont(f);
  grade->addWidget(LabelCabecalho, 0, 0);

  auto* faixa = new QWidget(PanelPadrao);
  auto* botoesLayout = new QGridLayout(faixa);
  int n = 0;
  for (const principal::BotaoAtalho& b : principal::BotoesAtalho()) {
    auto* botao = new QToolButton(faixa);
    botao->setObjectName(b.nome);
    botao->setText(QString::fromUtf8(b.caption));
    botao->setToolTip(QString::fromUtf8(b.hint));
    botao->setAutoRaise(true);
    botao->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    botao->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    botao->setIconSize(QSize(40, 40));
    botao->setMinimumWidth(110);
    const std::string nome = b.nome;
    connect(botao, &QToolButton::clicked, this, [this, nome] { Executa(nome); });
    // Eight buttons to a row: the tenth has n = 9 and goes to row 9 / 8 = 1, column 9 % 8 = 1.
    botoesLayout->addWidget(botao, n / 8, n % 8);
    botoes.push_back(botao);
    ++n;
  }
  grade->addWidget(faixa, 1, 0, Qt::AlignHCenter | Qt::AlignTop);
  grade->setRowStretch(2, 1);

  auto* rodape = new QWidget(PanelPadrao);
  auto* rl = new QGridLayout(rodape);
  LabelRodape = new QLabel(rodape);
  LabelRodape->setObjectName("LabelRodape");
  LabelRodape->setAlignment(Qt::AlignCenter);
  LabelRodape->setCursor(Qt::PointingHandCursor);
  LabelRodape->setToolTip("Clique Aqui para Visitar o Site");
  // Joins the site and up to two support phones with three blanks. An empty part adds neither text
  // nor blanks, and the first part present gets no blanks before it.
  std::string textoRodape = site();
  for (int i = 1; i <= 2; ++i)
    if (!foneSuporte(i).empty()) textoRodape += (textoRodape.empty() ? "" : "   ") + foneSuporte(i);
  LabelRodape->setText(q(textoRodape));
  // A QLabel has no clicked signal, so the click is taken from its mouse release in eventFilter.
  LabelRodape->installEventFilter(this);
  Label2 = new QLabel("Versão", rodape);
  Label2->setObjectName("Label2");
  Labelversao = new QLabel(dataCompilacao(), rodape);
  Labelversao->setObjectName("Labelversao");
  rl->addWidget(LabelRodape, 0, 0, 1, 3);
  rl->addWidget(Label2, 1, 1, Qt::AlignRight);
  rl->addWidget(Labelversao, 1, 2, Qt::AlignLeft);
  grade->addWidget(rodape, 3, 0);

  PanelPainel = new QWidget;
  PanelPainel->setObjectName("PanelPainel");
  PanelPainel->setAutoFillBackground(true);
  QPalette branco = PanelPainel->palette();
  branco.setColor(QPalette::Window, Qt::white);
  PanelPainel->setPalette(branco);
  auto* painel = new QVBoxLayout(PanelPainel);
  // Builds one mailing panel. The label, bar and list pointers come in by reference, so the
  // window's members are filled directly. Both panels are added with stretch 1 and share the
  // height equally.
  auto mala = [&](const char* nomePainel, const char* titulo, const char* nomeLabel, const char* nomeBarra,
                  const char* nomeLista, const QStringList& colunas, QLabel*& label, QProgressBar*& barra,
                  QTreeWidget*& lista) {
    auto* p = new QWidget(PanelPainel);
    p->setObjectName(nomePainel);
    auto* l = new QVBoxLayout(p);
    label = new QLabel(titulo, p);
    label->setObjectName(nomeLabel);
    label->setAlignment(Qt::AlignCenter);
    lista = new QTreeWidget(p);
    lista->setObjectName(nomeLista);
    lista->setRootIsDecorated(false);
    lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista->setHeaderLabels(colunas);
    lista->setColumnWidth(0, 80);
    lista->header()->setStretchLastSection(true);
    QPalette dica = lista->palette();
    dica.setColor(QPalette::Base, QApplication::palette().color(QPalette::ToolTipBase));
    lista->setPalette(dica);
    barra = new QProgressBar(p);
    barra->setObjectName(nomeBarra);
    l->addWidget(label);
    l->addWidget(lista, 1);
    l->addWidget(barra);
    painel->addWidget(p, 1);
    return p;
  };
  PanelMalaEmail = mala("PanelMalaEmail", "Mala Direta via E-mail", "LabelMalaEmail", "ProgressBarMalaEmail",
                        "ListViewMalaEmail", {"Status", "Tarefa"}, LabelMalaEmail, ProgressBarMalaEmail,
                        ListViewMalaEmail);
  PanelMalaSMS = mala("PanelMalaSMS", "Mala Direta via SMS", "LabelMalaSMS", "ProgressBarMalaSMS", "ListViewMalaSMS",
                      {"Status", ""}, LabelMalaSMS, ProgressBarMalaSMS, ListViewMalaSMS);

  pilha_->addWidget(PanelPadrao);
  pilha_->addWidget(PanelPainel);
  for (QWidget* w : {static_cast<QWidget*>(PanelPadrao), static_cast<QWidget*>(Imageoff),
                     static_cast<QWidget*>(Imageon), PanelPainel})
    w->installEventFilter(this);
  MostraPainelPadrao(true);
}

// The icon and its menu are created even where the desktop has no tray, so TrayIcon1 and
// PopupMenu1 are valid pointers after construction; only showing the icon depends on the tray.
void TF_Principal::montaBandeja() {
  TrayIcon1 = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_ComputerIcon), this);
  TrayIcon1->setObjectName("TrayIcon1");
  TrayIcon1->setToolTip("Vorlen");
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  QAction* sair = PopupMenu1->addAction("Sair");
  sair->setObjectName("Sair3");
  connect(sair, &QAction::triggered, this, [this] { FinalizaAplicacao(); });
  TrayIcon1->setContextMenu(PopupMenu1);
  if (QSystemTrayIcon::isSystemTrayAvailable()) TrayIcon1->show();
}

void TF_Principal::MostraPainelPadrao(bool padrao) { pilha_->setCurrentWidget(padrao ? PanelPadrao : PanelPainel); }
bool TF_Principal::PainelPadraoNaFrente() const { return pilha_->currentWidget() == PanelPadrao; }

// Returns null for a name missing from the item table; callers that use the result directly depend
// on the name being there.
QAction* TF_Principal::acao(const std::string& nome) const {
  auto it = acoesMenu_.find(nome);
  return it == acoesMenu_.end() ? nullptr : it->second;
}

QMenu* TF_Principal::menu(const std::string& nome) const {
  auto it = menus_.find(nome);
  return it == menus_.end() ? nullptr : it->second;
}

// Replaces an earlier function of the same name, including one set by defineAcoesProprias.
void TF_Principal::DefineAcao(const std::string& nome, std::function<void()> fn) { acoes_[nome] = std::move(fn); }

void TF_Principal::DefineDados(const DadosPrincipal& dados) {
  dados_ = dados;
  // The timers are created on the first call that brings a connection; later calls replace the
  // data and leave the timers in place. FormShow relies on timers_ existing whenever conn is set.
  if (dados_.conn && !timers_) {
    principal::TimersPrincipal::Acoes a;
    // Read through a function, so the timers get the status of the moment and not the one held
    // when they were created.
    a.statusCaixa = [] { return StatusCaixa; };
    a.fechamentoCaixa = [this] {
      if (QAction* x = acao("FechamentoDoCaixa")) x->trigger();
    };
    a.fechaSistema = [this] { FechaPorHorario(); };
    timers_ = std::make_unique<principal::TimersPrincipal>(*dados_.conn, std::move(a), relogio_, this);
  }
}

// ---- the launch rule ----

void TF_Principal::naoDisponivel(const std::string& oque) {
  ui::showMessage(oque + " ainda não está disponível nesta versão do sistema.", ui::Icon::Exclamation);
}

// True means that the screen was shown and has closed, not that the user finished anything in it.
// Callers that depend on the outcome, such as aberturaCaixa, read the state again afterwards.
// False means that the class is not registered or gave no widget.
bool TF_Principal::AbreTela(const std::string& classe, const std::vector<Preset>& presets) {
  if (!ui::isScreenRegistered(classe)) {
    // Named as the user reached it, never by its internal class.
    const std::string nome = principal::NomeDaTela(classe);
    naoDisponivel(nome == "esta tela" ? std::string("Esta tela") : "A tela \"" + nome + "\"");
    return false;
  }
  QWidget* tela = ui::createScreen(classe, this);
  if (!tela) return false;
  // Created with this window as parent, a plain widget would be drawn inside it; the Window flag
  // makes it a window of its own.
  if (!tela->isWindow()) tela->setWindowFlag(Qt::Window);
  for (const Preset& p : presets) aplica(tela, p);
  // A plain widget deletes itself on closing, which turns vivo null and makes the delete below do
  // nothing. A dialog survives exec() and is deleted there.
  QPointer<QWidget> vivo(tela);
  mostraModal(tela);
  delete vivo.data();  // each launch makes a fresh screen
  return true;
}

// Without a connection nothing is allowed. Propria passes here because the item's own function
// does the checking.
bool TF_Principal::verifica(const ItemMenu& i) {
  if (!dados_.conn) return false;
  switch (i.verificacao) {
    case Verificacao::Nenhuma:
    case Verificacao::Propria: return true;
    case Verificacao::Normal: return VerificaPermissao(*dados_.conn, i.funcao, i.formulario);
    case Verificacao::DoisNiveis:
      // Either level lets the user in. The fuller one is tried first by the silent check, and the
      // simple one is asked for only when that fails.
      return VerificaPermissaoSilenciosa(*dados_.conn, "Completo com Margem", i.tela) ||
             VerificaPermissao(*dados_.conn, "Simples sem Margem", i.tela);
  }
  return false;
}

void TF_Principal::executaItem(const ItemMenu& i) {
  // Disabled items are refused here as well, because a shortcut button or function key can name an
  // item without passing through its greyed menu entry.
  switch (i.tipo) {
    case Tipo::Menu:
    case Tipo::Desativado: return;
    case Tipo::Fecha: close(); return;
    case Tipo::Encerra: FinalizaAplicacao(); return;
    case Tipo::Tela:
      if (verifica(i)) AbreTela(i.tela, i.presets);
      return;
    case Tipo::Acao: {
      if (!verifica(i)) return;
      auto it = acoes_.find(i.nome);
      if (it == acoes_.end()) {
        // '&' marks the shortcut letter in a caption and is removed for the message: "&Vendas" is
        // shown as "Vendas".
        naoDisponivel("A função \"" + QString::fromUtf8(i.caption).remove('&').toStdString() + "\"");
        return;
      }
      // Runs a copy, because the function may call DefineAcao for its own name, and replacing the
      // stored function during its own call would destroy it.
      auto fn = it->second;
      fn();
      return;
    }
  }
}

// Searches menu items, then shortcut buttons, then the function keys' own items, and last the
// registered functions. The first match wins, so a button sharing its name with a menu item runs
// the menu item.
void TF_Principal::Executa(const std::string& nome) {
  if (const ItemMenu* i = principal::ItemPorNome(nome)) {
    executaItem(*i);
    return;
  }
  for (const principal::BotaoAtalho& b : principal::BotoesAtalho())
    if (nome == b.nome) {
      // A button that names an item goes through Executa again and gets that item's permission
      // check; otherwise it carries its own item, which executaItem checks in the same way.
      if (*b.item) {
        Executa(b.item);
      } else {
        executaItem(b.proprio);
      }
      return;
    }
  for (const principal::TeclaFuncao& t : principal::TeclasFuncao())
    if (*t.proprio.nome && nome == t.proprio.nome) {
      executaItem(t.proprio);
      return;
    }
  // Reached when no table holds the name. The function runs directly, without verifica, and an
  // unknown name does nothing.
  auto it = acoes_.find(nome);
  if (it != acoes_.end()) {
    auto fn = it->second;
    fn();
  }
}

// ---- routines of the window's own items ----

bool TF_Principal::existeFilial() { return lib::ExisteFilial(*dados_.conn, dados_.CnpjEmpresa); }

// The cash status is the newest cycle's, as another workstation may have opened or
// closed it; the value kept in memory stands only where the database has no cycle.
static void atualizaStatusCaixa(db::Connection& c) {
  const std::string s = lib::RetornaStatusCaixa(c);
  if (!s.empty()) StatusCaixa = s;
}

// The status is read before the screen, to refuse a second closing, and again after it, to learn
// what the user did. Once the cash desk is closed, a user allowed to open it goes straight on to
// the opening screen; for another user the program ends.
void TF_Principal::fechamentoCaixa() {
  atualizaStatusCaixa(*dados_.conn);
  if (StatusCaixa == "Fechado") {
    ui::showMessage("O Caixa ja esta fechado.", ui::Icon::Exclamation);
    return;
  }
  if (!VerificaPermissao(*dados_.conn, "Botao Visualizar", "TF_CaixaFechamento")) return;
  if (!AbreTela("TF_CaixaFechamento")) return;
  atualizaStatusCaixa(*dados_.conn);
  // Still open after the screen: FechamentoDeixadoEncerra decides whether the program ends. When
  // it is not set, the window simply stays open.
  if (StatusCaixa != "Fechado") {
    // Left open under the daily rule: the program ends, the screen being closed.
    if (FechamentoDeixadoEncerra && FechamentoDeixadoEncerra()) FinalizaAplicacao();
    return;
  }
  if (VerificaPermissaoSilenciosa(*dados_.conn, "Botao Visualizar", "TF_CaixaAbertura")) {
    aberturaCaixa();
    return;
  }
  ui::showMessage("O Caixa esta fechado e você não tem permissão para abrir.", ui::Icon::Exclamation);
  FinalizaAplicacao();
}

// No work without an open cash desk: the opening left unopened ends the program, once
// its screen has closed.
void TF_Principal::aberturaCaixa() {
  // If the screen could not be shown, the program goes on; ending it is reserved for an opening
  // screen that was shown and left without opening the cash desk.
  if (!AbreTela("TF_CaixaAbertura")) return;
  atualizaStatusCaixa(*dados_.conn);
  if (StatusCaixa != "Aberto") FinalizaAplicacao();
}

// Fills acoes_ under the names of the items that need more than opening a screen. When reached
// through an item, verifica has already refused a null connection, which is why these functions
// use *dados_.conn without testing it.
void TF_Principal::defineAcoesProprias() {
  auto semFilial = [] { ui::showMessage("Não existe nenhuma filial cadastrada.", ui::Icon::Exclamation); };
  acoes_["NovoLogin"] = [this] {
    acesso::NovoLogin(*dados_.conn, dados_.Leitor, this);
    setWindowTitle(q(MontaCaption(false)));
  };
  acoes_["ProdutoNuvem"] = [this] {
    // Two conditions come before the permission: business code "00" is refused, and the setting
    // must be exactly "SIM", so an empty or missing value refuses too.
    if (lib::RetornaValorCampo(*dados_.conn, "Codigo", "tramonegocio", "Controle", "1") == "00") {
      ui::showMessage("Seu ramo de negocio não permite acesso ao cadastro de produtos da nuvem.",
                      ui::Icon::Exclamation);
      return;
    }
    if (lib::RetornaConfiguracao(*dados_.conn, "PermitiCadastraConsultaProdutoBaseNuvem") != "SIM") {
      ui::showMessage("Acesso ao cadastro de produtos da nuvem não autorizado na central de configuração.",
                      ui::Icon::Exclamation);
      return;
    }
    if (VerificaPermissao(*dados_.conn, "Botao Visualizar", "TF_ProdNuvem")) AbreTela("TF_ProdNuvem");
  };
  acoes_["MarcaodePonto1"] = [this] {
    // The fingerprint reader's service answering stands for the reader software's "DpHost" service.
    const std::string classe =
        devices::fingerprintReader().serviceAvailable() ? "TF_PontoMarcacaoBio" : "TF_PontoMarcacao";
    // The permission is asked for the class just chosen, so the right to one of the two screens
    // does not open the other.
    if (VerificaPermissao(*dados_.conn, "Visualizar", classe)) AbreTela(classe);
  };
  acoes_["AberturadoCaixa1"] = [this] {
    atualizaStatusCaixa(*dados_.conn);
    if (StatusCaixa == "Aberto") {
      ui::showMessage("O Caixa ja esta aberto.", ui::Icon::Exclamation);
      return;
    }
    if (VerificaPermissao(*dados_.conn, "Botao Visualizar", "TF_CaixaAbertura")) aberturaCaixa();
  };
  acoes_["FechamentoDoCaixa"] = [this] { fechamentoCaixa(); };
  acoes_["Produto2"] = [this, semFilial] {
    if (existeFilial())
      AbreTela("TF_ConProdutoFilialTodos");
    else
      semFilial();
  };
  acoes_["ContasaPagar1"] = [this, semFilial] {
    if (existeFilial())
      AbreTela("TF_ContaPFilialTodos");
    else
      semFilial();
  };
  acoes_["ControledeAcesso1"] = [this] {
    if (PodeAbrirPapel(*dados_.conn)) AbreTela("TF_Papel");
  };
  acoes_["ConsultarCEP1"] = [this] {
    // Local copies keep the text behind c_str() alive while AbreTela uses the presets, even if
    // dados_ is replaced meanwhile.
    const std::string cidade = dados_.TEmpresaCidade, estado = dados_.TEmpresaEstado;
    AbreTela("TF_ConsultaCEP",
             {{Preset::Modo::Texto, "EditCidade", cidade.c_str()}, {Preset::Modo::Texto, "EditEstado", estado.c_str()}});
  };
}

// ---- keys and panels ----

bool TF_Principal::eventFilter(QObject* o, QEvent* e) {
  // A screen a key opens is modal: the key event goes on to the parents of its control
  // only after the screen is closed, when nothing may have focus any more, and no other
  // event comes in between. Any other event ends that run.
  const bool jaTratada = e == teclaTratada_;
  if (!jaTratada) teclaTratada_ = nullptr;
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
    auto* w = qobject_cast<QWidget*>(o);
    auto* k = static_cast<QKeyEvent*>(e);
    // Keys typed in other windows are left out, and so are repeats, so holding a function key down
    // runs its item once.
    if (w && w->window() == this && !k->isAutoRepeat()) {
      const int tecla = k->key();
      if (e->type() == QEvent::KeyRelease) {
        // teclasAbaixadas_ holds the keys now down, without duplicates, for the combinations
        // tested in teclaPressionada.
        std::erase(teclasAbaixadas_, tecla);
      } else {
        if (std::find(teclasAbaixadas_.begin(), teclasAbaixadas_.end(), tecla) == teclasAbaixadas_.end())
          teclasAbaixadas_.push_back(tecla);
        // A key event reaches the filter once per widget it propagates to; it is handled
        // where it was first delivered, and goes on to the control as usual.
        if (!jaTratada && (o == QApplication::focusWidget() || (!QApplication::focusWidget() && o == this))) {
          teclaPressionada(tecla, k->modifiers());
          // Set after the call, not before: a screen opened by the key runs its own event loop,
          // and the events passing through this filter there would reset the mark to null.
          teclaTratada_ = e;
        }
      }
    }
    return QMainWindow::eventFilter(o, e);
  }
  if (e->type() == QEvent::MouseButtonDblClick) {
    // Double clicks switch between the two pages of the stack. Returning true ends the event here,
    // so it does not go on to a parent and switch the page back.
    if (o == PanelPadrao || o == Imageoff || o == Imageon) {
      MostraPainelPadrao(false);
      return true;
    }
    if (o == PanelPainel) {
      MostraPainelPadrao(true);
      return true;
    }
  }
  if (e->type() == QEvent::MouseButtonRelease && o == LabelRodape) {
    lib::AbreLink(site());
    return true;
  }
  return QMainWindow::eventFilter(o, e);
}

// Runs the table entry for the key: the menu item it names or, when that is empty, the entry's own
// item. The key has already been added to teclasAbaixadas_ by eventFilter.
void TF_Principal::teclaPressionada(int tecla, Qt::KeyboardModifiers mods) {
  for (const principal::TeclaFuncao& t : principal::TeclasFuncao())
    if (t.tecla == tecla) Executa(*t.item ? t.item : t.proprio.nome);
  auto abaixada = [&](int k) {
    return std::find(teclasAbaixadas_.begin(), teclasAbaixadas_.end(), k) != teclasAbaixadas_.end();
  };
  // Ctrl with D and P held together, in either order: pressing D alone does nothing, and pressing
  // P while D is still down meets the condition. Nothing happens unless "PublicaAtualizacao" has
  // been registered.
  if ((mods & Qt::ControlModifier) && abaixada(Qt::Key_D) && abaixada(Qt::Key_P)) {
    auto it = acoes_.find("PublicaAtualizacao");
    if (it != acoes_.end()) {
      auto fn = it->second;
      fn();
    }
  }
}

// ---- start ----

std::string TF_Principal::MontaCaption(bool comPorta) const {
  if (!dados_.conn) return "Vorlen";
  db::Connection& c = *dados_.conn;
  // The names are looked up by the logged user and role on each call, so calling this again after
  // a new login gives the new title.
  const std::string usuario = lib::RetornaValorCampo(c, "Nome", "tusuario", "Controle", std::to_string(UsuarioLogado));
  const std::string papel = lib::RetornaValorCampo(c, "Nome", "tpapel", "Controle", std::to_string(PapelLogado));
  std::string servidor = c.params().host;
  // With host "srv1", port 3306 and database "dados", the title shows "srv1 - 3306 - dados";
  // without the port, "srv1 - dados".
  if (comPorta) servidor += " - " + std::to_string(c.params().port);
  return "Vorlen  [Usuario: " + usuario + " - Papel: " + papel + "]  [Servidor: " + servidor + " - " + dados_.NomeBD +
         "]  [Versão IBPTax: " + dados_.IBPTax + "] [Data Fipe: " + dados_.Fipe + "]";
}

// The item names used here must stay in the item table: acao() returns null for an unknown name,
// and its result is used directly.
void TF_Principal::aplicaModo() {
  if (dados_.TipoSistema == "0") {
    acao("Mecanico1")->setText("Tecnico");
    for (const char* n : {"VendasporMecanico1", "VendasporPlaca1", "VendasPorVendedorQtd", "VendasPorVendedorMaoObra",
                          "VendasPorVendedorGarantiaTotal"})
      acao(n)->setVisible(false);
  }
  QAction* cfe = acao("CFEletronico1");
  QAction* status = acao("ConsultarstatusoperacionaldoSAT1");
  if (ModoSAT == "SAT") {
    cfe->setText("Cupom Fiscal Eletronico (SAT CF-e)");
    status->setText("Consultar status operacional do SAT");
  } else if (ModoSAT == "MFE") {
    cfe->setText("Cupom Fiscal Eletronico (MFE CF-e)");
    status->setText("Consultar status operacional do MFE");
  } else {
    cfe->setEnabled(false);
  }
}

void TF_Principal::avisosInicio() {
  db::Connection& c = *dados_.conn;
  // The permission is asked only when the business code is empty, and the screen opens only for a
  // user who may fill it in.
  if (lib::RetornaValorCampo(c, "Codigo", "tramonegocio", "Controle", "1").empty() &&
      VerificaPermissao(c, "Botao Visualizar", "TF_DadosEmpresa")) {
    ui::showMessage("O Ramo de negocio tem que ser preenchido.", ui::Icon::Exclamation);
    AbreTela("TF_Geral");
  }
  // Pairs each setting with its SQL condition and message. A limit of zero means no limit: stock 3
  // with minimum 5 is counted, stock 3 with minimum 0 is not. The conditions are joined into the
  // query as text, so they must remain literals.
  const struct {
    const char* chave;
    const char* condicao;
    const char* texto;
  } estoque[] = {
      {"ProdutoAvisoQtdMinima", "Qtd < EstMinimo AND EstMinimo > 0",
       " produtos que estão com a quantidade atual do estoque abaixo do minimo."},
      {"ProdutoAvisoQtdMaxima", "Qtd > EstMaximo AND EstMaximo > 0",
       " produtos que estão com a quantidade atual do estoque acima do maximo."},
  };
  for (const auto& e : estoque) {
    if (lib::RetornaConfiguracao(c, e.chave) != "SIM") continue;
    const auto r = c.query(std::string("SELECT COUNT(*) AS Produtos FROM tproduto WHERE ") + e.condicao);
    const auto n = r.empty() ? 0 : r[0]["Produtos"].asInt();
    if (n > 0) ui::showMessage("Atenção existem " + std::to_string(n) + e.texto, ui::Icon::Exclamation);
  }
  // The bank-file folder check ("AvisoArquivoRemessaParadoNaPasta", "AvisoArquivoRetornoParadoNaPasta")
  // is installed where the program is put together.
  if (auto it = acoes_.find("VerificaArquivosBancarios"); it != acoes_.end()) it->second();
  // The notice names the field that brings it back at every start, which the company
  // form does not require.
  const bool semEmail = dados_.EmailEmpresaNulo || dados_.EmailEmpresa.empty();
  // The support address in the company's own e-mail field counts as not filled in, but with a
  // different message.
  const bool emailDoSuporte = !semEmail && !emailSuporte().empty() && dados_.EmailEmpresa == emailSuporte();
  if ((semEmail || emailDoSuporte) && VerificaPermissaoSilenciosa(c, "Botao Visualizar", "TF_DadosEmpresa")) {
    ui::showMessage(std::string("Preencha os dados de sua empresa clique alterar.\n\n") +
                        (semEmail ? "O campo \"E-mail\" da empresa não está preenchido."
                                  : "O campo \"E-mail\" da empresa tem o e-mail do suporte: informe o e-mail da "
                                    "sua empresa."),
                    ui::Icon::Exclamation);
    AbreTela("TF_DadosEmpresa");
  }
}

void TF_Principal::FormShow() {
  if (!dados_.conn) return;
  // Set before the work starts, because the notices below run event loops and another show event
  // could arrive meanwhile. Without a connection the flag stays false, and a later show can still
  // start the window.
  iniciado_ = true;
  // A failure in the logos is reported and the start goes on; a failure in the block after it ends
  // the program.
  if (auto it = acoes_.find("CarregaLogotipos"); it != acoes_.end()) {
    try {
      it->second();
    } catch (const std::exception& e) {
      ui::showError("atualizar logotipos", e.what());
    }
  }
  try {
    aplicaModo();
    setWindowTitle(q(MontaCaption(true)));
    LabelCabecalho->setText(q(dados_.Empresa));
    MostraPainelPadrao(true);
    // Arma comes before the start notices and ArmaAvisos after them. avisosInicio returns only
    // when its messages and screens have closed, so the notice timers do not start on top of them.
    timers_->Arma(dados_.BackupLocal);
    avisosInicio();
    timers_->ArmaAvisos();
  } catch (const std::exception& e) {
    std::string texto = "Ação: Tentativa de abir F_Principal.\n\nErro: " + std::string(e.what()) + "\n\nSuporte:\n\n";
    for (int i = 1; i <= 2; ++i) texto += foneSuporte(i) + " WhatsApp e ligações." + (i == 1 ? "\n" : "\n\n");
    texto += ui::kSupportSolution;
    ui::showMessage(texto, ui::Icon::Error);
    FinalizaAplicacao();
  }
}

void TF_Principal::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // A window is shown again after being hidden; iniciado_ keeps the start from being repeated.
  if (!iniciado_ && dados_.conn) FormShow();
}

void TF_Principal::closeEvent(QCloseEvent* e) {
  if (timers_) timers_->ParaTodos();
  QMainWindow::closeEvent(e);
}

void TF_Principal::FechaPorHorario() {
  // The screens open over the window close first, topmost first; a screen holding
  // unsaved work refuses, and then the program stays open.
  for (int guarda = 0; guarda < 64; ++guarda) {
    // One window is closed per turn. The active modal screen goes first, since it blocks the
    // others; without one, a visible top-level window other than this one is taken, leaving out
    // popups and tooltips.
    QWidget* aberta = QApplication::activeModalWidget();
    if (!aberta) {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip)) {
          aberta = w;
          break;
        }
    }
    if (!aberta) break;
    // close() returns false when the window refuses. The limit of 64 turns ends the loop even if a
    // window accepts the close and stays visible.
    if (!aberta->close()) return;
  }
  FinalizaAplicacao();
}
