#pragma once
// TF_Venda ("Lancamento de Vendas"): the sale editor on the document core. A list page of
// the sales of a period with the quick search, and an edit page with the customer,
// salesperson, vehicle and freight, the item entry (code, quantity, price, discount,
// mechanic, extra, "Grava Item") and the amounts. Insert, alter and delete with their
// access checks and the edit lock; the save and the deletion each in one transaction
// (sales/GravaVenda.h, sales/ExcluiVenda.h). Keys: Enter next field, F12 save, F9
// search, Esc cancel or close, F4 refused.
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "platform/rtl/datetime.h"
#include "sales/Documento.h"
#include "sales/ItemProduto.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;

namespace db {
class Connection;
}

class TF_Venda : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Venda(db::Connection& conn, QWidget* parent = nullptr);

  QTabWidget* PageControl;
  QLineEdit *EditCriterioRapido, *EditDia;
  QComboBox *ComboBoxCampos, *ComboBoxPeriodo;
  QWidget* GBPeriodo;
  QDateEdit *DataInicial, *DataFinal;
  QTableWidget* DBGrid2;  // Cliente, Doc., Numero, Total, Pgt, Data, Doc. Fiscal, Num. Fiscal, Vendedor, Placa
  QLabel* LabelRegistros;
  QPushButton *BotaoInserir, *BotaoAlterar, *BotaoExcluir, *BotaoConsultar, *BotaoCancelar, *BotaoSalvar, *BotaoSair,
      *BotaoGravarItem, *BotaoPgt;
  QLabel *Panel4, *LabelTotalNota, *LabelEstAtual, *LabelDataUltCompra;
  QComboBox *CbCliente, *EditDoc, *DbVendedor, *DBVeiculo, *EditFrete, *DBMecanico;
  QLineEdit *EditNumero, *EditKm, *EditCodigo, *EditQtd, *EditCusto, *EditDescP, *EditDescV, *EditExtra;
  QLineEdit *EditValorST, *EditValorFrete, *EditValorSeguro, *EditValorDesconto, *EditOutrasDesp, *EditValorIPI;
  QDateEdit* EditData;
  QPlainTextEdit* MemoIC;
  QTreeWidget* ListViewItems;

  QString Status = "Navegando";
  bool incompleto = false;
  std::optional<std::size_t> linha;
  std::vector<vendas::ItemDocumento> itens;  // the list's rows, in order
  std::vector<vendas::RetornoDefeito> retornos;
  std::int64_t cliente = 0;
  // The clock of the screen (the system's by default).
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  std::string cnpjEmpresa;

  void BotaoConsultarClick();
  void BotaoInserirClick();
  void BotaoAlterarClick();
  void BotaoExcluirClick();
  void BotaoSalvarClick();
  void BotaoCancelarClick();
  void BotaoPgtClick();
  void BotaoGravarItemClick();
  void EditCodigoExit();
  void EditQtdExit();
  void EditCustoExit();
  void EditDescPExit();
  void EditDescVExit();
  void CbClienteExit();
  void CalculaTotal();
  void ComboBoxPeriodoChange();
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

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  std::string numeroSelecionado() const;
  std::string documentoSelecionado() const;
  bool recusaBloqueio(const std::string& numero);
  void mostraItens();
  void limpaEdits();
  void limpaItem();
  void carrega(const std::string& documento, const std::string& numero);
  void carregaVeiculos();
  void trataBotoes();
  void abrePagamento(const std::string& documento, const std::string& numero);
  vendas::Decimal valor(QLineEdit* e) const;
  void ajustaVenda(bool acrescimo, bool percentual);
  void calculaItem();
  db::Connection& conn_;
  vendas::Coringas coringas_;
  std::vector<std::int64_t> vendedores_, mecanicos_, veiculos_, vendedorDaLinha_;
  std::vector<std::string> nomesMecanicos_, kmMediaDia_, obsVeiculo_;
  std::vector<std::int64_t> modeloVeiculo_;
  std::optional<vendas::ProdutoItem> produto_;  // of the item being entered
};
