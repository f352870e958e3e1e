#include "screens/AbreTela.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>

#include "screens/CadastroPadrao.h"

namespace acesso {

namespace {

// A screen grows to its least size whenever its layout needs more than the window has
// (every button and filter shown while it is built, the buttons of two states both shown
// for a moment when its state changes), and a window that has grown does not shrink
// again: once its least size fits the screen's free area again, a window reaching past
// that area is given it again.
class MantemNaTela : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if ((e->type() == QEvent::Show || e->type() == QEvent::LayoutRequest || e->type() == QEvent::Resize) &&
        !pendente_) {
      auto* tela = static_cast<QWidget*>(o);
      pendente_ = true;
      QTimer::singleShot(0, this, [this, tela] {
        pendente_ = false;
        QScreen* s = tela->screen();
        if (!s || !tela->isVisible() || !(tela->windowState() & Qt::WindowMaximized)) return;
        const QRect livre = s->availableGeometry();
        const QSize menor = tela->minimumSizeHint();
        if (livre.contains(tela->frameGeometry()) || menor.width() > livre.width() || menor.height() > livre.height())
          return;
        tela->setGeometry(livre);
        tela->setWindowState(tela->windowState() | Qt::WindowMaximized);
      });
    }
    return false;
  }

 private:
  bool pendente_ = false;
};

}  // namespace

void PreparaTela(QWidget* tela) {
  if (!qobject_cast<CadastroPadrao*>(tela) && !(tela->windowState() & Qt::WindowMaximized)) return;
  if (QScreen* s = tela->screen()) tela->setGeometry(s->availableGeometry());
  tela->setWindowState(tela->windowState() | Qt::WindowMaximized);
  tela->installEventFilter(new MantemNaTela(tela));
}

}  // namespace acesso
