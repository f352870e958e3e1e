/*
 * Shows boxes, prompts and wait screens with Qt widgets. Boxes and prompts run modally, their
 * results are translated into the service's own types, and a guard then reactivates the window
 * that was active before. A wait screen lasts as long as its object: it shows a splash, asks for
 * input to be blocked, and runs pending events after each update so the window stays drawn while
 * the caller is busy. All of it touches widgets, so it must run on the GUI thread.
 */
#include "platform/ui/qt_service.h"

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>

#include "platform/ui/FSplash.h"
#include "platform/ui/largura_titulo.h"
#include "platform/ui/segundo_plano.h"

namespace ui {
namespace {

class SplashWait : public WaitScreen {
 public:
  explicit SplashWait(const std::string& message) {
    splash_ = new TF_Splash(nullptr);
    F_Splash = splash_;
    splash_->show();
    splash_->raise();
    // Taken once the splash is up: the splash itself keeps its input, the screens beneath
    // take none until the work under it is over.
    bloqueio_ = BloqueiaEntrada();
    // Goes last because it runs pending events: by then the block must already be in place, or a
    // waiting click could reach a screen beneath.
    setMessage(message);
  }
  ~SplashWait() override {
    // Released by hand because as a member it would go only after the splash is deleted. Ending
    // the Qt block runs pending events once more, and this way the splash still exists while that
    // happens.
    bloqueio_.reset();
    delete splash_;
    if (F_Splash == splash_) F_Splash = nullptr;
  }
  void setMessage(const std::string& text) override {
    splash_->lbMensagem->setText(QString::fromStdString(text));
    // Draws the label at once instead of waiting for a queued paint event.
    splash_->lbMensagem->repaint();
    QApplication::processEvents();
  }
  void setDetail(const std::string& text) override {
    splash_->lbExcessao->setText(QString::fromStdString(text));
    splash_->lbExcessao->repaint();
    QApplication::processEvents();
  }
  void setProgress(int value, int maximum) override {
    splash_->ProgressBar1->show();
    // The maximum goes first because QProgressBar ignores a value outside its range: going from 50
    // of 100 to 300 of 500, the 300 would be lost if it were set before the 500.
    splash_->ProgressBar1->setMaximum(maximum);
    splash_->ProgressBar1->setValue(value);
    QApplication::processEvents();
  }

 private:
  TF_Splash* splash_;
  std::unique_ptr<InputBlock> bloqueio_;
};

QMessageBox::Icon qtIcon(Icon i) {
  switch (i) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

// The box has no parent window, so nothing gives the keys back to the window it was asked
// over once it closes (without a window manager nothing does at all): this gives them back,
// with the field that window focuses.
class DevolveJanela {
 public:
  DevolveJanela() : janela_(QApplication::activeWindow()) {}
  ~DevolveJanela() {
    // The QPointer turns null if the window was deleted while the box was open, and a window
    // hidden meanwhile is left alone.
    if (janela_ && janela_->isVisible()) janela_->activateWindow();
  }

 private:
  QPointer<QWidget> janela_;
};

}  // namespace

Answer QtService::ask(const Box& box) {
  QMessageBox mb(qtIcon(box.icon), QString::fromStdString(box.caption),
                 QString::fromStdString(box.text));
  switch (box.buttons) {
    case Buttons::Ok: mb.setStandardButtons(QMessageBox::Ok); break;
    case Buttons::OkCancel: mb.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case Buttons::YesNo: mb.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case Buttons::YesNoCancel:
      mb.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
  }
  // Each button set holds either Ok or Yes, so this lookup finds a button. No and Cancel may be
  // absent, in which case button() returns null, hence the checks below.
  mb.button(box.buttons == Buttons::Ok ? QMessageBox::Ok
            : box.buttons == Buttons::OkCancel ? QMessageBox::Ok
                                               : QMessageBox::Yes)
      ->setText(box.buttons == Buttons::Ok || box.buttons == Buttons::OkCancel ? "OK" : "Sim");
  if (auto* no = mb.button(QMessageBox::No)) no->setText("Não");
  if (auto* cancel = mb.button(QMessageBox::Cancel)) cancel->setText("Cancelar");
  // Created before exec(), while the window underneath is still the active one; its destructor
  // runs on whichever return is taken.
  DevolveJanela devolve;
  switch (mb.exec()) {
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Any other result counts as Cancel, so it cannot be read as consent.
    default: return Answer::Cancel;
  }
}

std::optional<std::string> QtService::input(const InputRequest& r) {
  QInputDialog d;
  d.setWindowTitle(QString::fromStdString(r.title));
  d.setLabelText(QString::fromStdString(r.label));
  d.setTextEchoMode(r.password ? QLineEdit::Password : QLineEdit::Normal);
  d.setTextValue(QString::fromStdString(r.preset));
  LarguraParaTitulo(&d);
  DevolveJanela devolve;
  // Cancelling gives nullopt, while accepting an empty field gives an empty string, so callers can
  // tell the two apart.
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return d.textValue().toStdString();
}

std::unique_ptr<WaitScreen> QtService::openWait(const std::string& message) {
  return std::make_unique<SplashWait>(message);
}

void QtService::processEvents() { QApplication::processEvents(); }

}  // namespace ui
