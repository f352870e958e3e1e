#pragma once
// TF_ProdCodSim ("Cadastre ou remova os codigos de fabricantes similares"): the similar
// manufacturer codes of one product, edited as a working list and written together.
#include <QDialog>
#include <cstdint>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace db {
class Connection;
}

class TF_ProdCodSim : public QDialog {
  Q_OBJECT
 public:
  TF_ProdCodSim(db::Connection& conn, std::int64_t controle, const QString& produto, QWidget* parent = nullptr);

  std::int64_t Controle;
  QLineEdit* EditProduto;
  QLineEdit* EditCodFabricante;
  QPushButton* BotaoGravarItem;
  QListWidget* ListViewItems;
  QPushButton *BotaoSalvar, *BotaoCancelar, *BotaoSair;

  void carrega();
  void adiciona();
  void BotaoSalvarClick();

 private:
  db::Connection& conn_;
};
