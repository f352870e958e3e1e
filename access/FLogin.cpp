/*
 * Shows the typed-login dialog and turns its outcome into the session globals. The constructor
 * builds the fields through shared helpers and wires the two buttons; the confirm handler checks
 * name and password on the given connection. Accepting and rejecting both pass through done, which
 * ends the program while PapelLogado is not positive, so the globals have to be set before accept
 * is called.
 */
#include "access/FLogin.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "access/Logado.h"
#include "access/Login.h"
#include "screens/TelaComum.h"
#include "platform/ui/messages.h"

TF_Login::TF_Login(db::Connection& conn, QWidget* parent) : QDialog(parent), conn_(conn) {
  setObjectName("F_Login");
  setWindowTitle("Login");
  // The dialog deletes itself on closing, so it must be created with new and its creator must not
  // use the pointer afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setAutoFillBackground(true);
  setStyleSheet("TF_Login { background: white; }");

  auto* faixa = new QLabel(this);
  faixa->setObjectName("ImageFaixa");
  faixa->setFixedWidth(120);
  faixa->setStyleSheet("background: #1d4e89;");

  auto* gbBio = new QGroupBox(this);
  gbBio->setObjectName("GBBiometrico");
  auto* bioLay = new QHBoxLayout(gbBio);
  auto* digital = new QLabel(gbBio);
  digital->setObjectName("ImageDigital");
  digital->setFixedSize(48, 48);
  auto* bioTexto = new QLabel("Login biometrico", gbBio);
  bioLay->addWidget(digital);
  bioLay->addWidget(bioTexto, 1);

  GBDigitado = new QGroupBox(this);
  GBDigitado->setObjectName("GBDigitado");
  const auto digitado = acesso::MontaLoginDigitado(GBDigitado);
  EditLogin = digitado.EditLogin;
  EditSenha = digitado.EditSenha;
  BotaoCancela = digitado.BotaoCancela;
  BotaoConfirma = digitado.BotaoConfirma;

  auto* direita = new QVBoxLayout;
  direita->addWidget(gbBio);
  direita->addWidget(GBDigitado);
  auto* lay = new QHBoxLayout(this);
  lay->addWidget(faixa);
  lay->addLayout(direita, 1);

  connect(BotaoConfirma, &QPushButton::clicked, this, &TF_Login::BotaoConfirmaClick);
  // Without a login, closing by any path ends the program (done below).
  connect(BotaoCancela, &QPushButton::clicked, this, &QDialog::reject);
  acesso::CoresFoco(this);
  // The login fields see a key first; the general keys get only what they leave unhandled.
  acesso::PreviaTeclas(this, [this, digitado](QKeyEvent* e) {
    return acesso::TeclasLoginDigitado(digitado, e) || acesso::TeclasPadrao(this, e);
  });
  EditLogin->setFocus();
}

void TF_Login::BotaoConfirmaClick() {
  acesso::UsuarioLogin u;
  acesso::ResultadoLogin r;
  try {
    r = acesso::LoginDigitado(conn_, EditLogin->text().toStdString(), EditSenha->text().toStdString(), u);
  } catch (const std::exception& e) {
    // Unlike a wrong password, an exception allows no second try: reject closes the dialog and
    // done then ends the program.
    ui::showError("login", e.what());
    reject();
    return;
  }
  if (r == acesso::ResultadoLogin::Ok) {
    UsuarioLogado = static_cast<int>(u.controle);
    PapelLogado = static_cast<int>(u.papel);
    accept();
    return;
  }
  ui::showMessage(r == acesso::ResultadoLogin::Desativado ? "Usuario desativado no cadastro de usuarios."
                                                          : "Login e ou Senha invalido(s).",
                  ui::Icon::Error, "Atenção");
  EditLogin->setFocus();
}

void TF_Login::done(int r) {
  QDialog::done(r);
  // The role decides, not the result code: a PapelLogado of 0 ends the program even after accept.
  if (PapelLogado <= 0) acesso::EncerraAplicacao()();
}
