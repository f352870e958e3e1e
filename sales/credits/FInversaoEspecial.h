#pragma once
// TF_InversaoEspecial, the special "Lançamento de Inversão": one wrong product of a sale
// against several right products, each entered with its quantity ("&Grava Item") up to
// the quantity sold, its difference priced at the registry's sale prices of the moment
// of entry. Saving writes the items, moves the stock and charges a chargeable total to
// the salesperson.
#include "sales/credits/CadastroInversao.h"

class TF_InversaoEspecial : public CadastroInversao {
  Q_OBJECT
 public:
  explicit TF_InversaoEspecial(db::Connection& conn, QWidget* parent = nullptr);

  QLineEdit* EditQtd;
  QPushButton* BotaoGravarItem;
  QTableWidget* ListViewItems;

 protected:
  creditos::DefinicaoLista definicao() const override;
  std::vector<ColunaGrade> colunasGrade() const override;
  void Salvar() override;
  void limpaProdutos() override;
  void carregaProdutos(const db::Row& linha) override;
  void entraCodigo() override;
  void produtoEncontrado(const creditos::ProdutoInversao& p) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void saiQtd();
  bool confereQuantidade();
  void calculaItem();
  void calculaTotal();
  bool gravaItem();
  void removeItem();
  rtl::Decimal quantidades(int exceto) const;
  void limpaItem();
  int linha_ = -1;
  bool itemEmEdicao_ = false;
};
