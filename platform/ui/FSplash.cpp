/*
 * Builds the borderless wait window at fixed pixel positions and starts its optional animation
 * when it is shown. The constructor gives each child the dialog as parent, so Qt deletes them with
 * it. The long message and the progress bar start hidden, and the code that needs them shows them.
 * F_Splash is only cleared here; whoever opens a splash sets it.
 */
#include "platform/ui/FSplash.h"

#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

TF_Splash* F_Splash = nullptr;

TF_Splash::TF_Splash(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog) {
  setObjectName("F_Splash");
  setFixedSize(650, 250);
  setStyleSheet("background: white;");
  ImgFundo = new QLabel(this);
  ImgFundo->setObjectName("ImgFundo");
  ImgFundo->setGeometry(0, 0, 650, 250);
  ImgStop = new QLabel(this);
  ImgStop->setObjectName("ImgStop");
  ImgStop->setGeometry(16, 90, 64, 64);
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(560, 90, 64, 64);
  lbMensagem = new QLabel("Mensagem", this);
  lbMensagem->setObjectName("lbMensagem");
  lbMensagem->setGeometry(96, 70, 450, 40);
  lbMensagem->setWordWrap(true);
  lbMensagem->setStyleSheet("font-family: Calibri; font-size: 16px; font-weight: bold; color: black;");
  lbExcessao = new QLabel(this);
  lbExcessao->setObjectName("lbExcessao");
  lbExcessao->setGeometry(96, 115, 450, 30);
  lbExcessao->setWordWrap(true);
  lbExcessao->setStyleSheet("font-family: Calibri; font-size: 13px; font-weight: bold; color: black;");
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName("Memo1");
  Memo1->setReadOnly(true);
  Memo1->setFrameShape(QFrame::NoFrame);
  Memo1->setStyleSheet("color: red;");
  Memo1->setGeometry(96, 150, 450, 60);
  Memo1->hide();
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setGeometry(96, 215, 450, 18);
  ProgressBar1->setMaximum(20000);
  ProgressBar1->hide();
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  connect(Timer1, &QTimer::timeout, this, &TF_Splash::Timer1Timer);
}

TF_Splash::~TF_Splash() {
  // Cleared only while it still names this window, so destroying an older splash does not drop the
  // reference to a newer one.
  if (F_Splash == this) F_Splash = nullptr;
}

void TF_Splash::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // TempWindows is read at this point as well, so it too must be set before show(). A missing file
  // just leaves Image1 empty.
  if (!MostraGif) return;
  const QString gif = TempWindows + "/Vorlen/aguarde.gif";
  if (!QFile::exists(gif)) return;
  auto* movie = new QMovie(gif, QByteArray(), this);
  Image1->setMovie(movie);
  movie->start();
}

void TF_Splash::Timer1Timer() {
  ProgressBar1->setValue(ProgressBar1->value() + 1);
  // The limit is read from the bar, so a changed maximum also moves the point where the timer
  // stops.
  if (ProgressBar1->value() >= ProgressBar1->maximum()) Timer1->stop();
}
