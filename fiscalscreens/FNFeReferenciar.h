#pragma once
// "Referenciar": the earlier fiscal document a sale or a complementary note cites in its
// NF-e. The opener sets the properties `Documento`, `Numero` and `Origem` ("VENDA" or
// "COMPLEMENTAR", the table the reference is kept in) before showing it.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace db {
class Connection;
}

class TF_NFeReferenciar : public QDialog {
  Q_OBJECT
 public:
  explicit TF_NFeReferenciar(db::Connection& conn, QWidget* parent = nullptr);

  QComboBox* EditDocFiscal;
  QLabel* Label3;
  QLineEdit* EditNumero;
  QPushButton *BitBtn1, *BitBtn2;

  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void aplicaTipo();
  void saiDoNumero();
  std::string tipo() const;
  db::Connection& conn_;
  bool carregado_ = false;
};
