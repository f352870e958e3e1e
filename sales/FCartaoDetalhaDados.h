#pragma once
// TF_CartaoDetalhaDados, "Cartão Detalha Dados": the brand and the six-digit document and
// authorisation numbers printed on the card receipt. The answer stays on the dialog:
// `cartaoBandeira`, `cartaoNumDoc`, `cartaoNumAut` (all empty when cancelled).
#include <QDialog>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace db {
class Connection;
}

class TF_CartaoDetalhaDados : public QDialog {
  Q_OBJECT
 public:
  explicit TF_CartaoDetalhaDados(db::Connection& conn, QWidget* parent = nullptr);

  QLabel *LabelTipo, *LabelValor;
  QComboBox* CbBandeira;
  QLineEdit *EditNumDoc, *EditNumAut;
  QPushButton *BitBtn1, *BitBtn2;
  QTimer* Timer1;

  std::string cartaoBandeira, cartaoNumDoc, cartaoNumAut;

  void BitBtn1Click();
  void BitBtn2Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  bool respondido_ = false;
};
