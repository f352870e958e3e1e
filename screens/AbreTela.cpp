#include "screens/AbreTela.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>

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

// A window of its own size (the point of sale's 1024 x 768) whose frame reaches past the
// screen's free area, under a window manager's title bar and task bar, is moved into that
// area and made as much smaller as it needs and its least size allows. The frame is
// known only once the window manager has framed the window, so every show, move and
// resize is looked at again.
class CabeNaTela : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if ((e->type() == QEvent::Show || e->type() == QEvent::Move || e->type() == QEvent::Resize) && !pendente_) {
      auto* tela = static_cast<QWidget*>(o);
      pendente_ = true;
      QTimer::singleShot(0, this, [this, tela] {
        pendente_ = false;
        QScreen* s = tela->screen();
        if (!s || !tela->isVisible() || (tela->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
        const QRect livre = s->availableGeometry();
        const QRect moldura = tela->frameGeometry();
        if (livre.contains(moldura)) return;
        const QSize borda = moldura.size() - tela->size();
        const QSize cabe(std::max(tela->minimumWidth(), std::min(tela->width(), livre.width() - borda.width())),
                         std::max(tela->minimumHeight(), std::min(tela->height(), livre.height() - borda.height())));
        if (cabe != tela->size()) tela->resize(cabe);
        const QSize fora = cabe + borda;
        const int x = std::max(livre.left(), std::min(moldura.left(), livre.left() + livre.width() - fora.width()));
        const int y = std::max(livre.top(), std::min(moldura.top(), livre.top() + livre.height() - fora.height()));
        if (QPoint(x, y) != moldura.topLeft()) tela->move(x, y);
      });
    }
    return false;
  }

 private:
  bool pendente_ = false;
};

}  // namespace

void PreparaTela(QWidget* tela) {
  if (!qobject_cast<CadastroPadrao*>(tela) && !(tela->windowState() & Qt::WindowMaximized)) {
    tela->installEventFilter(new CabeNaTela(tela));
    return;
  }
  if (QScreen* s = tela->screen()) tela->setGeometry(s->availableGeometry());
  tela->setWindowState(tela->windowState() | Qt::WindowMaximized);
  tela->installEventFilter(new MantemNaTela(tela));
}

}  // namespace acesso
