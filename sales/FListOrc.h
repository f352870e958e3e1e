#pragma once
// TF_ListOrc ("Consulta Nota de Orçamento"): a quote picked by its number ("ORC") or by
// the number of the sale made from it ("NC"), opened in the quote editor on that quote.
#include <QDialog>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class TF_Orc;

namespace db {
class Connection;
}

class TF_ListOrc : public QDialog {
  Q_OBJECT
 public:
  explicit TF_ListOrc(db::Connection& conn, QWidget* parent = nullptr);

  QComboBox* EditDoc;
  QLineEdit* EditNumero;
  QPushButton *BitBtn1, *BitBtn2;
  // Shows the quote editor modally (replaceable by a test, which then owns it).
  std::function<void(TF_Orc&)> mostraOrc;

  void EditNumeroExit();
  void BitBtn1Click();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  db::Connection& conn_;
};
