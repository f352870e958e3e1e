#pragma once
// TF_Balancete, "Balancete": the period of the cash accounts' balance, printed as
// "Relatorio de Balancete do Caixa".
#include <QDialog>
#include <functional>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}
class QDateEdit;
class QPushButton;

class TF_Balancete : public QDialog {
  Q_OBJECT
 public:
  TF_Balancete(db::Connection& conn, QWidget* parent = nullptr);
  QDateEdit *Edit1, *Edit2;
  QPushButton *BotaoVisualizar, *BotaoCancelar;
  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };
  void Visualizar();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  db::Connection& conn_;
};
