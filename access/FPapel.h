#pragma once
// TF_Papel, the roles registry ("Cadastro de Papel") with the permission tree: every
// catalogued screen with its functions, each allowed, refused or not granted for the role.
#include <map>
#include <string>

#include "screens/CadastroPadrao.h"

class QCheckBox;
class QTreeWidget;
class QTreeWidgetItem;

// The main window opens TF_Papel only for a logged-in role with full access; for any
// other role this shows "Acesso negado, contate o administrador do sistema." and answers
// false.
bool PodeAbrirPapel(db::Connection& conn);

class TF_Papel : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_Papel(db::Connection& conn, QWidget* parent = nullptr);

  QLineEdit* EditControle;
  QLineEdit* EditNome;
  QLineEdit* EditDescricao;
  QComboBox* CbAcessoCompleto;
  QCheckBox* CheckBoxAtivo;
  QTreeWidget* TreeView;

  // Permission states of a function node, kept as its picture and selected picture.
  enum EstadoNo { Permitido = 1, Negado = 2, NaoConcedido = 3 };
  static constexpr int kRoleImagem = Qt::UserRole + 1;
  static constexpr int kRoleImagemSelecionada = Qt::UserRole + 2;
  static constexpr int kRoleFormulario = Qt::UserRole + 3;
  static EstadoNo estadoDe(const QTreeWidgetItem* no);
  // The function node of a screen class and function name, or nullptr.
  QTreeWidgetItem* noFuncao(const std::string& formulario, const std::string& funcao) const;

  void ExtraiFormRESAtualizaFuncaoSistema();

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
  std::string tabela() const override { return "tpapel"; }
  // Not in the catalogue: only a role of full access opens this screen, and such a role
  // passes every check.
  std::string formulario() const override { return "TF_Papel"; }

 private:
  bool montaArvore();
  void limpaEdicao() override;
  bool carrega(std::int64_t controle);
  // The function catalogue brought up to date, then the record loaded.
  bool carregaAtualizado(std::int64_t controle);
  void setEstadoNo(QTreeWidgetItem* no, EstadoNo e);
  void acessoCompletoAlterado();
  void ativoAlterado(bool marcado);
  bool atualizado_ = false;
  std::int64_t editando_ = 0;
};
