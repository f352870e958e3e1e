#pragma once
// TF_MsgPedCompra: the notice before an order becomes a purchase. Four points to tick;
// "&Confirma" opens 30 seconds after the fourth is ticked (the bar counts them), and
// unticking any point starts the wait again.
#include <QDialog>

class QCheckBox;
class QProgressBar;
class QPushButton;
class QTimer;

class TF_MsgPedCompra : public QDialog {
  Q_OBJECT
 public:
  explicit TF_MsgPedCompra(QWidget* parent = nullptr);

  QCheckBox *CheckBox1, *CheckBox2, *CheckBox3, *CheckBox4;
  QProgressBar* ProgressBar1;
  QPushButton *BotaoCancelar, *BotaoConfirma;
  QTimer* Timer1;
  bool Confirma = false;

  void VerificaBotaoConfirma();
  void Timer1Timer();  // one second of the wait

  // The notice shown modally; true when "&Confirma" closed it.
  static bool ConfirmaGerarCompra(QWidget* parent);
};
