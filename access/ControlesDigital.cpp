/*
 * Turns a periodic poll of the fingerprint reader into callbacks, for verification and for
 * enrolment. The verification control polls from setActive(true) until it is stopped or a capture
 * throws; the enrolment control polls while it is shown and pairs each template with the finger
 * chosen in the combo. Two functions over one table convert between finger numbers and mask
 * values.
 */
#include "access/ControlesDigital.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kIntervalo = 300;
// Indexed by finger number minus one: finger 1 gives 32, finger 6 gives 16.
constexpr int kMascaras[10] = {32, 64, 128, 256, 512, 16, 8, 4, 2, 1};
}  // namespace

TDPFPVerificationControl::TDPFPVerificationControl(QWidget* parent) : QLabel(parent), timer_(new QTimer(this)) {
  setObjectName("DPFPVerificationControl1");
  setFixedSize(48, 48);
  timer_->setInterval(kIntervalo);
  connect(timer_, &QTimer::timeout, this, &TDPFPVerificationControl::poll);
}

void TDPFPVerificationControl::setActive(bool active) {
  if (active) timer_->start();
  else timer_->stop();
}

bool TDPFPVerificationControl::Active() const { return timer_->isActive(); }

void TDPFPVerificationControl::poll() {
  if (!Active()) return;
  std::optional<devices::FingerSample> s;
  try {
    s = devices::fingerprintReader().capture();
  } catch (const std::exception& e) {
    // Stopped before the callback, so that a message box opened there does not let the timer poll
    // the failed reader again.
    setActive(false);
    if (OnError) OnError(e.what());
    return;
  }
  if (s && OnComplete) OnComplete(*s);
}

int MascaraDoDedo(int dedo) { return dedo >= 1 && dedo <= 10 ? kMascaras[dedo - 1] : 0; }

// Only an exact single-finger value matches: 16 gives 6, while 0 or a sum such as 48 gives 0.
int DedoDaMascara(int mascara) {
  for (int d = 1; d <= 10; ++d)
    if (kMascaras[d - 1] == mascara) return d;
  return 0;
}

TDPFPEnrollmentControl::TDPFPEnrollmentControl(QWidget* parent) : QWidget(parent), timer_(new QTimer(this)) {
  setObjectName("DPFPEnrollmentControl1");
  setFixedSize(495, 314);
  ComboDedo = new QComboBox(this);
  ComboDedo->setObjectName("ComboDedo");
  for (int d = 1; d <= 10; ++d) ComboDedo->addItem(QString("Dedo %1").arg(d), d);
  BotaoExcluirDigital = new QPushButton("Excluir digital", this);
  BotaoExcluirDigital->setObjectName("BotaoExcluirDigital");
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(new QLabel("Escolha o dedo e coloque-o no leitor.", this));
  lay->addWidget(ComboDedo);
  lay->addWidget(BotaoExcluirDigital);
  lay->addStretch();
  timer_->setInterval(kIntervalo);
  connect(timer_, &QTimer::timeout, this, &TDPFPEnrollmentControl::poll);
  connect(BotaoExcluirDigital, &QPushButton::clicked, this, [this] {
    // Read before the mask is cleared, since setEnrolledFingersMask(0) overwrites mask_.
    const int dedo = DedoDaMascara(mask_);
    if (dedo == 0) return;
    setEnrolledFingersMask(0);
    if (OnDelete) OnDelete(dedo);
  });
}

void TDPFPEnrollmentControl::setEnrolledFingersMask(int mask) {
  mask_ = mask;
  // A mask of 0 leaves the combo's choice as it was and only disables the delete button.
  if (int d = DedoDaMascara(mask)) ComboDedo->setCurrentIndex(d - 1);
  BotaoExcluirDigital->setEnabled(mask != 0);
}

void TDPFPEnrollmentControl::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  timer_->start();
}

void TDPFPEnrollmentControl::hideEvent(QHideEvent* e) {
  timer_->stop();
  QWidget::hideEvent(e);
}

void TDPFPEnrollmentControl::poll() {
  try {
    auto s = devices::fingerprintReader().capture();
    if (!s) return;
    auto modelo = devices::fingerprintReader().makeTemplate(*s);
    const int dedo = ComboDedo->currentData().toInt();
    // Inside the try, so an exception thrown by OnEnroll also ends up in OnError.
    if (OnEnroll) OnEnroll(dedo, modelo);
  } catch (const std::exception& e) {
    if (OnError) OnError(e.what());
  }
}
