#pragma once
// TF_ProdCorDurVal: asks the durability (km driven) and the validity (months) of a product
// sold in workshop mode that has none, stores them (queued for the branches and the cloud)
// and recomputes the scheduled maintenance of the product's past sales.
#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace db {
class Connection;
}

class TF_ProdCorDurVal : public QDialog {
  Q_OBJECT
 public:
  TF_ProdCorDurVal(db::Connection& conn, const std::string& cnpjEmpresa, QWidget* parent = nullptr);

  std::int64_t Controle = 0;
  QLabel *LabelTitulo, *LabelProduto, *LabelDura, *LabelValidade;
  QLineEdit *EditDura, *EditValidade;
  QPushButton *BotaoCancelar, *BotaoConfirma;
  QTimer* Timer1;
  std::vector<std::string> tarefas;  // workers to start (the caller starts them)

  void BotaoConfirmaClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  db::Connection& conn_;
  std::string cnpj_;
};
