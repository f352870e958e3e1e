#pragma once
// TF_RMovEstoqueTodosPeriodo, "Movimentação Integral do Estoque": the period (both today
// when shown) and the movement report of its sections.
#include <functional>

#include "platform/rtl/datetime.h"
#include "registry/stock/SelecaoRelatorio.h"

class QDateEdit;

class TF_RMovEstoqueTodosPeriodo : public estoque::SelecaoRelatorio {
  Q_OBJECT
 public:
  explicit TF_RMovEstoqueTodosPeriodo(db::Connection& conn, QWidget* parent = nullptr);
  QDateEdit *EditDataInicial, *EditDataFinal;
  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };

 protected:
  void showEvent(QShowEvent* e) override;
  void visualizar() override;
};
