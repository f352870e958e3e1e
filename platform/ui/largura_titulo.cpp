#include "platform/ui/largura_titulo.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace ui {
namespace {

void aplica(QWidget* janela) {
  const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
  // The icon and the three buttons of a title bar are each about a title bar high.
  const int barra = std::max(fm.height() + 8, janela->style()->pixelMetric(QStyle::PM_TitleBarHeight));
  const int largura = fm.horizontalAdvance(janela->windowTitle()) + 4 * barra + 2 * fm.averageCharWidth();
  // A layout that sets the window's minimum size itself would undo the width given here.
  if (QLayout* l = janela->layout(); l && l->sizeConstraint() == QLayout::SetMinAndMaxSize)
    l->setSizeConstraint(QLayout::SetDefaultConstraint);
  janela->setMinimumWidth(std::max(janela->minimumWidth(), largura));
}

// Applied again when the window is shown: some dialogs build their layout only then.
class AoMostrar : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show) aplica(static_cast<QWidget*>(o));
    return false;
  }
};

}  // namespace

void LarguraParaTitulo(QWidget* janela) {
  aplica(janela);
  janela->installEventFilter(new AoMostrar(janela));
}

}  // namespace ui
