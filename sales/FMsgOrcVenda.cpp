/*
 * Holds a confirmation back behind four check boxes and a timer whose count is the progress bar's
 * own value. A click on a box goes to VerificaBotaoConfirma, which resets the count and starts or
 * stops the timer. Timer1Timer adds one per tick and at the end enables the button and stops
 * itself.
 */
#include "sales/FMsgOrcVenda.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TF_MsgOrcVenda::TF_MsgOrcVenda(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint) {
  setObjectName("F_MsgOrcVenda");
  setFixedSize(650, 250);
  setStyleSheet("QDialog { background: white; }");
  auto* l = new QVBoxLayout(this);
  l->addWidget(new QLabel(QString::fromUtf8("Antes de confirmar confira as questões abaixo."), this));
  // clicked is not emitted by setChecked, so code that ticks a box that way has to call
  // VerificaBotaoConfirma itself.
  auto caixa = [&](const char* nome, const char* texto) {
    auto* c = new QCheckBox(QString::fromUtf8(texto), this);
    c->setObjectName(nome);
    l->addWidget(c);
    connect(c, &QCheckBox::clicked, this, &TF_MsgOrcVenda::VerificaBotaoConfirma);
    return c;
  };
  CheckBoxCliente = caixa("CheckBoxCliente", "Cliente, placa e veiculo estão corretos ?");
  CheckBoxProduto = caixa("CheckBoxProduto", "Falta lancar algum produto ou serviço ?");
  CheckBoxPneu = caixa("CheckBoxPneu", "Pneu montado no veiculo é o mesmo lancado ?");
  CheckBoxCalcao = caixa("CheckBoxCalcao", "Tem alguma mão de obra no lugar de produto ?");
  l->addWidget(new QLabel(QString::fromUtf8("Confirma que não vai enviar e-mail pedindo para arrumar nada ?"), this));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  // This maximum and the limit in Timer1Timer belong together: 30 ticks of 1000 ms. QProgressBar
  // ignores a value above its maximum, so with a lower one the count would stop short and the
  // button would never be enabled.
  ProgressBar1->setMaximum(30);
  ProgressBar1->hide();
  l->addWidget(ProgressBar1);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, &TF_MsgOrcVenda::Timer1Timer);
  auto* b = new QHBoxLayout;
  BotaoConfirma = new QPushButton("Confirmar", this);
  BotaoConfirma->setObjectName("BotaoConfirma");
  BotaoConfirma->setEnabled(false);
  BotaoCancelar = new QPushButton("Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  b->addWidget(BotaoConfirma);
  b->addWidget(BotaoCancelar);
  l->addLayout(b);
  connect(BotaoConfirma, &QPushButton::clicked, this, &QDialog::accept);
  connect(BotaoCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_MsgOrcVenda::VerificaBotaoConfirma() {
  // Reset before the test, so that ticking a box again waits the full time.
  ProgressBar1->setValue(0);
  if (CheckBoxCliente->isChecked() && CheckBoxProduto->isChecked() && CheckBoxPneu->isChecked() &&
      CheckBoxCalcao->isChecked()) {
    ProgressBar1->show();
    Timer1->start();
  } else {
    ProgressBar1->hide();
    Timer1->stop();
    BotaoConfirma->setEnabled(false);
  }
}

void TF_MsgOrcVenda::Timer1Timer() {
  ProgressBar1->setValue(ProgressBar1->value() + 1);
  QCoreApplication::processEvents();
  if (ProgressBar1->value() >= 30) {
    BotaoConfirma->setEnabled(true);
    Timer1->stop();
  }
}

bool ConfirmaGerarVenda(QWidget* parent) {
  // Only accept yields true; a dialog closed in another way counts as a refusal.
  TF_MsgOrcVenda d(parent);
  return d.exec() == QDialog::Accepted;
}
