#pragma once
// TF_RCustoEstoqueTodosSelecao, "Relatorio Custo Total do Estoque": order, goods for
// resale only, active products, stock above zero; the cost by group or its export.
#include "registry/stock/SelecaoRelatorio.h"

class QCheckBox;

class TF_RCustoEstoqueTodosSelecao : public estoque::SelecaoRelatorio {
  Q_OBJECT
 public:
  explicit TF_RCustoEstoqueTodosSelecao(db::Connection& conn, QWidget* parent = nullptr);
  QComboBox* RGOrdenacao;
  QCheckBox *CBProduto, *CBAtivo, *CBQtd;

 protected:
  void visualizar() override;
  void exportar() override;
};
