#pragma once
// TF_Cheque, "Cadastro de Cheques Recebido": the received cheques, their pass-on state
// ("Repassar" while not passed on; "Repassado" and a fixed deposit date once it is) and
// the menu "Listagem" / "Cheques Recebido".
#include "finance/cheques/TelaCheque.h"

class QAction;

class TF_Cheque : public TelaCheque {
  Q_OBJECT
 public:
  explicit TF_Cheque(db::Connection& conn, QWidget* parent = nullptr);
  QPushButton* BotaoRepassar;
  QAction* ChequesRecebido1;
  // Opens the pass-on screen for the cheque on the page, saving a new one first.
  void Repassar();
  // The pass-on screen, modal; tests replace it.
  std::function<void(std::int64_t recebido)> abreRepasse;
  // Shows the customer lookup that F1 opens on the customer box (modal); tests replace it.
  std::function<void(QDialog&)> mostraConsultaCliente = [](QDialog& d) { d.exec(); };

 protected:
  void verificarepasse() override;
  QString emitentePadrao() const override;
  void excluiLinha(std::int64_t controle) override;
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};
