/*
 * Shows and edits the serial parameters of a device in a small dialog. Edits go straight into the
 * device's parameters as they are made, not when a button is pressed. LeDevice and leFluxo carry
 * values the other way, and `lendo_` is raised meanwhile so that filling the controls is not taken
 * for editing.
 */
#include "sales/configuraserial.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <stdexcept>

namespace vendas {

TfrConfiguraSerial::TfrConfiguraSerial(QWidget* parent) : QDialog(parent) {
  setObjectName("frConfiguraSerial");
  setWindowTitle("Porta Serial");
  setWindowFlag(Qt::Tool);
  resize(180, 429);
  setMinimumSize(180, 350);
  auto* f = new QFormLayout(this);
  // Creates a combo box and its labelled row in one step, so the call order below is the order on
  // screen.
  const auto lista = [&](const char* rotulo, std::initializer_list<const char*> itens, bool editavel) {
    auto* c = new QComboBox;
    c->setEditable(editavel);
    for (const char* i : itens) c->addItem(QString::fromUtf8(i));
    f->addRow(QString::fromUtf8(rotulo), c);
    return c;
  };
  porta_ = lista("&Porta Serial", {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8", "COM9"}, true);
  baud_ = lista("&Baud rate (Bits por Segundo)",
                {"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "56000", "57600", "115200"},
                true);
  dataBits_ = lista("&Data Bits (Bits de Dados)", {"5", "6", "7", "8"}, false);
  parity_ = lista("&Parity (Paridade)", {"None", "Odd", "Even", "Mark", "Space"}, false);
  stopBits_ = lista("&Stop Bits (Bits de Parada)", {"1", "1,5", "2"}, false);
  handshake_ = lista("&Handshaking (Controle de Fluxo)", {"Nenhum", "XON/XOFF", "RTS/CTS", "DTR/DSR"}, false);
  hard_ = new QCheckBox("HardFlow");
  soft_ = new QCheckBox("SoftFlow");
  f->addRow(hard_);
  f->addRow(soft_);
  auto* envio = new QGroupBox("Envio de Dados");
  auto* ef = new QFormLayout(envio);
  buffer_ = new QSpinBox;
  buffer_->setRange(0, 999999);
  espera_ = new QSpinBox;
  espera_->setRange(0, 9999);
  ef->addRow("Buffer de Envio:", buffer_);
  ef->addRow("Espera Buffer:", espera_);
  f->addRow(envio);
  auto* b = new QHBoxLayout;
  auto* ok = new QPushButton("&OK");
  auto* cancelar = new QPushButton("Cancelar");
  b->addWidget(ok);
  b->addWidget(cancelar);
  f->addRow(b);
  // 1 equals QDialog::Accepted, but 2 is neither Accepted nor Rejected, so a caller should compare
  // the result with 1 and not merely test for nonzero.
  connect(ok, &QPushButton::clicked, this, [this] { done(1); });
  connect(cancelar, &QPushButton::clicked, this, [this] { done(2); });

  // The lambdas' captured `p` refers to the parameters themselves, not to this local name, so it
  // remains usable after the constructor returns.
  auto& p = device_.Parametros;
  connect(porta_, &QComboBox::currentTextChanged, this, [this, &p](const QString& t) {
    if (!lendo_) p.Porta = t.toStdString();
  });
  // Fires at each keystroke: typing 9600 passes through 9, 96 and 960. Text that is not an integer
  // is reported through `OnErro`, if set, and leaves the last good rate in place.
  connect(baud_, &QComboBox::currentTextChanged, this, [this, &p](const QString& t) {
    if (lendo_) return;
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok) {
      if (OnErro) OnErro(std::invalid_argument("'" + t.toStdString() + "' não é um número inteiro válido"));
      return;
    }
    p.Baud = v;
  });
  connect(dataBits_, &QComboBox::currentIndexChanged, this, [this, &p](int i) {
    // The list starts at 5, so index 0 means 5 bits and index 3 means 8.
    if (!lendo_) p.DataBits = 5 + i;
  });
  connect(parity_, &QComboBox::currentIndexChanged, this, [this, &p](int i) {
    if (!lendo_) p.Parity = i;
  });
  connect(stopBits_, &QComboBox::currentIndexChanged, this, [this, &p](int i) {
    // The index is stored, not the number shown: 0 is "1", 1 is "1,5" and 2 is "2". The order of
    // the items is therefore part of the stored value.
    if (!lendo_) p.StopBits = i;
  });
  connect(handshake_, &QComboBox::currentIndexChanged, this, [this, &p](int i) {
    if (lendo_) return;
    p.SetHandshake(i);
    // Handshake and the two flow boxes are views of related settings, so after a change to one of
    // them all three are read back.
    leFluxo();
  });
  connect(hard_, &QCheckBox::toggled, this, [this, &p](bool v) {
    if (lendo_) return;
    p.SetHardFlow(v);
    leFluxo();
  });
  connect(soft_, &QCheckBox::toggled, this, [this, &p](bool v) {
    if (lendo_) return;
    p.SetSoftFlow(v);
    leFluxo();
  });
  connect(buffer_, &QSpinBox::valueChanged, this, [this, &p](int v) {
    if (!lendo_) p.SendBytesCount = v;
  });
  connect(espera_, &QSpinBox::valueChanged, this, [this, &p](int v) {
    if (!lendo_) p.SendBytesInterval = v;
  });
  // Must come last, since it writes to controls that have to exist by now.
  LeDevice();
}

void TfrConfiguraSerial::leFluxo() {
  lendo_ = true;
  const auto& p = device_.Parametros;
  handshake_->setCurrentIndex(p.Handshake());
  hard_->setChecked(p.HardFlow());
  soft_->setChecked(p.SoftFlow());
  lendo_ = false;
}

void TfrConfiguraSerial::LeDevice() {
  lendo_ = true;
  const auto& p = device_.Parametros;
  porta_->setCurrentText(QString::fromStdString(p.Porta));
  baud_->setCurrentIndex(baud_->findText(QString::number(p.Baud)));
  dataBits_->setCurrentIndex(dataBits_->findText(QString::number(p.DataBits)));
  parity_->setCurrentIndex(p.Parity);
  stopBits_->setCurrentIndex(p.StopBits);
  buffer_->setValue(p.SendBytesCount);
  espera_->setValue(p.SendBytesInterval);
  lendo_ = false;
  // Called last because it lowers `lendo_` on its way out; in the middle of the block above, it
  // would let the remaining setters write back to the device.
  leFluxo();
}

void TfrConfiguraSerial::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Reads again at each showing, so the controls reflect changes made to the parameters since the
  // dialog was built.
  LeDevice();
  porta_->setFocus();
}

}  // namespace vendas
