#pragma once
// TFormIncluirPagamento "Incluir Pagamento": the console's payment of the practice
// operation — a payment type of the TEF list and the amount, typed from the right
// ("Gravar" only for an amount above zero).
#include <QDialog>

#include <string>

#include "platform/rtl/decimal.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace vendas {

class TFormIncluirPagamento : public QDialog {
 public:
  explicit TFormIncluirPagamento(QWidget* parent = nullptr);
  QComboBox* cbFormaPagamento() const { return forma_; }
  QLineEdit* edValorPago() const { return valor_; }
  QPushButton* btGravar() const { return gravar_; }
  void SetValor(rtl::Decimal v);
  rtl::Decimal Valor() const;
  std::string Codigo() const;

 private:
  void atualiza();
  QComboBox* forma_;
  QLineEdit* valor_;
  QPushButton* gravar_;
};

// Digits typed as cents: "12345" is 123,45.
rtl::Decimal CentavosDigitados(const std::string& texto);

}  // namespace vendas
