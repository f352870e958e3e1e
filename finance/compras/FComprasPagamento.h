#pragma once
// TF_ComprasPagamento, "Pagamento": the payment type and instalments of a saved purchase
// changed without altering it. The purchase's value, discount, surcharges, total and date
// are shown; saving rebuilds its payables (and its cash entry) through
// compras::AlteraPagamentoCompra.
#include <QDialog>
#include <functional>

#include "finance/compras/Compra.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;

class TF_ComprasPagamento : public QDialog {
  Q_OBJECT
 public:
  TF_ComprasPagamento(db::Connection& conn, const compras::ChaveCompra& compra, QWidget* parent = nullptr);

  QLineEdit *EditValor, *EditDesconto, *EditAcrescimo, *EditTotal;
  QDateEdit* EditData;
  QComboBox* DbTipoPagamento;
  QSpinBox* EditParcela;
  QPushButton* BotaoSalvar;
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };

  void DbTipoPagamentoExit();
  void BotaoSalvarClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  db::Connection& conn_;
  compras::ChaveCompra compra_;
  compras::Decimal total_;
  rtl::Date data_;
};
