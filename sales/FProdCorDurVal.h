#pragma once
// TF_ProdCorDurVal: asks the durability (km driven) and the validity (months) of a product
// sold in workshop mode that has none, stores them (queued for the branches and the cloud)
// and recomputes the scheduled maintenance of the product's past sales.
#include <QDialog>
#include <cstdint>
#include <functional>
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

  // Shown beside a screen at work: the activation the platform gives it when it is shown
  // hands the keyboard back through this, unless the user clicked the prompt. Later
  // activations (the user turning to it) are kept. Unset, the prompt keeps every one.
  std::function<void()> devolveTeclado;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  db::Connection& conn_;
  std::string cnpj_;
  bool escolhido_ = false;  // the user clicked the prompt
  bool ativado_ = false;    // it has had its first activation
};
