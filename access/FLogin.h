#pragma once
// TF_Login, the typed login: name and password. A login sets UsuarioLogado and
// PapelLogado and closes the screen; closing it without a login ends the program.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Connection;
}

class TF_Login : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Login(db::Connection& conn, QWidget* parent = nullptr);

  QGroupBox* GBDigitado;
  QLineEdit* EditLogin;
  QLineEdit* EditSenha;
  QPushButton* BotaoCancela;
  QPushButton* BotaoConfirma;

 protected:
  void done(int r) override;

 private:
  void BotaoConfirmaClick();
  db::Connection& conn_;
};
