#pragma once
// TF_BioDigitalIDBio, the capture of a finger on the iDBio reader for the user being
// edited in the registry. A worker reads the reader; the screen closes once the registry
// holds a template.
#include <QDialog>

#include "access/BiometriaEdicao.h"

class QLabel;
class QPushButton;
class QTimer;

class TF_BioDigitalIDBio : public QDialog {
  Q_OBJECT
 public:
  TF_BioDigitalIDBio(acesso::BiometriaEdicao& registro, QWidget* parent = nullptr);

  QLabel* ImageSIm;
  QLabel* ImageNao;
  QTimer* TimerIDBio;
  QPushButton* BotaoSair;
  QAction* ExcluirBiometriaDigital;  // popup menu of ImageSIm

  // Brings ImageSIm (true) or ImageNao to the front.
  void mostraImagem(bool sim);
  bool imagemSim() const;
  static int workersRunning();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void TimerIDBioTimer();
  acesso::BiometriaEdicao& registro_;
};
