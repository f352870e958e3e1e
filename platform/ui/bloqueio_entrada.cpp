#include "platform/ui/bloqueio_entrada.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <vector>

#include "platform/ui/FSplash.h"

namespace ui {
namespace {

// What the user does to a window: keys, shortcuts, clicks, the wheel, touch, dropping,
// closing it. Moving the mouse acts on nothing and still shows where it is.
bool eDoUsuario(QEvent::Type t) {
  switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
    case QEvent::Close:
      return true;
    default:
      return false;
  }
}

// The window of a widget, or of the widget an object (a shortcut, an action) belongs to.
QWidget* janelaDe(QObject* o) {
  for (; o; o = o->parent())
    if (o->isWidgetType()) return static_cast<QWidget*>(o)->window();
  return nullptr;
}

class DescartaEntrada : public QObject, public InputBlock {
 public:
  DescartaEntrada() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (!qobject_cast<TF_Splash*>(w)) janelas_.emplace_back(w);
    qApp->installEventFilter(this);
  }
  ~DescartaEntrada() override {
    // What the user did while the step was ending is discarded too, not delivered once the
    // block is gone.
    QCoreApplication::processEvents();
    qApp->removeEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (!eDoUsuario(e->type())) return false;
    QWidget* janela = janelaDe(o);
    if (!janela) return false;
    bool aberta = false;
    for (const auto& w : janelas_) aberta = aberta || w == janela;
    if (!aberta) return false;
    // A key claimed here is no shortcut, an event taken here goes to no parent widget, and
    // a window refusing to close stays open.
    if (e->type() == QEvent::Close)
      e->ignore();
    else
      e->accept();
    return true;
  }

 private:
  std::vector<QPointer<QWidget>> janelas_;
};

std::unique_ptr<InputBlock> bloqueiaEntrada() {
  // Only the screen's thread has windows to keep from the user.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || QThread::currentThread() != qApp->thread())
    return nullptr;
  return std::make_unique<DescartaEntrada>();
}

}  // namespace

ScopedQtInputBlocker::ScopedQtInputBlocker() : previous_(setInputBlocker(&bloqueiaEntrada)) {}
ScopedQtInputBlocker::~ScopedQtInputBlocker() { setInputBlocker(previous_); }

}  // namespace ui
