#pragma once
// TF_ConsultaCEP, "Consulta CEP": addresses by postal code or by street from the installed
// registry lookup; the chosen one is written into the address fields of the screen that
// opened the lookup (its parent window), when that screen has them.
#include <QDialog>
#include <vector>

#include "lib/ConsultaCadastro.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;

class TF_ConsultaCEP : public QDialog {
  Q_OBJECT
 public:
  explicit TF_ConsultaCEP(QWidget* parent = nullptr);
  QLineEdit *EditCEP, *EditEndereco, *EditCidade, *EditEstado;
  QPushButton *bBuscarCEP, *bBuscarLogradouro;
  QTreeWidget* ListView1;

  void BuscarCEP();
  void BuscarLogradouro();
  // Writes the selected address back into the caller; false when there is nothing to write.
  bool EscreveEscolhido();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void preenche(const std::vector<lib::EnderecoCep>& lista);
  std::vector<lib::EnderecoCep> enderecos_;
};
