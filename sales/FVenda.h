#pragma once
// TF_Venda ("Lancamento de Vendas"): the sale editor on the document core. A list page of
// the sales of a period with the quick search, and an edit page with the customer,
// salesperson, vehicle and freight, the item entry (code, quantity, price, discount,
// mechanic, extra, "Grava Item") and the amounts. Insert, alter and delete with their
// access checks and the edit lock; the save and the deletion each in one transaction
// (sales/GravaVenda.h, sales/ExcluiVenda.h). Keys: Enter next field, F12 save, F9
// search, Esc cancel or close, F4 refused, F1 in the customer and F2 in the code field
// their lookups.
#include <QColor>
#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/db/db.h"
#include "platform/report/document.h"
#include "platform/rtl/datetime.h"
#include "sales/EntradaItens.h"
#include "sales/ListaVenda.h"
#include "sales/FRCotacao.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QMenu;
class QAction;

class TF_Venda : public vendas::EntradaItens {
  Q_OBJECT
 public:
  explicit TF_Venda(db::Connection& conn, QWidget* parent = nullptr);
  ~TF_Venda() override;

  QTabWidget* PageControl;
  QLineEdit *EditCriterioRapido, *EditDia;
  QComboBox *ComboBoxCampos, *ComboBoxPeriodo;
  QWidget* GBPeriodo;
  QDateEdit *DataInicial, *DataFinal;
  QTableWidget* DBGrid2;  // Cliente, Doc., Numero, Total, Pgt, Data, Doc. Fiscal, Num. Fiscal, Vendedor, Placa
  QLabel* LabelRegistros;
  QPushButton *BotaoInserir, *BotaoAlterar, *BotaoExcluir, *BotaoConsultar, *BotaoCancelar, *BotaoSalvar, *BotaoSair,
      *BotaoGravarItem, *BotaoPgt;
  QPushButton *BotaoImprimir, *BotaoImpMC, *BotaoImpCupom, *BotaoEmail, *BotaoNFe, *BotaoNFCe, *BotaoCFe, *BotaoNFSe;
  // The fiscal submenus of the main menu, their items by position.
  QMenu *NFEletronica, *NFCEletronica, *CFEletronico, *NFSEletronica;
  QLabel *Panel4, *LabelTotalNota;
  QComboBox *CbCliente, *EditDoc, *DbVendedor, *DBVeiculo, *EditFrete;
  QLineEdit *EditNumero, *EditKm;
  QLineEdit *EditValorST, *EditValorFrete, *EditValorSeguro, *EditValorDesconto, *EditOutrasDesp, *EditValorIPI;
  QDateEdit* EditData;
  QPlainTextEdit* MemoIC;

  QString Status = "Navegando";
  std::int64_t cliente = 0;
  // The clock of the screen (the system's by default).
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  std::string TipoSistema = "1";  // "0" standard shop, "1" workshop (ModoOperacaoPadraoVorlenTipoSistema)
  std::string ModoSAT;            // "SAT" or "MFE": the CF-e button's caption
  bool VendaPermitiImpressaoSemPgtInformado = false;
  bool PerguntaNumPedNumItemXML = false;
  bool PintaVendaClienteCidadeDiferente = false;
  bool visualizacotacao = false, visualizamaoobra = false, visualizagartotal = false;
  // The conference text's reading time before a print (30 s).
  int esperaConferenciaMs = 30000;
  // Where a print goes: the preview by default; tests read the document.
  std::function<void(report::Document)> mostraImpressao;
  // The receipt roll printed `copias` times on the named printer (one job each).
  std::function<void(const report::Document&, const std::string& impressora, int copias)> imprimeRelatorio;
  // The receipt-printer bytes sent raw to a destination of vendas::DestinoCupomEscPos
  // (a device file, "RAW:queue", "tcp:host:port").
  std::function<void(const std::string& destino, const std::string& bytes)> enviaImpressora;
  // The installed printers, in the system's order.
  std::function<std::vector<std::string>()> impressorasInstaladas;
  // Asks for a printer when none is set (cancelled: nothing).
  std::function<std::optional<std::string>()> escolheImpressora;
  std::filesystem::path vorlenIni;  // the workstation's Vorlen.ini (empty: the program folder's)
  // The dialogs of the item entry, shown modally (tests answer them).
  std::function<void(QDialog&)> mostraDialogo = [](QDialog& d) { d.exec(); };
  // The e-mail dialog, filled, shown modally.
  std::function<void(QDialog&)> mostraEnvioEmail = [](QDialog& d) { d.exec(); };
  // F2 in the code field: the product lookup, whose choice is resolved as a typed code.
  void AbreConsultaProduto();
  // F1 in the customer field: the customer lookup, whose choice is taken as the customer.
  void AbreConsultaCliente();
  // The two lookups, shown modally (tests answer them).
  std::function<void(QDialog&)> mostraConsulta = [](QDialog& d) { d.exec(); };
  // The fiscal buttons hand the sale to the fiscal issuing (kind "NF-E", "NFC-E", "CF-E",
  // "NFS-E"; `emitido` prints the issued document instead).
  std::function<void(const std::string& tipo, bool emitido)> documentoFiscal;

  void BotaoConsultarClick();
  void BotaoInserirClick();
  void BotaoAlterarClick();
  void BotaoExcluirClick();
  void BotaoSalvarClick();
  void BotaoCancelarClick();
  void BotaoPgtClick();
  void BotaoGravarItemClick();
  void EditCodigoExit();
  void CbClienteExit();
  void CalculaTotal();
  void ComboBoxPeriodoChange();
  // Shows the list page and selects the sale in the refreshed list; with `dia`, a sale the
  // list does not hold is looked for again with the period "Periodo entre datas" set to
  // that day. False when the sale is not in the list.
  bool LocalizaVenda(const std::string& documento, const std::string& numero, std::optional<rtl::Date> dia = {});
  // Leaving the header discount: a changed value is spread over the rows; "P" reads it as
  // a percentage of the goods value.
  void EditValorDescontoExit();
  void EditValorDescontoP();
  // "Lancar acrescimo/desconto no valor venda", in percent (1 surcharge, 2 discount) or money.
  void Empercentual1Click();
  void Emvalormonetario1Click();
  void Empercentual2Click();
  void Emvalormonetario2Click();
  // "Efetuar desbloqueio" of the list: frees the sale's edit lock (with the alteration right).
  void Efetuardesbloqueio1Click();

  // Field handlers.
  void DBVeiculoExit();
  void EditFreteChange();
  void DesmarcaDebito1Click();
  void ListViewItemsDelete();
  void ListViewItemsDblClick();
  void EditCriterioRapidoChange();
  void CadastroClick(const char* tela);  // the "Cadastros" entries
  void RecuperaUltimoRegistro();
  bool NotaJaExiste();
  // The customer combo: each key searches the active customers by a part of the name.
  void CbClienteKeyPress(const QString& texto);
  // Prints of the selected sale.
  void BotaoImprimirClick();
  // The e-mail of the selected sale's documents (also offered after an NF-e or NFC-e).
  void BotaoEmailClick();
  void BotaoImpMCClick();
  void BotaoImpCupomClick();
  // Fiscal state of the selected row and its payments caption.
  void VerificaDocFiscal();
  void VerificaRecebimento();
  void ReferenciarNFe1Click();
  void CartadeCorreoCCe1Click();
  // Associations and list tools.
  void Visualizar1Click();
  void Pintarvendascommodeobra1Click();
  void Pintarvendascomgarantiatotal1Click();
  void Realizarassociaoretroativa1Click();
  void Realizarassociaoretroativa2Click();
  void Realizarretroativo1Click();
  void Visualizarcotaorelacionada1Click();
  void odascotaesxvendasrealizadas1Click();
  void Cotaeslocalxvendasrealizadas1Click();
  void Cotaestelemarketingxvendasrealizadas1Click();
  void CopiarDescricao(int tipo);  // 0 every item, 1 products, 2 services
  void Corrigirtextodaobservao1Click();
  void Visualizarporregio1Click();
  // The colour of a list row by the active view (invalid: the normal colour).
  QColor CorDaLinha(int linha) const;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  std::string numeroSelecionado() const;
  std::string campoSelecionado(const char* coluna) const;  // a column of the selected list row
  bool conferencia();
  bool pagamentoInformado();
  void imprimeA4(bool meiaFolha);
  void pintaLista();
  void associaRetroativo(bool maoDeObra);
  void relatorioCotacaoVenda(vendas::CotacaoVenda tipo);
  void relerCadastro(const char* tela);
  void vendedorDaCotacao();
  // The seller linked to the logged-in user (tvend.Usuario), or 0.
  std::int64_t vendedorDoUsuario();
  // With DefiniVendedorAuto "SIM" and a seller of the user's own: a new sale takes that
  // seller, locked; an altered one keeps its seller, locked without "Funcao Alt. Vendedor".
  void aplicaVendedorDoUsuario();
  void aplicaCoresDeFoco();
  bool gravaItemExtras(std::size_t linha);
  void iniciaImpressoras();
  std::string documentoSelecionado() const;
  bool recusaBloqueio(const std::string& numero);
  void limpaEdits();
  void carrega(const std::string& documento, const std::string& numero);
  void carregaVeiculos();
  void trataBotoes();
  void abrePagamento(const std::string& documento, const std::string& numero);
  void ajustaVenda(bool acrescimo, bool percentual);
  std::vector<std::int64_t> vendedores_, mecanicos_, veiculos_, vendedorDaLinha_;
  std::vector<std::string> nomesMecanicos_, kmMediaDia_, obsVeiculo_;
  std::vector<std::int64_t> modeloVeiculo_;
  std::vector<std::int64_t> donoVeiculo_;          // the customer of each vehicle of the lookup
  std::vector<std::int64_t> clientesBusca_;        // the customers the name search listed
  std::vector<std::string> nomesBusca_;
  std::string cidadeEmpresa_;
  class QCompleter* buscaCliente_ = nullptr;  // the name search's list
  // The rows of the last list search so far, the search that made them and whether more
  // rows follow (the grid asks for the next page when it is scrolled to its end).
  std::vector<db::Row> lista_;
  vendas::FiltroVenda filtroLista_;
  bool listaTemMais_ = false;
  void acrescentaPagina();
};
