#pragma once
// TFormExibeMensagem: a message to the operator that closes itself with OK after
// TempoEspera milliseconds, its button counting the seconds down ("OK (3)"); a click on
// the message or a key on the button stops the countdown.
#include <QDialog>

#include <functional>
#include <string>

#include "platform/rtl/datetime.h"

class QLabel;
class QPushButton;
class QTimer;

namespace vendas {

class TFormExibeMensagem : public QDialog {
 public:
  explicit TFormExibeMensagem(QWidget* parent = nullptr);
  void SetMensagem(const std::string& m);
  int TempoEspera = 0;
  // The clock of the countdown, in milliseconds; tests set it.
  std::function<long long()> Relogio;
  QPushButton* btOK() const { return ok_; }
  QLabel* lMensagem() const { return msg_; }
  // One tick of the countdown (the timer calls it every second).
  void Contar();
  void Parar();

 protected:
  void showEvent(QShowEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  QLabel* msg_;
  QPushButton* ok_;
  QTimer* timer_;
  long long fim_ = 0;
};

}  // namespace vendas
