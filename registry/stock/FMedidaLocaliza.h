#pragma once
// TF_MedidaLocaliza, "Localiza medida do pneu": make, model, year and version narrowed in
// four lists down to the tyre size on a button, which hands the size to the product
// lookup (or the all-branches stock table) that opened the dialog.
#include <QDialog>

class QComboBox;
class QPushButton;

namespace db {
class Connection;
}

class TF_MedidaLocaliza : public QDialog {
  Q_OBJECT
 public:
  explicit TF_MedidaLocaliza(db::Connection& conn, QWidget* parent = nullptr);
  QComboBox *DBMarca, *DBModelo, *DBAno, *DBVersao;  // item data: the key
  QPushButton* BotaoMedida;

  void ProcessaMarca();
  void ProcessaModelo();
  void ProcessaAno();
  void ProcessaVersao();
  void ProcessaMedida();
  void BotaoMedidaClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  db::Connection& conn_;
};
