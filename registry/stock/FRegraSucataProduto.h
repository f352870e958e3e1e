#pragma once
// TF_RegraSucataProduto, the scrap rules registry on the registry template: one record is
// a scrap product with all its lines (a sold product, group or measure and the quantity
// of scrap gained per unit sold), replaced as a whole by one save.
#include <vector>

#include "screens/CadastroPadrao.h"
#include "registry/stock/RegraSucata.h"

class QAction;
class QTreeWidget;

class TF_RegraSucataProduto : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_RegraSucataProduto(db::Connection& conn, QWidget* parent = nullptr);

  QLineEdit *EditControle, *EditCodigo, *EditQtd;
  QComboBox *DBProduto, *RGTipo, *DBGrupo, *DBMedida;  // item data: the keys
  QPushButton* BotaoGravaItem;
  QTreeWidget* ListViewItems;
  // "Cadastros": the group and measure registries, their lists read again afterwards.
  QAction *CadastrodeGrupo1, *CadastrodeMedida1;

  const std::vector<estoque::LinhaSucata>& Linhas() const { return linhas_; }
  // "&Grava Item": the line of the chosen kind and code added, or its quantity replaced.
  void GravaItem();
  void RemoveLinha(int linha);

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
  std::string tabela() const override { return "tprodutosuccar"; }
  std::string tipoBloqueio() const override { return "RegraSucataProduto"; }
  std::string formulario() const override { return "TF_RegraSucataProduto"; }
  void limpaEdicao() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool carrega(std::int64_t controle);
  void mostraLinhas();
  void tipoEscolhido();
  void abreCadastro(const char* tela, QComboBox* lista, const char* sql, const char* coluna);
  std::vector<estoque::LinhaSucata> linhas_;
  std::int64_t sucataOriginal_ = 0;
};
