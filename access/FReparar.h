#pragma once
// TF_Reparar: runs the server's table repair on one table of the company's database and
// reports what the server's result rows say. Needs the right "Botao Alterar" of the screen.
#include <QDialog>
#include <string>

class QLineEdit;
class QPushButton;
class QLabel;

namespace db {
class Connection;
}

class TF_Reparar : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Reparar(db::Connection& conn, QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* Edit1;
  QPushButton* BitBtn3;
  QPushButton* BitBtn4;

  void BitBtn3Click();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  db::Connection& conn_;
};
