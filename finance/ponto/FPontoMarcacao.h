#pragma once
// TF_PontoMarcacao ("Marcação de ponto"): an employee takes a time mark by typing the
// user name and password of the system user linked to the employee. The date and time
// come from the time server (asked off the user-interface thread), or from the clock as
// the setting PontoDataHoraInternetObrigatorio allows.
#include <QDialog>
#include <functional>

#include "finance/ponto/TelasPonto.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TF_PontoMarcacao : public QDialog {
  Q_OBJECT
 public:
  TF_PontoMarcacao(db::Connection& conn, ponto::ContextoPonto contexto, QWidget* parent = nullptr);

  QLabel* Image1;
  QGroupBox* GBBiometrico;
  QLabel* Label3;
  QGroupBox* GBDigitado;
  QLineEdit* EditLogin;
  QLineEdit* EditSenha;
  QPushButton* BotaoConfirma;
  QPushButton* BotaoCancela;

  // The time server's date and time (throws when it cannot be read) and the clock.
  std::function<rtl::DateTime()> internet;
  std::function<rtl::DateTime()> relogio = [] { return rtl::DateTime::now(); };

  void BotaoConfirmaClick();

 protected:
  // Steps 3 to 8 of a mark for the user: true when a mark was taken (the screen closes).
  bool MarcaUsuario(std::int64_t usuario, bool regraSabado, bool digitado);

  db::Connection& conn_;
  ponto::ContextoPonto contexto_;
};
