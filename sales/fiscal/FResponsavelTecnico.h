#pragma once
// "Responsável Técnico": the technical responsible named by every NF-e and NFC-e of the
// installation (CNPJ, contact, e-mail, phone), read from and saved to its settings.
#include <QDialog>

class QLineEdit;
class QPushButton;
namespace db {
class Connection;
}

class TF_ResponsavelTecnico : public QDialog {
 public:
  explicit TF_ResponsavelTecnico(db::Connection& conn, QWidget* parent = nullptr);

  QLineEdit *EditCNPJ, *EditContato, *EditEmail, *EditFone;
  QPushButton *BotaoGravar, *BotaoSair;

  // Saves under the fiscal configuration's "Botao Alterar" right; a fault of the values
  // is shown with the field focused and nothing written. True when saved.
  bool BotaoGravarClick();

 private:
  db::Connection& conn_;
};
