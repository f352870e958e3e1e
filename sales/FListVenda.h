#pragma once
// TF_ListVenda ("Consulta Nota de Venda"): finds a sale by its number (kind "NC") or by its
// fiscal number ("NF-E", "CF-E") and opens the sale editor on it.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class TF_Venda;

namespace db {
class Connection;
}

class TF_ListVenda : public QDialog {
  Q_OBJECT
 public:
  explicit TF_ListVenda(db::Connection& conn, QWidget* parent = nullptr);

  QComboBox* EditDoc;
  QLineEdit* EditNumero;
  QPushButton *BitBtn1, *BitBtn2;
  // Shows the editor modally (tests look at it instead).
  std::function<void(TF_Venda&)> mostraVenda;

  void EditNumeroExit();
  void BitBtn1Click();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  db::Connection& conn_;
};
