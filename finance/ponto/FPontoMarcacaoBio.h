#pragma once
// TF_PontoMarcacaoBio: the time mark by fingerprint beside the typed one. The
// DigitalPersona reader hands each finger to the verification control; the iDBio reader
// is polled. Capture and matching run off the user-interface thread; a reader error is
// shown and reading stops. A fingerprint mark takes its time as the typed one does and
// has no Saturday rule.
#include "finance/ponto/FPontoMarcacao.h"
#include "platform/devices/fingerprint.h"

class QTimer;
class TDPFPVerificationControl;

class TF_PontoMarcacaoBio : public TF_PontoMarcacao {
  Q_OBJECT
 public:
  TF_PontoMarcacaoBio(db::Connection& conn, ponto::ContextoPonto contexto, QWidget* parent = nullptr);

  TDPFPVerificationControl* DPFPVerificationControl1;
  QLabel* ImageIDBio;
  QTimer* TimerIDBio;

  void FormShow();
  void DPFPVerificationControl1Complete(const devices::FingerSample& amostra);
  void TimerIDBioTimer();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  // The user matching the finger among the enrolled ones of the reader's kind; false
  // when reading is to stop.
  bool Identifica(const devices::FingerSample& amostra, bool digitalPersona);
  void SemBiometria();
  void ErroLeitor(const std::string& erro);
  bool mostrado_ = false;
};
