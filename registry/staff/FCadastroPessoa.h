#pragma once
// The staff person registry screen on the person screen: the list with its field
// chooser, gender and person filters, the list modes "Todos Listados", "Aniversariantes"
// and "Analise de Metas" (period box), the own-record restriction; the edit page with the
// person fields and their exits, the user tie; the save with its checks in order, delete with its references,
// print and export. TF_Vend, TF_Mec, TF_Comp and TF_Func are this screen with their
// registry's configuration and their own lower panel.
#include <cstdint>
#include <string>
#include <vector>

#include "registry/staff/Pessoa.h"
#include "registry/staff/TelaPessoa.h"

class QComboBox;
class QGridLayout;
class QPlainTextEdit;
class QTreeWidget;

namespace equipe {

class CadastroPessoa : public TelaPessoa {
  Q_OBJECT
 public:
  // Edit page: the person fields (CamposPessoa) and these.
  QComboBox* RGGenero;  // "", "M", "F", "O"
  QPlainTextEdit* MemoObs;  // absent (null) on the employee registry
  QGroupBox* GBUsuario;
  QComboBox* DBUsuario;     // item data: tusuario.Controle; -1 nothing chosen
  QAction* DesmarcaConta1;  // "Desmarca Usuario"
  // The lower panel's report lists.
  QTreeWidget* ListViewItems;

  // Whether the role may see every record (read once when the screen is created).
  bool FuncaoVisualizarTodosCadastros = true;
  const Cadastro& cadastro() const { return k_; }

  // The salesperson of the record on the edit page, for the lower panels.
  std::int64_t controleEditado() const;

 protected:
  CadastroPessoa(db::Connection& conn, const Cadastro& k, QWidget* parent);

  void showEvent(QShowEvent* e) override;
  void Consulta() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override;
  std::string tabela() const override { return k_.tabela; }
  std::string tipoBloqueio() const override { return k_.tipoBloqueio; }
  std::string formulario() const override { return k_.formulario; }
  int minimoBusca() const override { return 3; }
  void limpaEdicao() override;

  // The registry's lower panel, built after a record is loaded (nothing by default).
  virtual void preencheInferior() {}
  // The registry's extra fields of the record (the employee's schedule).
  virtual void limpaExtras() {}
  virtual void carregaExtras(const Pessoa&) {}
  virtual void extrasDoFormulario(Pessoa&) const {}
  // Enables the user's (and the employee's) lists with the active box.
  virtual void habilitaExtras(bool) {}

  Pessoa doFormulario() const;
  void mostraRecusa(const Recusa& r);
  // The grid row's stored document, registration and name while altering.
  Original original() const;
  // Deletes the confirmed record (the person row by default; a carrier takes its vehicles).
  virtual void excluiRegistro(std::int64_t controle);
  // The list mode "Analise de Metas" is on.
  bool modoMetas() const;
  // Puts the chosen key into a list whose item data are the keys (-1: nothing chosen).
  static void escolheChave(QComboBox* c, int chave);
  static int chaveEscolhida(const QComboBox* c);

  QGridLayout* grade_ = nullptr;  // the edit page's grid, for the registries' extra rows
  int proximaLinha_ = 0;

 private:
  void montaEdicao();
  void ligaSaidas();
  void modoAlterado() override;
  bool carrega(std::int64_t controle);
  void recarregaUsuarios(int proprio);
  void documentoSaiu();
  void consultaDocumento();

  const Cadastro& k_;
  Original originalCarregado_;
  int usuarioDoRegistro_ = 0;
};

}  // namespace equipe
