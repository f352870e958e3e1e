#pragma once
// TF_ContaPFilialTodos, "Consulta de Contas a Pagar - Todas as Filiais": the payables of
// every active branch gathered into one list, filtered locally, painted by situation and
// printed; settle, settle all, interest, due dates, delete and unlock act on the rows of
// this branch only, with the rights of TF_ContaP. Commands wait while a gathering runs.
#include <QDialog>
#include <functional>

#include "finance/payables/ContaPFilialTodos.h"
#include "finance/payables/ContaP.h"

class QAction;
class QPlainTextEdit;
class QStackedWidget;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TF_ContaPFilialTodos : public QDialog {
  Q_OBJECT
 public:
  TF_ContaPFilialTodos(db::Connection& conn, QWidget* parent = nullptr);

  QComboBox *ComboBoxCampos, *ComboBoxPeriodo;
  QLineEdit *EditCriterioRapido, *EditDia;
  QDateEdit *DataInicial, *DataFinal;
  QRadioButton *RGStatusA, *RGStatusQ, *RGStatusT, *RGDataL, *RGDataV;
  QPushButton *BotaoConsultar, *BotaoImprimir, *BotaoQuitar, *BotaoQuitarTudo, *BotaoAlteraTaxa, *BotaoAlteraPrevisao,
      *BotaoExcluir, *BotaoSair;
  QAction *CadastrodeFornecedor1, *CadastrodeTipodePagamento1, *EfetuarDesbloqueio;
  // The edit page: insert, alter and view of this branch's payables.
  QPushButton *BotaoInserir, *BotaoAlterar, *BotaoVisualizar, *BotaoSalvar, *BotaoCancelar;
  QStackedWidget* PageControl;
  QWidget *PaginaGrid, *PaginaEdits;
  QComboBox *DbFornecedor, *DbTipoPagamento, *EditDocOrigem;
  QLineEdit *EditNumero, *EditNumOrigem, *EditNumParcela, *EditQtdParcela, *EditValor, *EditJurosP, *EditJurosV,
      *EditTotal;
  QDateEdit *EditData, *EditDataVencimento;
  QPlainTextEdit* MemoIC;
  QLabel* PanelStatus;
  std::string Estado = "Navegando";
  QLabel* LabelRegistros;
  QTableWidget* DBGrid1;

  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  std::string estacao;        // the gathering workstation (its host name)
  unsigned segundosFilial = 10;  // each branch's connection and read time-out

  void BotaoConsultarClick();  // gathers the branches, then the local consult
  void ConsultaNormalLocal();
  void ConsultaSemOrigem();
  void Imprimir();
  void Quitar();
  void QuitarTudo();
  void AplicaJuros();
  void AlteraPrevisao();
  void Excluir();
  void Desbloqueio();
  void Inserir();
  void Alterar();
  void Visualizar();
  void Salvar();
  void Cancelar();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  pagar::FiltroFiliais filtro() const;
  void mostra(const db::Result& r);
  void trataBotoes();
  // The local payable of the selected row after the right and the lock checks; 0 when
  // refused (another branch's row, a right refused, a lock held).
  std::int64_t localLivre(const char* funcao, bool exclusao = false);
  void periodoEscolhido();
  void setEstado(const std::string& e);
  void abreListas();
  bool carrega(std::int64_t controle);
  void limpa();
  void valorSaiu(QLineEdit* campo);
  std::int64_t emEdicao_ = 0;
  db::Connection& conn_;
  pagar::OpcoesCaixa caixa_;
  bool pintaAvulsa_ = false;
  bool reunindo_ = false;
  bool primeira_ = true;
};
