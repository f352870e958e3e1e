/*
 * Offers fingerprint and typed login in one dialog, both ending in the same two globals. On the
 * first show the settings choose the visible panels and the reader name chooses the capture route.
 * The DigitalPersona control calls back with a sample, while the IDBio timer starts a detached
 * thread that captures, matches and posts its result to the user-interface thread. That result
 * decides whether the timer starts again. Closing stops the timer and the control, and ends the
 * program when no role was set.
 */
#include "access/FLoginBio.h"

#include <QApplication>
#include <QGroupBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <thread>

#include "access/ControlesDigital.h"
#include "access/Logado.h"
#include "access/Login.h"
#include "access/Permissao.h"
#include "screens/TelaComum.h"
#include "lib/ConsultaCampo.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"

namespace {

// Raised on the user-interface thread and lowered on the workers, hence atomic.
std::atomic<int> workers{0};

constexpr const char* kSemUsuarios = "Não existe nenhum usuario com biometria digital cadastrada.";
constexpr const char* kNaoLocalizada = "Digital não localizada no cadastro.";

// What an iDBio worker found, applied on the user-interface thread.
struct ResultadoIDBio {
  // SemDedo is the starting value, so a capture that returns nothing needs no further code and
  // simply leads to another try.
  enum { SemDedo, SemUsuarios, Encontrado, NaoEncontrado, Erro } tipo = SemDedo;
  // Filled only for Encontrado, as erro is only for Erro.
  acesso::UsuarioLogin usuario;
  std::string erro;
};

}  // namespace

TF_LoginBio::TF_LoginBio(db::Connection& conn, std::string leitor, QWidget* parent)
    : QDialog(parent), conn_(conn), leitor_(std::move(leitor)) {
  setObjectName("F_LoginBio");
  setWindowTitle("Login");
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(506, 197);
  setStyleSheet("TF_LoginBio { background: white; }");

  auto* faixa = new QLabel(this);
  faixa->setObjectName("ImageFaixa");
  faixa->setGeometry(0, 0, 130, 197);
  faixa->setStyleSheet("background: #1d4e89;");

  GBBiometrico = new QGroupBox(this);
  GBBiometrico->setObjectName("GBBiometrico");
  GBBiometrico->setGeometry(138, 8, 360, 70);
  DPFPVerificationControl1 = new TDPFPVerificationControl(GBBiometrico);
  DPFPVerificationControl1->move(8, 12);
  // Shares its place at 8, 12 with ImageIDBio, so it stays hidden until FormShow finds a
  // DigitalPersona reader and hides the image instead.
  DPFPVerificationControl1->hide();
  ImageIDBio = new QLabel(GBBiometrico);
  ImageIDBio->setObjectName("ImageIDBio");
  ImageIDBio->setGeometry(8, 12, 48, 48);
  LabelBiometrico = new QLabel("Login biometrico", GBBiometrico);
  LabelBiometrico->setObjectName("LabelBiometrico");
  LabelBiometrico->setGeometry(64, 12, 290, 48);
  QFont f = LabelBiometrico->font();
  f.setPointSize(16);
  LabelBiometrico->setFont(f);
  TimerIDBio = new QTimer(this);
  TimerIDBio->setObjectName("TimerIDBio");
  TimerIDBio->setInterval(300);

  GBDigitado = new QGroupBox(this);
  GBDigitado->setObjectName("GBDigitado");
  GBDigitado->setGeometry(138, 84, 360, 105);
  const auto digitado = acesso::MontaLoginDigitado(GBDigitado);
  EditLogin = digitado.EditLogin;
  EditSenha = digitado.EditSenha;
  BotaoCancela = digitado.BotaoCancela;
  BotaoConfirma = digitado.BotaoConfirma;

  connect(BotaoConfirma, &QPushButton::clicked, this, &TF_LoginBio::BotaoConfirmaClick);
  connect(BotaoCancela, &QPushButton::clicked, this, &QDialog::reject);
  connect(TimerIDBio, &QTimer::timeout, this, &TF_LoginBio::TimerIDBioTimer);
  DPFPVerificationControl1->OnComplete = [this](const devices::FingerSample& s) {
    DPFPVerificationControl1Complete(s);
  };
  DPFPVerificationControl1->OnError = [this](const std::string& e) { erroBiometria(e); };
  acesso::CoresFoco(this);
  acesso::PreviaTeclas(this, [this, digitado](QKeyEvent* e) {
    return acesso::TeclasLoginDigitado(digitado, e) || acesso::TeclasPadrao(this, e);
  });
}

TF_LoginBio::~TF_LoginBio() = default;

int TF_LoginBio::workersRunning() { return workers.load(); }

void TF_LoginBio::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // A dialog can be shown more than once; the flag keeps the reader name from being appended to
  // the title again.
  if (!mostrado_) {
    mostrado_ = true;
    FormShow();
  }
}

void TF_LoginBio::FormShow() {
  try {
    const std::string digitado = lib::RetornaConfiguracao(conn_, "LoginDigitadoDisponivel");
    const std::string biometrico = lib::RetornaConfiguracao(conn_, "LoginBiometricoDisponivel");
    auto arranja = [this](bool bio, int topoBio, bool dig, int topoDig) {
      GBBiometrico->setVisible(bio);
      GBBiometrico->move(GBBiometrico->x(), topoBio);
      GBDigitado->setVisible(dig);
      GBDigitado->move(GBDigitado->x(), topoDig);
    };
    // Only exact SIM and NAO values rearrange the panels; with anything else the constructor's
    // layout stays, both panels at 8 and 84. A panel shown alone moves near the middle: the typed
    // one is 105 high in a window of 197, which leaves about 46 above it, hence 45.
    if (digitado == "SIM" && biometrico == "SIM") arranja(true, 8, true, 84);
    else if (digitado == "SIM" && biometrico == "NAO") arranja(false, 8, true, 45);
    else if (digitado == "NAO" && biometrico == "SIM") arranja(true, 60, false, 84);
    else if (digitado == "NAO" && biometrico == "NAO") arranja(false, 8, false, 84);

    if (leitor_ == "DigitalPersona") {
      ImageIDBio->hide();
      DPFPVerificationControl1->setActive(true);
      DPFPVerificationControl1->show();
    } else if (leitor_ == "IDBio") {
      TimerIDBio->start();
    }
    if (!leitor_.empty()) setWindowTitle(windowTitle() + " [" + QString::fromStdString(leitor_) + "]");
  } catch (const std::exception& e) {
    ui::showError("Evento FormShow janela TF_LoginBio", e.what());
  }
  if (GBDigitado->isVisible()) EditLogin->setFocus();
}

// Gives up on fingerprints for this dialog when nobody has one registered. Both readers come here,
// and since TimerIDBio is not restarted, IDBio capture ends too.
void TF_LoginBio::semBiometria() {
  ui::showMessage(kSemUsuarios, ui::Icon::Error);
  DPFPVerificationControl1->setActive(false);
  GBBiometrico->hide();
  GBDigitado->move(GBDigitado->x(), 45);
}

// Common end of both fingerprint routes. The globals are set at once, before the delayed accept,
// because done reads PapelLogado when the dialog closes.
void TF_LoginBio::entra(std::int64_t controle, std::int64_t papel, const std::string& nome) {
  LabelBiometrico->setText(QString::fromStdString(nome));
  UsuarioLogado = static_cast<int>(controle);
  PapelLogado = static_cast<int>(papel);
  // Samples that still arrive during the 300 ms wait are dropped by
  // DPFPVerificationControl1Complete.
  entrando_ = true;
  DPFPVerificationControl1->setActive(false);
  // A moment to read the name before the screen closes.
  QTimer::singleShot(300, this, &QDialog::accept);
}

void TF_LoginBio::erroBiometria(const std::string& erro) {
  ui::showError("login biometrico", erro);
  reject();  // without a login this ends the program (done)
}

void TF_LoginBio::DPFPVerificationControl1Complete(const devices::FingerSample& amostra) {
  if (entrando_) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  LabelBiometrico->setText("Processando ...");
  // Lets the new label text appear before the query blocks this thread.
  ui::service().processEvents();
  try {
    auto usuarios = acesso::UsuariosComBiometria(conn_, acesso::TipoLeitor::DigitalPersona);
    QApplication::restoreOverrideCursor();
    if (usuarios.empty()) {
      semBiometria();
      return;
    }
    std::vector<devices::FingerTemplate> modelos;
    // Keeps the order of usuarios, because match answers with a position: a result of 2 means
    // usuarios[2].
    for (const auto& u : usuarios) modelos.push_back(u.modelo);
    if (auto i = devices::fingerprintReader().match(amostra, modelos)) {
      const auto& u = usuarios[*i].usuario;
      entra(u.controle, u.papel, u.nome);
      return;
    }
    LabelBiometrico->setText("Não Encontrado");
    ui::showMessage(kNaoLocalizada, ui::Icon::Error, "Atenção");
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    erroBiometria(e.what());
  }
}

void TF_LoginBio::TimerIDBioTimer() {
  // One tick starts one worker. Left running, the timer would start another capture every 300 ms
  // while the first still waits for a finger.
  TimerIDBio->stop();
  ImageIDBio->setText(QString());
  ImageIDBio->setProperty("Figura", 0);
  // Becomes null when the dialog is deleted. It is tested only inside the queued calls, on the
  // thread that owns the dialog.
  QPointer<TF_LoginBio> tela(this);
  // Read here so that the worker needs neither conn_ nor this, which may both be gone before it
  // finishes.
  const db::ConnectParams params = conn_.params();
  // Hands what the worker found to the user-interface thread; the screen may be gone.
  auto entrega = [tela](ResultadoIDBio r) {
    // Posted to qApp and not to the dialog, so the call has a living receiver even after the
    // dialog is deleted.
    QMetaObject::invokeMethod(qApp, [tela, r] {
      if (!tela) return;
      TF_LoginBio* t = tela.data();
      switch (r.tipo) {
        case ResultadoIDBio::SemDedo:
          // A result may arrive after done has stopped the timer; a hidden dialog must not start
          // capturing again.
          if (t->isVisible()) t->TimerIDBio->start();
          break;
        case ResultadoIDBio::SemUsuarios:
          t->semBiometria();
          break;
        case ResultadoIDBio::Encontrado:
          t->entra(r.usuario.controle, r.usuario.papel, r.usuario.nome);
          break;
        case ResultadoIDBio::NaoEncontrado:
          t->LabelBiometrico->setText("Não Encontrado");
          t->ImageIDBio->setProperty("Figura", 1);
          ui::showMessage(kNaoLocalizada, ui::Icon::Error, "Atenção");
          // Reached once the message returns, so the label is back to its first text before the
          // next capture.
          t->LabelBiometrico->setText("Login biometrico");
          if (t->isVisible()) t->TimerIDBio->start();
          break;
        case ResultadoIDBio::Erro:
          t->erroBiometria(r.erro);
          break;
      }
    }, Qt::QueuedConnection);
  };
  auto processando = [tela] {
    QMetaObject::invokeMethod(qApp, [tela] {
      if (tela) tela->LabelBiometrico->setText("Processando ...");
    }, Qt::QueuedConnection);
  };
  // Counted before the thread starts, so workersRunning cannot return 0 for a worker that has been
  // launched but has not run yet.
  ++workers;
  std::thread([params, entrega, processando] {
    ResultadoIDBio r;
    try {
      auto amostra = devices::fingerprintReader().capture();
      if (amostra) {
        processando();
        // A connection of its own, so a typed login on the main one is not disturbed.
        db::Connection conn;
        conn.connect(params);
        auto usuarios = acesso::UsuariosComBiometria(conn, acesso::TipoLeitor::IDBio);
        if (usuarios.empty()) {
          r.tipo = ResultadoIDBio::SemUsuarios;
        } else {
          std::vector<devices::FingerTemplate> modelos;
          for (const auto& u : usuarios) modelos.push_back(u.modelo);
          auto i = devices::fingerprintReader().match(*amostra, modelos);
          // i holds a position in usuarios, so it is tested for presence, not for value: position
          // 0 is a valid match.
          r.tipo = i ? ResultadoIDBio::Encontrado : ResultadoIDBio::NaoEncontrado;
          if (i) r.usuario = usuarios[*i].usuario;
        }
      }
    } catch (const std::exception& e) {
      // An exception leaving a thread function would terminate the program, so it travels as a
      // result and is shown by erroBiometria.
      r.tipo = ResultadoIDBio::Erro;
      r.erro = e.what();
    }
    // Posted before the counter drops, so when workersRunning reaches 0 the results are already in
    // the event queue.
    entrega(r);
    --workers;
  }).detach();
}

void TF_LoginBio::BotaoConfirmaClick() {
  acesso::UsuarioLogin u;
  acesso::ResultadoLogin r;
  try {
    r = acesso::LoginDigitado(conn_, EditLogin->text().toStdString(), EditSenha->text().toStdString(), u);
  } catch (const std::exception& e) {
    ui::showError("login", e.what());
    reject();
    return;
  }
  if (r != acesso::ResultadoLogin::Ok) {
    ui::showMessage("Login e ou Senha invalido(s).", ui::Icon::Error, "Atenção");
    EditLogin->setFocus();
    return;
  }
  // A user with a registered finger must use it unless the role holds this permission; with
  // biometriaDedo at 0 the permission is not even queried. The test comes before the globals are
  // set, so a refusal leaves nobody logged in.
  if (u.biometriaDedo > 0 &&
      !VerificaPermissaoSilenciosa(conn_, static_cast<int>(u.papel), "Funcao Perm. Login Digitado Sempre",
                                   "TF_LoginBio")) {
    ui::showMessage("Login digitado não permitido, use a biometria.", ui::Icon::Error, "Atenção");
    EditLogin->clear();
    EditSenha->clear();
    EditLogin->setFocus();
    return;
  }
  UsuarioLogado = static_cast<int>(u.controle);
  PapelLogado = static_cast<int>(u.papel);
  accept();
}

void TF_LoginBio::done(int r) {
  // This does not cancel a worker that is already capturing; it runs to its end and posts its
  // result as usual.
  TimerIDBio->stop();
  DPFPVerificationControl1->setActive(false);
  QDialog::done(r);
  if (PapelLogado <= 0) acesso::EncerraAplicacao()();
}
