#pragma once
// TF_Splash, the wait screen: a small borderless window with the step message, a
// detail line, an optional long message and an optional progress bar.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTimer;

class TF_Splash : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Splash(QWidget* parent = nullptr);
  ~TF_Splash() override;

  QLabel* ImgFundo;
  QLabel* lbMensagem;
  QLabel* lbExcessao;
  QLabel* ImgStop;
  QLabel* Image1;
  QPlainTextEdit* Memo1;
  QProgressBar* ProgressBar1;
  QTimer* Timer1;
  // Set before showing to ask for the animated "wait" picture.
  bool MostraGif = false;
  // Folder in which "Vorlen/aguarde.gif" is looked for (the temp folder).
  QString TempWindows;

 protected:
  void showEvent(QShowEvent* e) override;

 private slots:
  void Timer1Timer();
};

// The global reference to the open wait screen, or nullptr.
extern TF_Splash* F_Splash;
