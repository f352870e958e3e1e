#pragma once
// TF_ContaPUnificarTudo, "Unificar": the listed payables of one supplier, less its open
// credits, less a discount plus an addition, written as new instalments of a payment type
// (each shown in the due-date dialog when the type asks for it; cancelling one cancels
// the unification).
#include <QDialog>
#include <functional>

#include "finance/payables/Unificacao.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QLabel;

class TF_ContaPUnificarTudo : public QDialog {
  Q_OBJECT
 public:
  TF_ContaPUnificarTudo(db::Connection& conn, QWidget* parent = nullptr);

  QComboBox* DbTipoPagamento;
  QSpinBox* EditParcela;
  QLabel* LabelParcela;
  QLineEdit *EditValor, *EditDesconto, *EditCredito, *EditAcrescimo, *EditTotal;
  QDateEdit* EditData;
  QPushButton* BotaoUnificar;
  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };

  // The listed payables and the description of the list ("HistoricoCPU").
  void prepara(const pagar::PreparoUnificacao& p, const std::string& historico);
  rtl::Date data() const;
  void BotaoUnificarClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void recalcula();
  void tipoEscolhido();
  db::Connection& conn_;
  pagar::PreparoUnificacao preparo_;
  std::string historico_;
};
