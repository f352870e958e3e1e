/*
 * Connects the enrolment control to the registry being edited. The finger number given by the
 * caller becomes the control's mask on showing; an enrolled finger is converted to a block, stored
 * in registro_ with its number, and closes the screen, while a deletion leaves the screen open.
 */
#include "access/FBiometriaDigital.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "access/ControlesDigital.h"
#include "access/Login.h"
#include "screens/TelaComum.h"
#include "platform/ui/messages.h"

TF_BiometriaDigital::TF_BiometriaDigital(acesso::BiometriaEdicao& registro, QWidget* parent)
    : QDialog(parent), registro_(registro) {
  setObjectName("F_BiometriaDigital");
  setWindowTitle("Cadastro de biometria digital");
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(606, 377);
  DPFPEnrollmentControl1 = new TDPFPEnrollmentControl(this);
  BotaoSair = new QPushButton("&Sair", this);
  BotaoSair->setObjectName("BotaoSair");
  BotaoSair->setToolTip("Sair [F8]");
  BotaoSair->setAutoDefault(false);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(DPFPEnrollmentControl1, 1, Qt::AlignCenter);
  lay->addWidget(BotaoSair, 0, Qt::AlignRight);
  connect(BotaoSair, &QPushButton::clicked, this, &QDialog::reject);

  DPFPEnrollmentControl1->OnEnroll = [this](int dedo, const devices::FingerTemplate& modelo) {
    std::string bloco;
    try {
      // Converted before the registry is touched, so a failure leaves it as it was and the screen
      // open for another try.
      bloco = acesso::BlocoDigital(modelo);
    } catch (const std::exception& e) {
      ui::showError("capturar digital", e.what());
      return;
    }
    registro_.dedo = dedo;
    registro_.digital = bloco;
    if (registro_.mostraImagem) registro_.mostraImagem(true);
    ui::showMessage("Parabens digital capturada com sucesso.", ui::Icon::Information);
    accept();
  };
  DPFPEnrollmentControl1->OnDelete = [this](int) {
    registro_.dedo = 0;
    if (registro_.mostraImagem) registro_.mostraImagem(false);
  };
  DPFPEnrollmentControl1->OnError = [](const std::string& e) { ui::showError("capturar digital", e); };
  acesso::PreviaTeclas(this, [this](QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
      BotaoSair->click();
      return true;
    }
    return false;
  });
}

void TF_BiometriaDigital::showEvent(QShowEvent* e) {
  // Dedo must be set before showing: 6 becomes mask 16, which selects the sixth finger and enables
  // the delete button, while the default 0 gives mask 0 and disables it.
  DPFPEnrollmentControl1->setEnrolledFingersMask(MascaraDoDedo(Dedo));
  QDialog::showEvent(e);
}
