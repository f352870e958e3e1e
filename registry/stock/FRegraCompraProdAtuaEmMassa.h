#pragma once
// TF_RegraCompraProdAtuaEmMassa, "Gerenciamento de cadastro da regra de compra de
// produtos em massa": the rule lines entered once and given to every product of a group,
// or of every group with "Todos os Grupos", in one save.
#include <QDialog>
#include <vector>

#include "registry/stock/RegraCompra.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TF_RegraCompraProdAtuaEmMassa : public QDialog {
  Q_OBJECT
 public:
  explicit TF_RegraCompraProdAtuaEmMassa(db::Connection& conn, QWidget* parent = nullptr);

  QComboBox *ComboBoxAcao, *DBGrupo;  // DBGrupo item data: tgrupo.Controle
  QCheckBox* CheckBoxGrupo;
  QLineEdit *EditCustoInicial, *EditCustoFinal, *EditLucro, *EditDesmembra;
  QPushButton *BotaoGravaItem, *BotaoSalvar, *BotaoCancelar, *BotaoSair;
  QTableWidget* DBGridRegras;

  const std::vector<estoque::LinhaRegra>& Linhas() const { return linhas_; }
  void GravaItem();
  void Salva();
  void RemoveLinha(int linha);

 private:
  void mostraLinhas();
  void limpaCampos();
  db::Connection& conn_;
  std::vector<estoque::LinhaRegra> linhas_;
};
