#pragma once
// TF_Inversao, "Lançamento de Inversão": one wrong product of a sale against the one
// right product the customer took. "Confrmar" checks the pair and computes the
// difference from the registry's current sale prices; saving moves the stock and charges
// a chargeable difference to the salesperson.
#include "sales/credits/CadastroInversao.h"

class TF_Inversao : public CadastroInversao {
  Q_OBJECT
 public:
  explicit TF_Inversao(db::Connection& conn, QWidget* parent = nullptr);

  QPushButton* BotaoConfirma;

 protected:
  creditos::DefinicaoLista definicao() const override;
  std::vector<ColunaGrade> colunasGrade() const override;
  void Salvar() override;
  void limpaProdutos() override;
  void carregaProdutos(const db::Row& linha) override;
  void entraCodigo() override;
  void produtoEncontrado(const creditos::ProdutoInversao& p) override;

 private:
  void confirma();
  rtl::Decimal total_, quantidade_;
  std::int64_t certo_ = 0;
};
