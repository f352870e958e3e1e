#pragma once
// TF_Reparar: checks one table of the company's database (CHECK TABLE) and, when the check
// finds a fault, repairs it (an InnoDB table rebuilt with ALTER TABLE ... FORCE, another
// engine's with REPAIR TABLE) and checks it again, reporting what the table needed and
// what it got from the server's own result rows. Needs the right "Botao Alterar".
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
