/*
 * Shows one message with an OK button and can close itself with result 1. Showing the dialog fixes
 * the deadline fim_ from TempoEspera, so that value must be set beforehand; a one-second timer
 * then drives Contar against Relogio until the time runs out or Parar stops it.
 */
#include "sales/frExibeMensagem.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vendas {

TFormExibeMensagem::TFormExibeMensagem(QWidget* parent) : QDialog(parent) {
  setObjectName("FormExibeMensagem");
  resize(515, 163);
  Relogio = [] { return QDateTime::currentMSecsSinceEpoch(); };
  auto* l = new QVBoxLayout(this);
  msg_ = new QLabel("Mensagem ao Operador");
  msg_->setAlignment(Qt::AlignCenter);
  msg_->setWordWrap(true);
  msg_->setMinimumHeight(92);
  msg_->installEventFilter(this);
  l->addWidget(msg_);
  ok_ = new QPushButton("OK");
  ok_->setDefault(true);
  ok_->installEventFilter(this);
  l->addWidget(ok_, 0, Qt::AlignCenter);
  connect(ok_, &QPushButton::clicked, this, [this] { done(1); });
  timer_ = new QTimer(this);
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, [this] { Contar(); });
}

void TFormExibeMensagem::SetMensagem(const std::string& m) {
  msg_->setText(QString::fromStdString(m));
  int n = 0;
  // Each '\r' counts as one further line: "a\rb\rc" makes the dialog two font heights taller.
  for (char c : m) n += c == '\r';
  resize(width(), height() + n * msg_->fontMetrics().height());
}

void TFormExibeMensagem::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (TempoEspera < 1) return;
  fim_ = Relogio() + TempoEspera;
  timer_->start();
}

void TFormExibeMensagem::Contar() {
  // Whole seconds, rounded down: 2999 ms left shows 2, and under 1000 ms closes the dialog.
  const long long s = (fim_ - Relogio()) / 1000;
  if (s > 0)
    ok_->setText(QString("OK (%1)").arg(s));
  else {
    timer_->stop();
    done(1);
  }
}

void TFormExibeMensagem::Parar() {
  timer_->stop();
  ok_->setText("OK");
}

void TFormExibeMensagem::mousePressEvent(QMouseEvent* e) {
  Parar();
  QDialog::mousePressEvent(e);
}

bool TFormExibeMensagem::eventFilter(QObject* o, QEvent* e) {
  // Both children get these events before the dialog does, hence the filter; the event still goes
  // on afterwards.
  if ((o == msg_ && e->type() == QEvent::MouseButtonPress) || (o == ok_ && e->type() == QEvent::KeyPress)) Parar();
  return QDialog::eventFilter(o, e);
}

}  // namespace vendas
