#pragma once
// TF_CaixaConta, "Cadastro de Conta do Caixa": the cash accounts the cash book books its
// entries on, each a credit ('C') or a debit ('D') account, on the registry template. The
// edit page lists the account's 50 latest cash-book entries.
#include "screens/CadastroPadrao.h"

class QTableWidget;

class TF_CaixaConta : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_CaixaConta(db::Connection& conn, QWidget* parent = nullptr);

  QCheckBox* CheckBoxAtivo;
  QLineEdit *EditControle, *EditNome;
  QComboBox *ComboBoxTipo, *ComboBoxGeraVale;
  QTableWidget* ListViewUso;  // the account's latest cash-book entries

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
  std::string tabela() const override { return "tcaixaconta"; }
  std::string tipoBloqueio() const override { return "CaixaConta"; }
  std::string formulario() const override { return "TF_CaixaConta"; }
  void limpaEdicao() override;

 private:
  bool carrega(std::int64_t controle);
  void saiDoControle();
  void saiDoNome();
  std::string nomeOriginal_;
};
