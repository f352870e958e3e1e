#pragma once
// TF_Cheque1, "Cadastro de Cheques Emitido": the cheques handed to suppliers, the
// company's own and those passed on from received ones; deleting a passed-on cheque
// returns the received one to the state to deposit. Menu "Listagem" / "Cheques emitidos".
#include "finance/cheques/TelaCheque.h"

class QAction;

class TF_Cheque1 : public TelaCheque {
  Q_OBJECT
 public:
  explicit TF_Cheque1(db::Connection& conn, QWidget* parent = nullptr);
  QAction* Chequesemitidos1;

 protected:
  QString emitentePadrao() const override;
  void excluiLinha(std::int64_t controle) override;
  void showEvent(QShowEvent* e) override;
};
