#pragma once
// TF_ChequeRepassar, "Repassar cheque Recebido para cheque Emitido": the supplier, the
// date and the origin of the issued cheque made from a received one.
#include <QDialog>
#include <cstdint>
#include <functional>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

class TF_ChequeRepassar : public QDialog {
  Q_OBJECT
 public:
  TF_ChequeRepassar(db::Connection& conn, std::int64_t recebido, QWidget* parent = nullptr);
  QComboBox *DbFornecedor, *DbTipoVenda;
  QDateEdit* EditData;
  QLineEdit *EditDocumento, *EditNumero;
  QPushButton *BotaoRepassar, *BotaoCancelar;
  // The issued cheque written; 0 until the pass-on succeeds.
  std::int64_t Emitido() const { return emitido_; }
  void Repassar();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  db::Connection& conn_;
  std::int64_t recebido_;
  std::int64_t emitido_ = 0;
};
