#pragma once
// TF_ListCheque ("Listagem de Cheques Recebido") and, for the issued cheques,
// TF_ListChequeEmit ("Listagem de Cheques Emitido"): the period of the date for cashing,
// first day of the month to today, and "&Visualizar", which previews the list.
#include <QDialog>
#include <functional>

#include "finance/cheques/Cheques.h"
#include "platform/report/document.h"

class QDateEdit;
class QPushButton;

class TF_ListCheque : public QDialog {
  Q_OBJECT
 public:
  TF_ListCheque(db::Connection& conn, const cheques::TipoCheque& tipo, QWidget* parent = nullptr);
  QDateEdit *DataInicial, *DataFinal;
  QPushButton *BotaoVisualizar, *BotaoCancelar;
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  // The preview of the report; tests replace it.
  std::function<void(report::Document)> mostra;
  void Visualizar();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  db::Connection& conn_;
  const cheques::TipoCheque& tipo_;
};
