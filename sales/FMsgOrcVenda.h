#pragma once
// TF_MsgOrcVenda: the confirmation before a quote becomes a sale. "Confirmar" becomes
// available 30 seconds after the last of the four check boxes was ticked; clearing a box
// starts the wait again. Confirmar accepts, Cancelar or closing rejects.
#include <QDialog>

class QCheckBox;
class QProgressBar;
class QPushButton;
class QTimer;

class TF_MsgOrcVenda : public QDialog {
  Q_OBJECT
 public:
  explicit TF_MsgOrcVenda(QWidget* parent = nullptr);

  QCheckBox *CheckBoxCliente, *CheckBoxProduto, *CheckBoxPneu, *CheckBoxCalcao;
  QProgressBar* ProgressBar1;
  QTimer* Timer1;
  QPushButton *BotaoConfirma, *BotaoCancelar;

  void VerificaBotaoConfirma();
  void Timer1Timer();
};

// Shows the dialog modally; true when confirmed.
bool ConfirmaGerarVenda(QWidget* parent);
