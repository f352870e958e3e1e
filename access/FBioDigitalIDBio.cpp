/*
 * Captures a finger off the user-interface thread and puts its text into the registry being
 * edited. Showing the screen starts a timer; each tick stops it and launches a detached worker,
 * which posts its result back through the application's event queue. There the screen either
 * closes, on an error or once a template is held, or restarts the timer for another try. registro_
 * is touched only on the interface thread and must outlive the screen.
 */
#include "access/FBioDigitalIDBio.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <atomic>
#include <thread>

#include "access/Login.h"
#include "screens/TelaComum.h"
#include "platform/devices/fingerprint.h"
#include "platform/ui/messages.h"

namespace {
// Raised before a thread starts and lowered after it has posted its result, so at 0 no capture is
// running, though a posted result may still wait in the queue.
std::atomic<int> workers{0};
}

TF_BioDigitalIDBio::TF_BioDigitalIDBio(acesso::BiometriaEdicao& registro, QWidget* parent)
    : QDialog(parent), registro_(registro) {
  setObjectName("F_BioDigitalIDBio");
  setWindowTitle("Cadastro de biometria digital");
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(606, 377);
  auto* imagens = new QWidget(this);
  auto* pilha = new QStackedLayout(imagens);
  ImageNao = new QLabel("Nenhuma digital cadastrada", imagens);
  ImageNao->setObjectName("ImageNao");
  ImageSIm = new QLabel("Digital cadastrada", imagens);
  ImageSIm->setObjectName("ImageSIm");
  ImageSIm->setContextMenuPolicy(Qt::ActionsContextMenu);
  ExcluirBiometriaDigital = new QAction("Excluir biometria digital", ImageSIm);
  ExcluirBiometriaDigital->setObjectName("ExcluirBiometriaDigital");
  ImageSIm->addAction(ExcluirBiometriaDigital);
  pilha->addWidget(ImageNao);
  pilha->addWidget(ImageSIm);
  TimerIDBio = new QTimer(this);
  TimerIDBio->setObjectName("TimerIDBio");
  TimerIDBio->setInterval(300);
  BotaoSair = new QPushButton("&Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  BotaoSair->setToolTip("Sair [F8]");
  BotaoSair->setAutoDefault(false);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(imagens, 1);
  lay->addWidget(BotaoSair, 0, Qt::AlignRight);

  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);
  connect(TimerIDBio, &QTimer::timeout, this, &TF_BioDigitalIDBio::TimerIDBioTimer);
  connect(ExcluirBiometriaDigital, &QAction::triggered, this, [this] {
    registro_.idbio.clear();
    if (registro_.mostraImagem) registro_.mostraImagem(false);
    mostraImagem(false);
    reject();
  });
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      BotaoSair->click();
      return true;
    }
    return false;
  });
}

int TF_BioDigitalIDBio::workersRunning() { return workers.load(); }

void TF_BioDigitalIDBio::mostraImagem(bool sim) {
  static_cast<QStackedLayout*>(ImageSIm->parentWidget()->layout())->setCurrentWidget(sim ? ImageSIm : ImageNao);
}

bool TF_BioDigitalIDBio::imagemSim() const {
  return static_cast<QStackedLayout*>(ImageSIm->parentWidget()->layout())->currentWidget() == ImageSIm;
}

void TF_BioDigitalIDBio::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  TimerIDBio->start();
}

void TF_BioDigitalIDBio::done(int r) {
  // accept and reject both pass through here, so no further tick launches a worker once the screen
  // is closing.
  TimerIDBio->stop();
  QDialog::done(r);
}

void TF_BioDigitalIDBio::TimerIDBioTimer() {
  TimerIDBio->stop();
  // The screen may be deleted while the worker is still reading, so the worker carries a QPointer,
  // tested only in the posted lambda on the interface thread.
  QPointer<TF_BioDigitalIDBio> tela(this);
  ++workers;
  std::thread([tela] {
    std::optional<std::string> texto;
    std::string erro;
    try {
      if (auto amostra = devices::fingerprintReader().capture())
        texto = acesso::TextoIDBio(devices::fingerprintReader().makeTemplate(*amostra));
    } catch (const std::exception& e) {
      erro = e.what();
    }
    QMetaObject::invokeMethod(qApp, [tela, texto, erro] {
      if (!tela) return;
      TF_BioDigitalIDBio* t = tela.data();
      if (!erro.empty()) {
        ui::showError("capturar digital", erro);
        acesso::EncerraAplicacao()();
        t->reject();
        return;
      }
      if (texto) t->registro_.idbio = *texto;
      // Tests the registry, not the new capture: a template already held when the screen opens
      // also closes it after the first attempt that ends without error.
      if (!t->registro_.idbio.empty()) {
        if (t->registro_.mostraImagem) t->registro_.mostraImagem(true);
        t->mostraImagem(true);
        // Leaves the image visible for 300 ms; with t as context, Qt drops the call if the screen
        // is destroyed first.
        QTimer::singleShot(300, t, &QDialog::accept);
      } else if (t->isVisible()) {
        // Without the visibility test, a result arriving after done() would restart polling on a
        // closed screen.
        t->TimerIDBio->start();
      }
    }, Qt::QueuedConnection);
    --workers;
  }).detach();
}
