#pragma once
// TF_ContaP, "Lancamento de Contas a Pagar": the payables on the registry template. The
// list by quick search, period (issue or due date) and status, painted by situation; the
// edit page with its arithmetic and settlement box; settle, settle all, write-off and its
// undo, discount and interest on the selected or listed payables; the printed list.
#include <functional>

#include "finance/payables/ContaP.h"
#include "finance/contas/CamposConta.h"
#include "platform/rtl/datetime.h"
#include "screens/CadastroPadrao.h"

class QDateEdit;
class QPlainTextEdit;
class QRadioButton;

class TF_ContaP : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_ContaP(db::Connection& conn, QWidget* parent = nullptr);

  // List page.
  QComboBox* ComboBoxPeriodo;
  QLineEdit* EditDia;
  QRadioButton *RGStatusA, *RGStatusQ, *RGStatusB, *RGStatusT, *RGDataL, *RGDataV;
  // Edit page.
  QComboBox *DbFornecedor, *DbTipoPagamento, *EditDocOrigem;
  QLineEdit *EditDoc, *EditNumero, *EditNumOrigem, *EditNumParcela, *EditQtdParcela, *EditValor, *EditCredito,
      *EditJurosP, *EditJurosV, *EditTotal;
  QDateEdit *EditData, *EditDataVencimento, *EditDataQuitacao;
  QCheckBox* CheckBoxQuitacao;
  QPlainTextEdit* MemoIC;
  QTableWidget* ListViewItems;  // the supplier's latest purchases and complementary notes
  // Operations.
  QPushButton *BotaoQuitar, *BotaoQuitarTudo, *BotaoAlteraDesconto, *BotaoAlteraTaxa;
  QAction *EfetuarBaixa, *DesfazerBaixa;
  QPushButton *BotaoAlteraPrevisao, *BotaoAlteraPrevisaoTudo;
  QMenu *Cadastros, *Creditos, *Unificar, *FiltrosEspeciais;
  QAction *CadastrodeFornecedor1, *CadastrodeTipodePagamento1, *CadastrodeContaaPagarRecorrente1;
  QAction *LancamentodeCreditosaReceber1, *UtilizarCreditosaReceber1, *UnificarTudo1, *DesfazerUnificao1;
  QAction *MenuRecorrenteTodos, *MenuRecorrenteSoRecorrentes, *MenuRecorrenteSoNaoRecorrentes;
  QAction *MenuUnificadoTodos, *MenuUnificadoSoUnificados, *MenuUnificadoSoNaoUnificados;
  QAction *AlterarData1, *AlterarValor1;
  // The special filters appended to the list query.
  std::string Recorrente, Unificado;
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };

  void Quitar();
  void QuitarTudo();
  void Baixa(bool desfaz);
  void AplicaTaxa(bool juros);
  void AlterarData();
  void AlterarValor();
  void AlteraPrevisao();
  void AlteraPrevisaoTudo();
  void UnificarTudo();
  void DesfazerUnificacao();
  // Every payable without origin, unified or not (Ctrl+O).
  void ConsultaSemOrigem();
  void AtualizaMenuRecorrente();
  void AtualizaMenuUnificado();
  // The period condition of the list on a table's own dates, for the supplier credits.
  std::string condicaoPeriodo(const std::string& tabela, db::Params& p) const;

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
  std::string tabela() const override { return "tcontasp"; }
  std::string tipoBloqueio() const override { return "ContaP"; }
  std::string formulario() const override { return "TF_ContaP"; }
  int minimoBusca() const override { return 3; }
  void limpaEdicao() override;
  void trataBotoesProprios() override;

 private:
  void abreListas();
  bool carrega(std::int64_t controle);
  bool origemRecusada(std::int64_t controle, bool exclusao);
  void origemEscolhida();
  contas::CamposParcela camposParcela() const;
  void valorSaiu(QLineEdit* campo);
  void quitacaoClicada(bool marcada);
  // The selected row after the access check and the lock test; 0 when refused.
  std::int64_t selecionadoLivre(const char* funcao);
  void periodoEscolhido();
  void abreTela(const char* classe, const char* funcao, const char* indisponivel);
  void listaDocumentos(std::int64_t fornecedor);
  bool semOrigem_ = false;
  bool geraRecorrentes_ = false;
  void geraRecorrentes();
  pagar::OpcoesCaixa caixa_;
  bool pintaAvulsa_ = false;
  std::string quitacaoGravada_;
};
