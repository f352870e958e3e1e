#pragma once
// The filter forms of the purchase reports (TF_RCompraDia, TF_RCompraFornecedor,
// TF_RCompraComprador, TF_RCompraProduto, TF_RCompraGrupo): the heading the menu sets,
// the subject chooser where the form has one, the period and "&Visualizar", which prints
// the report the heading names. And the quick search TF_ListCompra, which opens the
// purchase list on one document.
#include <QDialog>
#include <functional>
#include <string>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class TF_RCompraFiltro : public QDialog {
  Q_OBJECT
 public:
  // `classe` is the form: "TF_RCompraFornecedor", ...
  TF_RCompraFiltro(db::Connection& conn, const std::string& classe, QWidget* parent = nullptr);

  QLabel *Label4, *Label2 = nullptr;
  QComboBox* Escolha = nullptr;  // DBFornecedor, DBComprador, DBProduto or DBGrupo
  QDateEdit *Edit1, *Edit2;
  QPushButton *BitBtn1, *BitBtn2;
  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };

  void BitBtn1Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  db::Connection& conn_;
  std::string classe_;
};

class TF_ListCompra : public QDialog {
  Q_OBJECT
 public:
  explicit TF_ListCompra(db::Connection& conn, QWidget* parent = nullptr);

  QComboBox* EditDoc;
  QLineEdit* EditNumero;
  QPushButton *BitBtn1, *BitBtn2;
  // How the purchase screen is shown (modally unless a test says otherwise).
  std::function<void(QDialog&)> mostraCompra;

  void EditNumeroExit();
  void BitBtn1Click();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  db::Connection& conn_;
};
