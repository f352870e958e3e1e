#pragma once
// TF_Compra, "Lancamento de Compras": purchases on the registry template. The list of
// purchases; the edit page with the header (supplier, buyer, payment type, fiscal
// document, header amounts) and the item entry, whose average cost, margin and sale
// price are proposed as each field is left; the save, the alteration, the deletion and
// "Pagamento" (TF_ComprasPagamento). The writes are compras::GravaCompra and friends.
#include <functional>
#include <optional>
#include <vector>

#include "finance/compras/Compra.h"
#include "platform/rtl/datetime.h"
#include "screens/CadastroPadrao.h"

class QPlainTextEdit;
class QSpinBox;

class TF_Compra : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_Compra(db::Connection& conn, QWidget* parent = nullptr);

  // Header.
  QComboBox *DbFornecedor, *DbComprador, *DbTipoPagamento, *EditDoc, *EditDocFiscal;
  QLineEdit *EditNumero, *EditNumFiscal, *EditValorST, *EditValorFrete, *EditValorSeguro, *EditValorDesconto,
      *EditOutrasDesp, *EditValorIPI;
  QDateEdit* EditData;
  QSpinBox* EditParcela;
  QPlainTextEdit* MemoIC;
  QLabel *LabelTotalNota, *LabelCreditoCamp, *LabelCredito, *LabelBonus, *LabelEstAtual, *LabelDataUltCompra;
  QLabel *CaptionCreditoCamp, *CaptionCredito, *CaptionBonus;
  // Item entry.
  QLineEdit *EditCodigo, *EditQtd, *EditCusto, *EditDescV, *EditCustoMedio, *EditLucro, *EditVenda;
  QGroupBox* GroupEstoque;
  QPushButton *BotaoGravarItem, *BotaoPgt;
  QTableWidget* DBGridItens;
  QMenu* Cadastros;

  // The item table: the rows and the one the code field put in edit (-1: none).
  struct ItemTela {
    compras::ItemCompra item;
    compras::Decimal qtdEstoque;
    std::string traco;
  };
  std::vector<ItemTela> Itens;
  int ItemAtual = -1;
  bool PerguntaPercAbatCustoMedio = false;
  compras::Deducoes Deducoes;  // of the item being typed
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  // How the product lookup is shown (modally unless a test says otherwise).
  std::function<void(QDialog&)> consultaProdutoMostra;

  // The field handlers, as leaving each field runs them.
  void EditCodigoEnter();
  void EditCodigoExit();
  void EditCustoExit();
  void CalculaCustoMedio();
  void CalculaVenda();
  void CalculaLucro();
  void CalculaTotal();
  void EditValorDescontoExit();
  void ValorCabecalhoExit(QLineEdit* campo);
  void DbFornecedorExit();
  void DbTipoPagamentoExit();
  void FiscalExit();
  void BotaoGravarItemClick();
  void ExcluiItemSelecionado();
  void BotaoPgtClick();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void Consulta() override;
  void Inserir() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override;
  std::string tabela() const override { return "tcompras"; }
  std::string tipoBloqueio() const override { return "Compra"; }
  std::string formulario() const override { return "TF_Compra"; }
  void limpaEdicao() override;
  void trataBotoesProprios() override;

 private:
  void abreListas();
  bool carrega(std::int64_t controle);
  std::optional<compras::ChaveCompra> chaveSelecionada();
  void limpaItem(bool desconto);
  void mostraItens();
  std::vector<compras::ItemValores> valoresItens() const;
  bool duplicada();
  void abreTela(const char* classe, const char* indisponivel, const std::function<void()>& depois);
  bool recalculaVenda();
  // The product lookup with its filter preset; true when it wrote a code into EditCodigo.
  bool consultaProduto(const QString& texto);
  std::optional<compras::ChaveCompra> carregada_;  // the purchase on the edit page
  compras::OpcoesCompra opcoes_;
};
