/*
 * Takes a time mark by finger. Samples arrive by two routes: the verification control calls back
 * on its own, while the IDBio reader is polled by a timer that captures in the background. Both
 * routes feed Identifica, which loads the enrolled templates, matches off the interface thread and
 * passes the matched user's key to the inherited MarcaUsuario. Its result matters to the polling
 * route alone, where true means the timer is armed again. FormShow starts the route that
 * contexto_.leitor names, and done, ErroLeitor and SemBiometria shut both down.
 */
#include "finance/ponto/FPontoMarcacaoBio.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "access/ControlesDigital.h"
#include "access/Login.h"
#include "lib/ConsultaCampo.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"

TF_PontoMarcacaoBio::TF_PontoMarcacaoBio(db::Connection& conn, ponto::ContextoPonto contexto, QWidget* parent)
    : TF_PontoMarcacao(conn, std::move(contexto), parent) {
  setObjectName("F_PontoMarcacaoBio");
  DPFPVerificationControl1 = new TDPFPVerificationControl(GBBiometrico);
  DPFPVerificationControl1->move(8, 12);
  DPFPVerificationControl1->hide();
  ImageIDBio = new QLabel(GBBiometrico);
  ImageIDBio->setObjectName("ImageIDBio");
  ImageIDBio->setGeometry(8, 12, 48, 48);
  TimerIDBio = new QTimer(this);
  TimerIDBio->setObjectName("TimerIDBio");
  TimerIDBio->setInterval(300);
  // One shot per start: TimerIDBioTimer arms it again when it has finished, so a capture longer
  // than 300 ms is not overtaken by the next timeout.
  TimerIDBio->setSingleShot(true);
  connect(TimerIDBio, &QTimer::timeout, this, &TF_PontoMarcacaoBio::TimerIDBioTimer);
  DPFPVerificationControl1->OnComplete = [this](const devices::FingerSample& s) { DPFPVerificationControl1Complete(s); };
  DPFPVerificationControl1->OnError = [this](const std::string& e) { ErroLeitor(e); };
}

void TF_PontoMarcacaoBio::showEvent(QShowEvent* e) {
  TF_PontoMarcacao::showEvent(e);
  // A dialog gets a show event each time it is shown; the flag keeps FormShow from running twice
  // and adding the reader's name to the title again.
  if (!mostrado_) {
    mostrado_ = true;
    FormShow();
  }
}

// Accepting and rejecting both end here, so neither route goes on reading behind a closed dialog.
void TF_PontoMarcacaoBio::done(int r) {
  TimerIDBio->stop();
  DPFPVerificationControl1->setActive(false);
  TF_PontoMarcacao::done(r);
}

void TF_PontoMarcacaoBio::FormShow() {
  try {
    const std::string digitado = lib::RetornaConfiguracao(conn_, "PontoDigitadoDisponivel");
    const std::string biometrico = lib::RetornaConfiguracao(conn_, "PontoBiometricoDisponivel");
    auto arranja = [this](bool bio, int topoBio, bool dig, int topoDig) {
      GBBiometrico->setVisible(bio);
      GBBiometrico->move(GBBiometrico->x(), topoBio);
      GBDigitado->setVisible(dig);
      GBDigitado->move(GBDigitado->x(), topoDig);
    };
    // With both groups on, the finger group sits at 8 and the typed one at 84; a group shown alone
    // moves to 60 or 45. A setting other than SIM or NAO matches no branch and leaves the layout
    // as it was.
    if (digitado == "SIM" && biometrico == "SIM") arranja(true, 8, true, 84);
    else if (digitado == "SIM" && biometrico == "NAO") arranja(false, 8, true, 45);
    else if (digitado == "NAO" && biometrico == "SIM") arranja(true, 60, false, 84);
    else if (digitado == "NAO" && biometrico == "NAO") arranja(false, 8, false, 84);
    const std::string& leitor = contexto_.leitor;
    if (leitor == "DigitalPersona") {
      ImageIDBio->hide();
      DPFPVerificationControl1->setActive(true);
      DPFPVerificationControl1->show();
    } else if (leitor == "IDBio") {
      TimerIDBio->start();
    }
    if (!leitor.empty()) setWindowTitle(windowTitle() + " [" + QString::fromStdString(leitor) + "]");
  } catch (const std::exception& e) {
    ui::showError("Evento FormShow janela TF_PontoMarcacaoBio", e.what());
  }
  if (GBDigitado->isVisible()) EditLogin->setFocus();
}

void TF_PontoMarcacaoBio::SemBiometria() {
  ui::showMessage("Não existe nenhum usuario com biometria digital cadastrada.", ui::Icon::Error);
  DPFPVerificationControl1->setActive(false);
  TimerIDBio->stop();
  GBBiometrico->hide();
  GBDigitado->move(GBDigitado->x(), 45);
}

// Stops both routes whichever reader failed, and restores the caption because Identifica may have
// left "Processando ..." there.
void TF_PontoMarcacaoBio::ErroLeitor(const std::string& erro) {
  DPFPVerificationControl1->setActive(false);
  TimerIDBio->stop();
  Label3->setText("Ponto biometrico");
  ui::showError("login biometrico", erro);
}

// Returns true only when the finger matched nobody, the one outcome after which polling goes on.
// Errors, an empty enrolment and a match all return false.
bool TF_PontoMarcacaoBio::Identifica(const devices::FingerSample& amostra, bool digitalPersona) {
  Label3->setText("Processando ...");
  std::vector<acesso::UsuarioBiometria> usuarios;
  try {
    usuarios = acesso::UsuariosComBiometria(
        conn_, digitalPersona ? acesso::TipoLeitor::DigitalPersona : acesso::TipoLeitor::IDBio);
  } catch (const std::exception& e) {
    ErroLeitor(e.what());
    return false;
  }
  if (usuarios.empty()) {
    SemBiometria();
    return false;
  }
  std::vector<devices::FingerTemplate> modelos;
  // Built in the order of usuarios, so the index that match returns also picks the user.
  for (const auto& u : usuarios) modelos.push_back(u.modelo);
  std::optional<std::size_t> achado;
  try {
    // The lambda holds copies of the sample and templates, so the background work touches no
    // member of the dialog.
    achado = ui::EmSegundoPlano([amostra, modelos] { return devices::fingerprintReader().match(amostra, modelos); });
  } catch (const std::exception& e) {
    ErroLeitor(e.what());
    return false;
  }
  if (!achado) {
    Label3->setText("Não Encontrado");
    ui::showMessage(digitalPersona ? "Digital não localizado no cadastro." : "Digital não localizada no cadastro.",
                    ui::Icon::Error, "Atenção");
    Label3->setText("Ponto biometrico");
    return true;
  }
  MarcaUsuario(usuarios[*achado].usuario.controle, false, false);
  return false;
}

void TF_PontoMarcacaoBio::DPFPVerificationControl1Complete(const devices::FingerSample& amostra) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The result can be dropped: the control stays active for the next finger, and the error and
  // empty-enrolment cases have already switched it off.
  Identifica(amostra, true);
  QApplication::restoreOverrideCursor();
}

void TF_PontoMarcacaoBio::TimerIDBioTimer() {
  ImageIDBio->setProperty("Figura", 0);
  std::optional<devices::FingerSample> amostra;
  try {
    amostra = ui::EmSegundoPlano([] { return devices::fingerprintReader().capture(); });
  } catch (const std::exception& e) {
    ErroLeitor(e.what());
    return;
  }
  if (!amostra) {
    // The dialog may have closed while the capture ran; arming the timer without this test would
    // undo the stop made in done.
    if (isVisible()) TimerIDBio->start();
    return;
  }
  if (Identifica(*amostra, false) && isVisible()) {
    ImageIDBio->setProperty("Figura", 1);
    TimerIDBio->start();
  }
}
