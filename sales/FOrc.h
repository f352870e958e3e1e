#pragma once
// TF_Orc ("Lancamento de Orcamento"): the quote editor on the document core. A list page
// with the quick search and an edit page with the customer, salesperson, vehicle and
// freight, the item entry (code, quantity, price, discount, mechanic, extra, "Grava
// Item") and the amounts; insert, alter and delete with the access checks and the edit
// lock, the numbered save, and "Gerar Venda" (one sale, or a products sale and a services
// sale by setting). Keys: Enter next field, F12 save, F9 search, Esc cancel or close, F4
// refused.
#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

#include "platform/rtl/datetime.h"
#include "sales/Documento.h"
#include "sales/ItemProduto.h"

class QComboBox;
class TF_ProdCorDadBasico;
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

class TF_Orc : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Orc(db::Connection& conn, QWidget* parent = nullptr);

  QTabWidget* PageControl;
  QLineEdit* EditCriterioRapido;
  QTableWidget* DBGrid1;  // Numero, Data, Cliente, Total, NumFiscal
  QPushButton *BotaoInserir, *BotaoAlterar, *BotaoExcluir, *BotaoConsultar, *BotaoNFe, *BotaoCancelar, *BotaoSalvar,
      *BotaoSair, *BotaoGravarItem, *BotaoImprimir;
  QLabel *PanelStatus, *LabelTotalNota, *LabelEstAtual, *LabelDataUltCompra;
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
  // The check-box confirmation of "Gerar Venda" (TF_MsgOrcVenda, shown modally).
  std::function<bool()> confirmaGerarVenda;

  void BotaoConsultarClick();
  void BotaoInserirClick();
  void BotaoAlterarClick();
  void BotaoExcluirClick();
  void BotaoSalvarClick();
  void BotaoCancelarClick();
  void BotaoNFeClick();
  // "Im&primir A4": the quote with its products and services sections, previewed.
  void BotaoImprimirClick();
  void BotaoGravarItemClick();
  void EditCodigoExit();
  void EditQtdExit();
  void EditCustoExit();
  void EditDescPExit();
  void EditDescVExit();
  void CbClienteExit();
  void CalculaTotal();
  void VerificaDocFiscal();
  // F5 and F6 of the quantity field: the row's description, and the product's basic data
  // corrected in the registry (with the product registry's alteration right).
  void EditQtdF5();
  void EditQtdF6();
  // "Efetuar desbloqueio" of the list: frees the quote's lock (with the alteration right).
  void Efetuardesbloqueio1Click();
  // Shows the basic-data dialog modally (replaceable by a test); true when it was shown.
  std::function<void(TF_ProdCorDadBasico&)> mostraDadosBasicos;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::string numeroSelecionado() const;
  bool recusaBloqueio(const std::string& numero);
  void mostraItens();
  void limpaEdits();
  void limpaItem();
  void carrega(const std::string& numero);
  void carregaVeiculos();
  void trataBotoes();
  vendas::Decimal valor(QLineEdit* e) const;
  void calculaItem();
  db::Connection& conn_;
  vendas::Coringas coringas_;
  std::vector<std::int64_t> vendedores_, mecanicos_, veiculos_;
  std::vector<std::string> nomesMecanicos_, kmMediaDia_;
  std::optional<vendas::ProdutoItem> produto_;  // of the item being entered
};
