#pragma once
// While a lookup a window started runs off the user-interface thread the window keeps
// painting but takes no input, so a second click cannot start the same lookup again or
// close the window under it; the widget that had the focus gets it back.
#include <QPointer>
#include <QWidget>

namespace empresa {

class TelaOcupada {
 public:
  explicit TelaOcupada(QWidget* tela) : tela_(tela->window()), foco_(tela_->focusWidget()) { tela_->setEnabled(false); }
  ~TelaOcupada() {
    if (!tela_) return;
    tela_->setEnabled(true);
    if (foco_) foco_->setFocus();
  }
  TelaOcupada(const TelaOcupada&) = delete;
  TelaOcupada& operator=(const TelaOcupada&) = delete;

 private:
  QPointer<QWidget> tela_;
  QPointer<QWidget> foco_;
};

}  // namespace empresa
