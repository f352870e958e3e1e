/*
 * Shows a fixed-size dialog where an employee signs in by typed login and password, then records
 * one clock punch for that person. Confirming checks the credentials and passes the user's key to
 * MarcaUsuario, which settles the time first, then finds the employee, then has the punch taken. A
 * refusal or a reported error shows a message and leaves the dialog open for another try; accept()
 * runs only after a punch is recorded.
 */
#include "finance/ponto/FPontoMarcacao.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "access/Login.h"
#include "finance/ponto/Marcacao.h"
#include "platform/ui/segundo_plano.h"
#include "screens/TelaComum.h"
#include "platform/ui/messages.h"

TF_PontoMarcacao::TF_PontoMarcacao(db::Connection& conn, ponto::ContextoPonto contexto, QWidget* parent)
    : QDialog(parent), conn_(conn), contexto_(std::move(contexto)) {
  setObjectName("F_PontoMarcacao");
  setWindowTitle("Marcação de ponto");
  setFixedSize(506, 197);
  setStyleSheet("QDialog { background: white; }");
  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(0, 0, 130, 197);
  Image1->setStyleSheet("background: #1d4e89;");
  GBBiometrico = new QGroupBox(this);
  GBBiometrico->setObjectName("GBBiometrico");
  GBBiometrico->setGeometry(138, 8, 360, 70);
  Label3 = new QLabel("Ponto biometrico", GBBiometrico);
  Label3->setObjectName("Label3");
  Label3->setGeometry(64, 12, 290, 48);
  QFont f = Label3->font();
  f.setPointSize(16);
  Label3->setFont(f);
  GBDigitado = new QGroupBox(this);
  GBDigitado->setObjectName("GBDigitado");
  GBDigitado->setGeometry(138, 84, 360, 105);
  const auto digitado = acesso::MontaLoginDigitado(GBDigitado);
  EditLogin = digitado.EditLogin;
  EditSenha = digitado.EditSenha;
  BotaoCancela = digitado.BotaoCancela;
  BotaoConfirma = digitado.BotaoConfirma;
  // The lambda captures this local copy by value, so running it on another thread touches neither
  // contexto_ nor the dialog.
  const ponto::OpcoesSntp sntp = contexto_.sntp;
  internet = [sntp] { return ponto::ConsultaSntp(sntp); };
  connect(BotaoConfirma, &QPushButton::clicked, this, &TF_PontoMarcacao::BotaoConfirmaClick);
  connect(BotaoCancela, &QPushButton::clicked, this, &QDialog::reject);
  acesso::CoresFoco(this);
  // The login fields see each key first; TeclasPadrao gets it only when TeclasLoginDigitado
  // returns false.
  acesso::PreviaTeclas(this, [this, digitado](QKeyEvent* e) {
    return acesso::TeclasLoginDigitado(digitado, e) || acesso::TeclasPadrao(this, e);
  });
}

bool TF_PontoMarcacao::MarcaUsuario(std::int64_t usuario, bool regraSabado, bool digitado) {
  // The time server answers off the user-interface thread; its failure is kept here.
  auto rede = internet;
  // Stays empty when the query throws, which lets the time rule below decide what a missing answer
  // means instead of ending the punch here.
  std::optional<rtl::DateTime> respondida;
  try {
    respondida = ui::EmSegundoPlano([rede] { return rede(); });
  } catch (const std::exception&) {
  }
  std::optional<rtl::DateTime> quando;
  try {
    // The first source does no network work: it replays the answer already obtained, or turns its
    // absence into ErroSntp.
    quando = ponto::DataHoraMarcacao(
        conn_,
        [&]() -> rtl::DateTime {
          if (!respondida) throw ponto::ErroSntp("sem hora da internet");
          return *respondida;
        },
        relogio);
  } catch (const std::exception& e) {
    ui::showError("localizar configuração", e.what());
    return false;
  }
  // An empty result is a refusal for lack of internet time, unlike the exception above; no punch
  // has been taken yet.
  if (!quando) {
    ui::showMessage("É obrigatorio ter internet para bater ponto.", ui::Icon::Error);
    return false;
  }
  try {
    const auto func = ponto::FuncionarioDoUsuario(conn_, usuario);
    if (!func) {
      // Without typed login there is no field to refocus, so the biometric label carries the
      // result as well.
      if (!digitado) Label3->setText("Não Encontrado");
      ui::showMessage("Funcionario não localizado no cadastro.", ui::Icon::Error, "Atenção");
      if (digitado) EditLogin->setFocus();
      return false;
    }
    const auto r = ponto::TomaMarcacao(conn_, *func, *quando, regraSabado);
    if (r.estado == ponto::Marcou::SabadoCompleto) {
      ui::showMessage("Sábado você somente deve marcar a 1ª Entrada e a 1ª Saida.", ui::Icon::Error);
      return false;
    }
    ui::showMessage("Parabens " + r.tipo + " marcada com sucesso.", ui::Icon::Information);
  } catch (const ponto::FalhaEtapa& e) {
    ui::showError(e.operacao, e.what());
    return false;
  }
  accept();
  return true;
}

void TF_PontoMarcacao::BotaoConfirmaClick() {
  acesso::UsuarioLogin u;
  try {
    // Every result but Ok gets the same message, so the user isn't told which field was wrong.
    if (acesso::LoginDigitado(conn_, EditLogin->text().toStdString(), EditSenha->text().toStdString(), u) !=
        acesso::ResultadoLogin::Ok) {
      ui::showMessage("Login e ou Senha invalido(s).", ui::Icon::Error, "Atenção");
      EditLogin->setFocus();
      return;
    }
  } catch (const std::exception& e) {
    ui::showError("localizar usuario", e.what());
    return;
  }
  // The returned bool can be dropped because MarcaUsuario has already shown the outcome and, on
  // success, closed the dialog.
  MarcaUsuario(u.controle, true, true);
}
