#pragma once
// TF_BiometriaDigital, the enrolment of one finger on the DigitalPersona reader for the
// user being edited in the registry.
#include <QDialog>

#include "access/BiometriaEdicao.h"

class QPushButton;
class TDPFPEnrollmentControl;

class TF_BiometriaDigital : public QDialog {
  Q_OBJECT
 public:
  TF_BiometriaDigital(acesso::BiometriaEdicao& registro, QWidget* parent = nullptr);
  // The registry's finger number, given before showing when it is greater than 0.
  int Dedo = 0;

  TDPFPEnrollmentControl* DPFPEnrollmentControl1;
  QPushButton* BotaoSair;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  acesso::BiometriaEdicao& registro_;
};
