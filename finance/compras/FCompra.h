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
#include "finance/compras/NFeCompra.h"
#include "platform/report/document.h"
#include "platform/rtl/datetime.h"
#include "screens/CadastroPadrao.h"

class QPlainTextEdit;
class QSpinBox;
namespace fiscal {
class TRUDaNFe;
}

class TF_Compra : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_Compra(db::Connection& conn, QWidget* parent = nullptr);

  // The document the screen enters: a purchase, or an order (TF_Ped), which has the same
  // header and items in tables of its own and reads its own settings.
  struct Especie {
    const char* titulo;       // the window's caption
    const char* grupoItem;    // the item group's caption
    const char* documento;    // "COM", "PED"
    const char* tabela;       // "tcompras", "tped"
    const char* tabelaItens;  // "titemcompra", "titemped"
    const char* bloqueio;     // the lock kind: "Compra", "Ped"
    const char* formulario;   // the class the rights name
    const char* prefixo;      // of the settings it reads: "Compra", "Pedido"
    bool pedido;
  };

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
  QPushButton *BotaoInserirXML, *BotaoInserirChave, *BotaoArmzenarNFe;
  QTableWidget* DBGridItens;
  QMenu *Cadastros, *NFEletronica, *Creditos;
  // The list's period: "Mes atual a partir do dia" (from the day EditDia of this month),
  // "Periodo entre datas" (the template's DataInicial to DataFinal), "Todos lancamentos".
  QComboBox* ComboBoxPeriodo;
  QLineEdit* EditDia;
  void ComboBoxPeriodoChange();
  QAction *Copiardescricao1 = nullptr, *Corrigirfornecedor1 = nullptr, *Corrigirplaca1 = nullptr;
  // Shows a print (the preview unless a test says otherwise).
  std::function<void(report::Document)> mostraImpressao;
  QAction *FormatoXML1, *FormatoPDF1;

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
  // How the NF-e products and manifestation screens are shown (modally unless a test
  // says otherwise).
  std::function<void(QDialog&)> mostraDialogo;
  // The file the open or save dialog gives (empty: cancelled).
  std::function<std::string(const std::string& titulo, const std::string& filtro, const std::string& proposto,
                            bool salvar)>
      escolheArquivo;
  // Sets up the NF-e component for the national environment: the installation's folders
  // and the company's certificate, unless a test points it elsewhere.
  std::function<void(fiscal::TRUDaNFe&)> preparaNFe;
  // Prints a DANFE (to the preview unless a test says otherwise).
  std::function<void(const fiscal::TNFe&)> imprimeDANFE;
  // The supplier NF-e the new purchase came from; this screen's own document.
  std::optional<compras::NFeRecebida> NFeCarregada;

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
  // Supplier NF-e.
  void BotaoInserirXMLClick();
  void BotaoInserirChaveClick();
  virtual void BotaoArmzenarNFeClick();
  void FormatoPDF1Click();
  void FormatoXML1Click();
  // "Outros": the document's description to the clipboard, and the purchase's supplier and
  // plate corrections.
  void CopiarDescricaoClick();
  void CorrigirFornecedorClick();
  void CorrigirPlacaClick();

 protected:
  TF_Compra(db::Connection& conn, const Especie& especie, QWidget* parent);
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
  std::string tabela() const override { return especie_.tabela; }
  std::string tipoBloqueio() const override { return especie_.bloqueio; }
  std::string formulario() const override { return especie_.formulario; }
  void limpaEdicao() override;
  void trataBotoesProprios() override;
  // The setting of this kind of document: "<prefixo><resto>".
  std::string configuracao(const std::string& resto);
  int minimoBusca() const override { return 3; }
  // " AND <tabela>.Data ..." for the period chosen, its dates bound in `p`; empty for all.
  std::string condicaoPeriodo(db::Params& p);
  // The refusal of a fiscal document this supplier has already.
  const char* kDuplicada() const;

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
  // The import's common part: recipient, supplier, header, items.
  void importaNFe(compras::NFeRecebida nota, bool porChave);
  void mostra(QDialog& d);
  std::string arquivoEscolhido(const std::string& titulo, const std::string& filtro, const std::string& proposto,
                               bool salvar);
  void exportaNFe(bool xml);
  std::vector<compras::Parcela> parcelasDaNFe(const compras::Compra& k);
  const Especie especie_;
  std::optional<compras::ChaveCompra> carregada_;  // the document on the edit page
  compras::OpcoesCompra opcoes_;
  std::string liberar_;  // the operation named when a lock cannot be released
};
