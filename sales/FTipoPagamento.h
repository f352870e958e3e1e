#pragma once
// TF_TipoPagamento, "Cadastro de Tipos de Pagamento": the ways money comes in or goes out,
// with the module that handles each (`Janela`), its fiscal means, cash accounts, fee,
// instalment spacing and TEF parameters, on the registry template. The edit page lists
// the type's 50 latest receipt lines.
#include <string>

#include "screens/CadastroPadrao.h"

class QGroupBox;
class QTableWidget;

class TF_TipoPagamento : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_TipoPagamento(db::Connection& conn, QWidget* parent = nullptr);

  QCheckBox* CheckBoxAtivo;
  QLineEdit *EditControle, *EditNome, *EditSerialPOS, *EditTaxaCusto, *EditDiasPV, *EditDiasDV, *EditQtdImprimeCupom;
  QComboBox *ComboBoxJanela, *ComboBoxMeioPgtFiscal, *ComboBoxAdquirente, *ComboBoxConvenio, *ComboBoxContaCredito,
      *ComboBoxContaDebito, *ComboBoxPedeDetalha, *ComboBoxPedeBandeira;
  QGroupBox* GroupBoxTef;
  QComboBox *ComboBoxTefProvedor, *ComboBoxTefOperacao, *ComboBoxTefModalidade, *ComboBoxTefQtdParcelas;
  QTableWidget* ListViewUso;  // the type's latest receipt lines
  QAction* CadastrodeConta1;
  QAction *MenuAtivoTodos, *MenuAtivoSoAtivos, *MenuAtivoSoDesativados;

  // The field rules of the edit page, as a user's choice runs them.
  void JanelaEscolhida();
  void MeioEscolhido();
  void OperacaoTefEscolhida();
  void ModalidadeTefEscolhida();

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
  std::string tabela() const override { return "ttipopagamento"; }
  std::string tipoBloqueio() const override { return "TipoPagamento"; }
  std::string formulario() const override { return "TF_TipoPagamento"; }
  void limpaEdicao() override;

 private:
  bool carrega(std::int64_t controle);
  void carregaListas();
  void saiDoNome();
  void filtroAtivo(int qual);
  std::string nomeOriginal_;
  std::string filtro_;  // the active filter added to every list query
};
