#pragma once
// TF_RMovDinheiroTodosPeriodo, "Movimentação Integral de Dinheiro": the period of the
// full cash-money list, complete with its totals or simple, as the user's rights allow.
#include <QDialog>
#include <functional>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}
class QDateEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;

class TF_RMovDinheiroTodosPeriodo : public QDialog {
  Q_OBJECT
 public:
  TF_RMovDinheiroTodosPeriodo(db::Connection& conn, QWidget* parent = nullptr);
  QDateEdit *EditDataInicial, *EditDataFinal;
  QGroupBox* RGMargem;
  QRadioButton *RGMargemCompleto, *RGMargemSimples;
  QPushButton *BotaoVisualizar, *BotaoCancelar;
  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };
  void Visualizar();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  db::Connection& conn_;
};
