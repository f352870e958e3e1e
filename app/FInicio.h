#pragma once
// TF_Inicio, the start picture shown while the program starts (and the "about" picture
// of the main window's menu).
#include <QWidget>

class QKeyEvent;
class QLabel;
class QPushButton;

class TF_Inicio : public QWidget {
  Q_OBJECT
 public:
  explicit TF_Inicio(QWidget* parent = nullptr);
  ~TF_Inicio() override;

  QLabel* Image1;
  QPushButton* BotaoSair;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

// The open start picture, or nullptr. The form deletes itself when closed.
extern TF_Inicio* F_Inicio;
