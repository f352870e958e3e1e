#pragma once
// TF_REstoqueTodosSelecao, "Relatorio da Listagem do Estoque": order, active products,
// stock above zero and one group or all, then the listing report or its export.
#include "registry/stock/SelecaoRelatorio.h"

class QCheckBox;

class TF_REstoqueTodosSelecao : public estoque::SelecaoRelatorio {
  Q_OBJECT
 public:
  explicit TF_REstoqueTodosSelecao(db::Connection& conn, QWidget* parent = nullptr);
  QComboBox *RGOrdenacao, *DBGrupoCons;
  QCheckBox *CBAtivo, *CBQtd, *CheckBoxGrupo;

 protected:
  void visualizar() override;
  void exportar() override;
};
