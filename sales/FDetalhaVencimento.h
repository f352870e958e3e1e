#pragma once
// TF_DetalhaVencimento, "Detalha Vencimento Receber" (for a payable "Detalha Vencimento
// Pagar"): one instalment with its due date and value, confirmed (possibly changed) or
// cancelled; Enter goes from the date to the value and confirms from the value. The answer stays on the dialog for the
// screen that opened it: `cnv` "N" confirmed or "S" cancelled, `dtv` and `vlv`.
#include <QDialog>

#include <string>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The caption of the dialog opened for the instalments of a payable (purchases, purchase
// orders, unified payables).
inline constexpr const char* kTituloVencimentoPagar = "Detalha Vencimento Pagar";

class TF_DetalhaVencimento : public QDialog {
  Q_OBJECT
 public:
  explicit TF_DetalhaVencimento(QWidget* parent = nullptr);

  // Set by the opener before showing.
  QDateEdit* EditData;
  QLineEdit* EditValor;  // the value without thousands points
  QLabel *LabelTipo, *LabelParcela;
  QPushButton *BitBtn1, *BitBtn2;

  std::string cnv = "S";
  rtl::Date dtv;
  rtl::Decimal vlv;

  // Shows the instalment and waits for the answer; true when it was confirmed. `titulo`
  // empty: the receivables' caption.
  static bool Detalha(QWidget* opener, const std::string& tipo, int parcela, int quantidade, rtl::Date& data,
                      rtl::Decimal& valor, const char* titulo = nullptr);

  void BitBtn1Click();
  void BitBtn2Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  bool respondido_ = false;
};
