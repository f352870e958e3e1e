#pragma once
// TF_CreditoRUtilizar, "Creditos a receber em aberto encontrados para este fornecedor":
// the open credits of a payable's supplier, selected by double click (each proved item by
// item against a purchase and the note that raised it when the setting asks for it) and
// used on the payable by "&Utilizar". The opener names the payable by its Controle in the
// property "ContaP" before showing the screen.
#include <QDialog>
#include <optional>
#include <string>

#include "platform/rtl/datetime.h"
#include "sales/credits/UtilizaCredito.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace db {
class Connection;
}

class TF_CreditoRUtilizar : public QDialog {
  Q_OBJECT
 public:
  explicit TF_CreditoRUtilizar(db::Connection& conn, QWidget* parent = nullptr);

  QPushButton *BotaoUtilizarCredito, *BotaoSair;
  QLabel *PanelContaPagar, *PanelTotal, *PanelCreditoUtilizar;
  QTableWidget* ListView1;
  bool CreditoReceberObrigDigDadoConfNotaCompra = false;
  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };

  void ListView1DblClick();
  void BotaoUtilizarCreditoClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void preenche();
  bool confirmaCredito(int linha);
  void recalcula();
  db::Connection& conn_;
  std::optional<creditos::ContaPagar> conta_;
};
