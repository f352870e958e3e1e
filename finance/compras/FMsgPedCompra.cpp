/*
 * Makes the user tick four points and wait before an order can be confirmed. Each click on a box
 * goes to VerificaBotaoConfirma, which restarts or cancels the countdown; Timer1Timer advances it
 * and finally enables the confirm button. The progress bar's value is the only counter, so its
 * range and the timer's interval together set the length of the wait.
 */
#include "finance/compras/FMsgPedCompra.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TF_MsgPedCompra::TF_MsgPedCompra(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint) {
  setObjectName("F_MsgPedCompra");
  setFixedSize(650, 250);
  setStyleSheet("QDialog { background: white; }");
  auto* l = new QVBoxLayout(this);
  auto* titulo = new QLabel("Antes de confirmar confira as questões abaixo.", this);
  QFont f = titulo->font();
  f.setBold(true);
  titulo->setFont(f);
  l->addWidget(titulo);
  const auto caixa = [&](const char* nome, const char* texto) {
    auto* c = new QCheckBox(texto, this);
    c->setObjectName(nome);
    c->setFont(f);
    c->setStyleSheet("color: red;");
    // The inner lambda captures only this, since the constructor's locals are gone by the time a
    // box is clicked.
    connect(c, &QCheckBox::clicked, this, [this] { VerificaBotaoConfirma(); });
    l->addWidget(c);
    return c;
  };
  CheckBox1 = caixa("CheckBox1", "Fornecedor e forma de pagamento estão corretos ?");
  CheckBox2 = caixa("CheckBox2", "Falta lancar algum produto unitario ou desdobrado ?");
  CheckBox3 = caixa("CheckBox3", "Documento e Numero Fiscal estão corretos ?");
  CheckBox4 = caixa("CheckBox4", "Placa digitada na obs é do veiculo que pediu a peça ?");
  l->addWidget(new QLabel("Confirma que não vai enviar e-mail pedindo para arrumar nada ?", this));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  // Thirty steps at the 1000 ms interval set below make the 30 seconds; changing either one
  // changes the wait.
  ProgressBar1->setRange(0, 30);
  ProgressBar1->setValue(0);
  ProgressBar1->setVisible(false);
  l->addWidget(ProgressBar1);
  auto* botoes = new QHBoxLayout;
  BotaoCancelar = new QPushButton("&Cancelar", this);
  BotaoCancelar->setObjectName("BotaoCancelar");
  BotaoConfirma = new QPushButton("&Confirma", this);
  BotaoConfirma->setObjectName("BotaoConfirma");
  BotaoConfirma->setEnabled(false);
  botoes->addStretch();
  botoes->addWidget(BotaoCancelar);
  botoes->addWidget(BotaoConfirma);
  l->addLayout(botoes);
  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(BotaoConfirma, &QPushButton::clicked, this, [this] {
    Confirma = true;
    accept();
  });
  connect(BotaoCancelar, &QPushButton::clicked, this, [this] {
    Confirma = false;
    reject();
  });
}

void TF_MsgPedCompra::VerificaBotaoConfirma() {
  // Reset on every click, so time already waited never carries over: unticking a box at 20 and
  // ticking it again starts from 0.
  ProgressBar1->setValue(0);
  if (CheckBox1->isChecked() && CheckBox2->isChecked() && CheckBox3->isChecked() && CheckBox4->isChecked()) {
    ProgressBar1->setVisible(true);
    Timer1->start();
    return;
  }
  ProgressBar1->setVisible(false);
  Timer1->stop();
  BotaoConfirma->setEnabled(false);
}

void TF_MsgPedCompra::Timer1Timer() {
  ProgressBar1->setValue(ProgressBar1->value() + 1);
  // Reached on the thirtieth tick. The timer stops itself, and the button stays enabled until a
  // box is unticked.
  if (ProgressBar1->value() >= ProgressBar1->maximum()) {
    BotaoConfirma->setEnabled(true);
    Timer1->stop();
  }
}

bool TF_MsgPedCompra::ConfirmaGerarCompra(QWidget* parent) {
  TF_MsgPedCompra d(parent);
  d.exec();
  // Confirma starts false and only the confirm button sets it to true, so closing with Escape also
  // counts as a no.
  return d.Confirma;
}
