#pragma once
// TF_LoginBio, the fingerprint login with the typed login beside it. Which of the two is
// offered follows the settings "LoginDigitadoDisponivel" and "LoginBiometricoDisponivel";
// the reader kind of the workstation ("DigitalPersona" or "IDBio") decides how fingers
// are read. A login sets UsuarioLogado and PapelLogado as the typed login does.
#include <QDialog>
#include <string>

#include "platform/devices/fingerprint.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TDPFPVerificationControl;

namespace db {
class Connection;
}

class TF_LoginBio : public QDialog {
  Q_OBJECT
 public:
  TF_LoginBio(db::Connection& conn, std::string leitor, QWidget* parent = nullptr);
  ~TF_LoginBio() override;

  QGroupBox* GBBiometrico;
  QLabel* LabelBiometrico;
  TDPFPVerificationControl* DPFPVerificationControl1;
  QLabel* ImageIDBio;
  QTimer* TimerIDBio;
  QGroupBox* GBDigitado;
  QLineEdit* EditLogin;
  QLineEdit* EditSenha;
  QPushButton* BotaoCancela;
  QPushButton* BotaoConfirma;

  // Workers of the iDBio reader still running (tests wait for them).
  static int workersRunning();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void FormShow();
  void BotaoConfirmaClick();
  void DPFPVerificationControl1Complete(const devices::FingerSample& amostra);
  void TimerIDBioTimer();
  void semBiometria();
  void entra(std::int64_t controle, std::int64_t papel, const std::string& nome);
  void erroBiometria(const std::string& erro);

  db::Connection& conn_;
  std::string leitor_;
  bool mostrado_ = false;
  bool entrando_ = false;
};
