#pragma once
// TF_RegraCompraProduto, the purchase price rules registry on the registry template: the
// list of rules with their products, groups and brands; the edit page with the product
// code, the cost bracket, the margin and the split, the bracket test on leaving a cost
// field and the product's other rules; "Atualizar dados em massa" opens the mass creation.
#include <vector>

#include "screens/CadastroPadrao.h"

class QTreeWidget;

class TF_RegraCompraProduto : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_RegraCompraProduto(db::Connection& conn, QWidget* parent = nullptr);

  QLineEdit *EditCodigo, *EditCustoInicial, *EditCustoFinal, *EditLucro, *EditDesmembra, *EditControle;
  QLabel* PanelProduto;
  QTreeWidget* ListViewRegras;
  QAction* Atualizardadosemmassa1;
  // The branch workers the last save or delete asked for (started after the commit).
  std::vector<std::string> UltimasTarefas;

 protected:
  void showEvent(QShowEvent* e) override;
  void Consulta() override;
  void Inserir() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override;
  std::string tabela() const override { return "tprodutoregcom"; }
  std::string tipoBloqueio() const override { return "RegraCompraProduto"; }
  std::string formulario() const override { return "TF_RegraCompraProduto"; }
  void limpaEdicao() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool carrega(std::int64_t controle);
  void codigoSaiu();
  void custoSaiu(QLineEdit* e);
  void preencheRegras(std::int64_t produto);
  std::int64_t produtoDaRegra_ = 0;
};
