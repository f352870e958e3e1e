#include "screens/AbreTela.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>

#include "screens/CadastroPadrao.h"

namespace acesso {

namespace {

// A screen grows to its least size while it is built (every button and filter shown before
// its first search hides some), and a window that has grown does not shrink again: once it
// is shown, one that reaches past the screen's free area is given that area again.
class AjustaAoMostrar : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show) {
      auto* tela = static_cast<QWidget*>(o);
      QTimer::singleShot(0, tela, [tela] {
        if (QScreen* s = tela->screen(); s && !s->availableGeometry().contains(tela->frameGeometry()))
          tela->setGeometry(s->availableGeometry());
      });
      deleteLater();
    }
    return false;
  }
};

}  // namespace

void PreparaTela(QWidget* tela) {
  if (!qobject_cast<CadastroPadrao*>(tela) && !(tela->windowState() & Qt::WindowMaximized)) return;
  if (QScreen* s = tela->screen()) tela->setGeometry(s->availableGeometry());
  tela->setWindowState(tela->windowState() | Qt::WindowMaximized);
  tela->installEventFilter(new AjustaAoMostrar(tela));
}

}  // namespace acesso
