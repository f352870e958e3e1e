/*
 * Shows a small window above the others with the step an electronic invoice component is working
 * on. MostraStatusNFe and MostraStatusNFSe attach handlers to the components; a handler turns the
 * new status into a text and passes it to naTela, which brings it to the user-interface thread,
 * where aplica shows, updates or hides the window. One window serves both components, so the
 * latest status replaces the one before. It is created at the first text and afterwards only
 * hidden and shown again.
 */
#include "lib/FStatus.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QVBoxLayout>
#include <functional>
#include <optional>
#include <string>

#ifdef emit
#undef emit  // the service-invoice model has a field of that name
#endif
#include "fiscal/nfe/RUDaNFe.h"
#include "nfse/RUDaNFSeX.h"

namespace {

// QPointer becomes null by itself when the window is deleted, so no caller is left with a dangling
// pointer and cria can build a new one.
QPointer<TfrmStatus> janela;

// The main window the status window is centred on: the visible main window, else the
// active window.
QWidget* principal() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
  return QApplication::activeWindow();
}

void centraliza(QWidget& w) {
  QRect area;
  // The active window may be the status window itself, and centring it on itself would leave it
  // where it is; the screen is used then.
  if (QWidget* p = principal(); p && p != &w)
    area = p->frameGeometry();
  else if (QScreen* s = QGuiApplication::primaryScreen())
    area = s->availableGeometry();
  // On an area of 1920 by 1080 at the origin the centre is (959, 539), and a window of 481 by 45
  // goes to (719, 517).
  if (area.isValid()) w.move(area.center() - QPoint(w.width() / 2, w.height() / 2));
}

TfrmStatus& cria() {
  if (!janela) {
    janela = new TfrmStatus;
    // Owned by the application: it goes when the application ends.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, janela.data(), &QObject::deleteLater);
  }
  return *janela;
}

// `texto`: nothing hides the window, an empty text leaves it as it is.
void aplica(const std::optional<std::string>& texto) {
  if (!texto) {
    // Hiding does not create the window when no status was shown yet.
    if (janela) janela->hide();
  } else if (!texto->empty()) {
    TfrmStatus& w = cria();
    w.lblStatus->setText(QString::fromStdString(*texto));
    centraliza(w);
    w.show();
    w.raise();
  }
}

// On the user-interface thread, at once and with the pending messages processed after;
// from another thread, queued to it.
void naTela(std::optional<std::string> texto) {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  if (QThread::currentThread() == app->thread()) {
    aplica(texto);
    // The caller usually goes straight on with the work being announced, so the window has to be
    // painted now. Other waiting events run here too, and their handlers may be entered before
    // this returns.
    QCoreApplication::processEvents();
  } else {
    // Widgets may be touched only on the user-interface thread. The text is captured by value
    // because the call runs after this function has returned.
    QMetaObject::invokeMethod(app, [texto] { aplica(texto); }, Qt::QueuedConnection);
  }
}

}  // namespace

TfrmStatus::TfrmStatus() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("frmStatus");
  setFixedSize(481, 45);
  setAutoFillBackground(true);
  QPalette branco = palette();
  branco.setColor(QPalette::Window, Qt::white);
  setPalette(branco);
  auto* painel = new QFrame(this);
  painel->setObjectName("pnl1");
  painel->setFrameShape(QFrame::Box);
  // The selector names pnl1 because QLabel derives from QFrame: a plain "QFrame" rule would reach
  // the labels inside as well.
  painel->setStyleSheet("QFrame#pnl1 { background-color: black; border: 1px solid gray; }");
  lbl1 = new QLabel("Status do componente RUDaNFe", painel);
  lbl1->setObjectName("lbl1");
  lbl1->setAlignment(Qt::AlignCenter);
  lbl1->setStyleSheet("QLabel { color: white; background-color: silver; font-size: 13px; font-weight: bold; }");
  lblStatus = new QLabel(painel);
  lblStatus->setObjectName("lblStatus");
  lblStatus->setAlignment(Qt::AlignCenter);
  lblStatus->setStyleSheet("QLabel { background-color: #c0c0c0; color: black; }");
  auto* dentro = new QVBoxLayout(painel);
  dentro->setContentsMargins(1, 1, 1, 1);
  // The one-pixel gap lets the panel's black background show as a line between the two labels.
  dentro->setSpacing(1);
  dentro->addWidget(lbl1);
  dentro->addWidget(lblStatus);
  auto* fora = new QVBoxLayout(this);
  fora->setContentsMargins(0, 0, 0, 0);
  fora->addWidget(painel);
}

// Null until the first text has been shown, and again once the window is deleted.
TfrmStatus* frmStatus() { return janela.data(); }

namespace lib {

const char* TextoStatusNFe(fiscal::TStatusRUDaNFe s) {
  using namespace fiscal;
  switch (s) {
    case stNFeStatusServico: return "Verificando Status do servico...";
    case stNFeRecepcao: return "Enviando dados da NFe...";
    case stNFeRetRecepcao: return "Recebendo dados da NFe...";
    case stNFeConsulta: return "Consultando NFe...";
    case stNFeCancelamento: return "Enviando cancelamento de NFe...";
    case stNFeInutilizacao: return "Enviando pedido de Inutilização...";
    case stNFeRecibo: return "Consultando Recibo de Lote...";
    case stNFeCadastro: return "Consultando Cadastro...";
    case stNFeEmail: return "Enviando Email...";
    case stNFeCCe: return "Enviando Carta de Correção...";
    case stNFeEvento: return "Enviando Evento...";
    // No text for this status, idle included; RUDaNFe1StatusChange tells the two cases apart.
    default: return nullptr;
  }
}

const char* TextoStatusNFSe(nfse::TStatusRUDaNFSe s) {
  using namespace nfse;
  switch (s) {
    case stNFSeRecepcao: return "Enviando dados da NFSe...";
    case stNFSeConsulta: return "Consultando...";
    case stNFSeConsultaSituacao: return "Consultando a Situação...";
    case stNFSeCancelamento: return "Enviando cancelamento de NFSe...";
    case stNFSeEmail: return "Enviando Email...";
    default: return nullptr;
  }
}

void RUDaNFe1StatusChange(fiscal::TStatusRUDaNFe s) {
  const char* t = TextoStatusNFe(s);
  // Idle hides the window. A status without a text becomes an empty string, which keeps the
  // previous message on screen instead of making the window flicker between steps.
  naTela(s == fiscal::stIdle ? std::nullopt : std::optional<std::string>(t ? t : ""));
}

void RUDaNFSe1StatusChange(nfse::TStatusRUDaNFSe s) {
  const char* t = TextoStatusNFSe(s);
  naTela(s == nfse::stNFSeIdle ? std::nullopt : std::optional<std::string>(t ? t : ""));
}

void MostraStatusNFe(fiscal::TRUDaNFe& nfe) { nfe.OnStatusChange = RUDaNFe1StatusChange; }

void MostraStatusNFSe(nfse::TRUDaNFSeX& n) {
  // This component passes itself to the handler and not the status, so the status is read from it
  // at the time of the call.
  n.OnStatusChange = [](nfse::TRUDaNFSeX& c) { RUDaNFSe1StatusChange(c.Status()); };
}

}  // namespace lib
