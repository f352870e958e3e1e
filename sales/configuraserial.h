#pragma once
// TfrConfiguraSerial "Porta Serial": the serial settings of the receipt printer's device
// (port, speed, frame, flow control, sending in blocks), kept in its own device object
// while it is open.
#include <QDialog>

#include <functional>
#include <stdexcept>

#include "platform/devices/serial.h"

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace vendas {

class TfrConfiguraSerial : public QDialog {
 public:
  explicit TfrConfiguraSerial(QWidget* parent = nullptr);
  devices::PortaSerial& Device() { return device_; }
  QComboBox* cmbPortaSerial() const { return porta_; }
  QComboBox* cmbBaudRate() const { return baud_; }
  QComboBox* cmbHandShaking() const { return handshake_; }
  QCheckBox* chHardFlow() const { return hard_; }
  QCheckBox* chSoftFlow() const { return soft_; }
  // The controls take the device's values (also when the dialog is shown).
  void LeDevice();
  // A value that cannot be converted (a baud rate that is no whole number) is reported
  // here and changes nothing.
  std::function<void(const std::exception&)> OnErro;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void leFluxo();

  devices::PortaSerial device_;
  QComboBox *porta_, *baud_, *dataBits_, *parity_, *stopBits_, *handshake_;
  QCheckBox *hard_, *soft_;
  QSpinBox *buffer_, *espera_;
  bool lendo_ = false;
};

}  // namespace vendas
