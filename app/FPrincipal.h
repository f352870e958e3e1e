#pragma once
// TF_Principal, the main window.
#include <QMainWindow>

class TF_Principal : public QMainWindow {
  Q_OBJECT
 public:
  explicit TF_Principal(QWidget* parent = nullptr);
};
