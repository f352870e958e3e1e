#pragma once
// TF_DetalhaVencimento, "Detalha Vencimento Receber" (for a payable "Detalha Vencimento
// Pagar"): one instalment with its due date and value, confirmed (possibly changed) or
// cancelled; Enter goes from the date to the value and confirms from the value. The
// answer stays on the dialog for the screen that opened it: `cnv` "N" confirmed or "S"
// cancelled, `dtv` and `vlv`.
//
// The instalments of a sale's payment line go through it in turn (DetalhaParcelas): the
// ones still to come are split again from what the others leave, so that the instalments
// kept always add up to the line's amount, each at least 0,01.
#include <QDialog>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "platform/rtl/decimal.h"

namespace vendas {
struct Parcela;

// Instalment `i` of `p` (not cancelled) confirmed with `valor`: an instalment with others
// kept after it takes from 0,01 up to what leaves 0,01 for each of them, and they share
// the rest; the last one kept takes exactly what the others leave (`soma` says that was
// the refusal). Nothing changes on a refusal.
struct RecusaParcela {
  std::string mensagem;  // empty: taken
  bool soma = false;
};
RecusaParcela ConfirmaParcela(std::vector<Parcela>& p, std::size_t i, rtl::Decimal valor);
// Instalment `i` cancelled: the instalments kept after it share its value. The last one
// kept cannot be cancelled (its value would be left without an instalment).
std::string CancelaParcela(std::vector<Parcela>& p, std::size_t i);
}  // namespace vendas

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

  // Asked before answering, when set: the value to confirm (it may be another), or
  // nothing to keep the dialog open; whether a cancellation is taken.
  std::function<std::optional<rtl::Decimal>(rtl::Decimal)> confere;
  std::function<bool()> cancela;

  // Shows the instalment and waits for the answer; true when it was confirmed. `titulo`
  // empty: the receivables' caption.
  static bool Detalha(QWidget* opener, const std::string& tipo, int parcela, int quantidade, rtl::Date& data,
                      rtl::Decimal& valor, const char* titulo = nullptr);
  // Shows each instalment of one payment line in turn (the rules of ConfirmaParcela and
  // CancelaParcela); a refused value keeps the dialog open with the reason, and a last
  // instalment that does not make the line's amount is offered the difference.
  static void DetalhaParcelas(QWidget* opener, const std::string& tipo, std::vector<vendas::Parcela>& parcelas);

  void BitBtn1Click();
  void BitBtn2Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // The instalment shown: the type, "Parcela 01 de 03", its due date and value.
  void mostra(const std::string& tipo, int parcela, int quantidade, const rtl::Date& data, rtl::Decimal valor);

  bool respondido_ = false;
};
