#pragma once
// TF_SenhaMySQL: changes the password of the database server account this workstation
// is connected with, stores it (encoded) in the Vorlen.ini section of that server and
// restarts the program so that it connects with the new password.
#include <QDialog>
#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDm_Base;

// Set when the program is to start again once it has ended (main acts on it).
inline bool ReiniciarPrograma = false;

class TF_SenhaMySQL : public QDialog {
  Q_OBJECT
 public:
  explicit TF_SenhaMySQL(TDm_Base& dm, QWidget* parent = nullptr);

  QLabel* Image1;
  QGroupBox* GBEdits;
  QLabel* Label5;
  QLineEdit* EditSenhaAtual;
  QLineEdit* EditNovaSenha;
  QLineEdit* EditNovaSenhaRepetir;
  QGroupBox* GBSalvar;
  QPushButton* BotaoCancelar;
  QPushButton* BotaoSalvar;

  // After a successful change: asks for the restart (default: ReiniciarPrograma and the
  // end of the message loop).
  std::function<void()> Reinicia;

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void BotaoSalvarClick();
  bool AlteraSenha(const std::string& nova);

  TDm_Base& dm_;
};
