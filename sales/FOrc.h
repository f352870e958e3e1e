#pragma once
// TF_Orc ("Lancamento de Orcamento"): the quote editor on the document core. A list page
// with the quick search and an edit page with the customer, salesperson, vehicle and
// freight, the item entry (code, quantity, price, discount, mechanic, extra, "Grava
// Item") and the amounts; insert, alter and delete with the access checks and the edit
// lock, the numbered save, and "Gerar Venda" (one sale, or a products sale and a services
// sale by setting). Each state shows only the buttons that act in it, so every letter
// underlined acts. Keys: Enter next field, F2 insert, F3 alter, F7 print, F8 leave, F11
// cancel and F12 save (each shown in its button's hint, acting when its button shows),
// F9 search, Esc cancel or close, F4 refused.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"
#include "sales/EntradaItens.h"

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

class TF_Orc : public vendas::EntradaItens {
  Q_OBJECT
 public:
  explicit TF_Orc(db::Connection& conn, QWidget* parent = nullptr);

  QTabWidget* PageControl;
  QLineEdit* EditCriterioRapido;
  QTableWidget* DBGrid1;  // Numero, Data, Cliente, Total, NumFiscal
  QPushButton *BotaoInserir, *BotaoAlterar, *BotaoExcluir, *BotaoConsultar, *BotaoNFe, *BotaoCancelar, *BotaoSalvar,
      *BotaoSair, *BotaoGravarItem, *BotaoImprimir, *BotaoImpMC, *BotaoEmail, *BotaoImpCupom;
  QLabel *PanelStatus, *LabelTotalNota;
  QComboBox *CbCliente, *EditDoc, *DbVendedor, *DBVeiculo, *EditFrete;
  QLineEdit *EditNumero, *EditKm;
  QLineEdit *EditValorST, *EditValorFrete, *EditValorSeguro, *EditValorDesconto, *EditOutrasDesp, *EditValorIPI;
  QDateEdit* EditData;
  QPlainTextEdit* MemoIC;

  QString Status = "Navegando";
  std::int64_t cliente = 0;
  // The customer is listed in VendaCliPergNumPedNumItemXML: each recorded item asks the
  // customer's order number and order item.
  bool PerguntaNumPedNumItemXML = false;
  // The clock of the screen (the system's by default).
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  // The check-box confirmation of "Gerar Venda" (TF_MsgOrcVenda, shown modally).
  std::function<bool()> confirmaGerarVenda;

  void BotaoConsultarClick();
  // The list narrowed to one quote number, or (`venda`) to the quotes whose sale has that
  // number, over all dates; BotaoConsultarClick then lists them.
  void FiltraNumero(bool venda, const std::string& numero);
  void BotaoInserirClick();
  void BotaoAlterarClick();
  void BotaoExcluirClick();
  void BotaoSalvarClick();
  void BotaoCancelarClick();
  void BotaoNFeClick();
  // "Im&primir A4": the quote with its products and services sections, previewed.
  void BotaoImprimirClick();
  // "E-&mail": the e-mail dialog filled with the quote's listing and its A4 print as PDF.
  void BotaoEmailClick();
  // Shows the filled e-mail dialog modally (replaceable by a test).
  std::function<void(QDialog&)> mostraEnvioEmail;
  // Where the PDF of the e-mail is written.
  std::filesystem::path pastaTemp;
  // "&Cup. N. Fisc.": the quote as a non-fiscal receipt on the receipt printer, by
  // VendaOrcModeloImpressaoCupomNaoFiscal: "0" the receipt report, "1" its tagged text.
  void BotaoImpCupomClick();
  // The receipt report's printers: those of the system and the print itself.
  std::function<std::vector<std::string>()> impressorasInstaladas;
  std::function<void(const report::Document&, const std::string& impressora, int copias)> imprimeRelatorio;
  // This workstation's receipt printer (Vorlen.ini, "Impressao", "Cupom Nao Fiscal"): a
  // device or spool file, or "tcp:host:port".
  std::function<std::string()> impressoraCupom;
  // "Imp. 1/2 con": the quote on half an A4 sheet, previewed.
  void BotaoImpMCClick();
  // The typed number of a new quote, padded to six digits: an existing number returns
  // to the list with the message.
  void NotaJaExiste();
  void BotaoGravarItemClick();
  void EditCodigoExit();
  void CbClienteExit();
  void CalculaTotal();
  void VerificaDocFiscal();
  // "Efetuar desbloqueio" of the list: frees the quote's lock (with the alteration right).
  void Efetuardesbloqueio1Click();
  // "Reimprimir ficha controle de chegada": the arrival sheet of the quote, previewed.
  void Imprimircontroledechegada1Click();
  // Opens the product lookup dialog for `texto` (tagged "orcamento", so its choice is
  // written into EditCodigo); the lookup runs again for a code written back.
  void AbreConsultaProduto(const QString& texto);
  // Shows the product lookup dialog modally (replaceable by a test).
  std::function<void(QDialog&)> mostraConsultaProduto;
  // F1 in the customer field: the customer lookup dialog, which writes its choice back.
  void AbreConsultaCliente();
  std::function<void(QDialog&)> mostraConsultaCliente;
  // The header discount typed (or "P" for a percentage of the items): spread over the rows.
  void EditValorDescontoExit();
  // The surcharge menus of the item list, under "Menu Lancar Acrescimo".
  void Empercentual1Click();
  void Emvalormonetario1Click();
  // Delete on the item list: the selected row leaves the list and the totals follow.
  void ExcluiItemSelecionado();
  // Shows a prepared print (the preview by default; replaceable by a test).
  std::function<void(report::Document)> mostraImpressao;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  std::string numeroSelecionado() const;
  std::optional<std::pair<bool, std::string>> filtroNumero_;
  bool recusaBloqueio(const std::string& numero);
  void limpaEdits();
  void limpaItem();
  void carrega(const std::string& numero);
  void carregaVeiculos();
  void trataBotoes();
  // The salesperson of the user with "DefiniVendedorAuto": set and locked on a new quote
  // unless the role has "Funcao Alt. Vendedor"; an altered quote keeps its own, locked for
  // a user who has a salesperson.
  void vendedorDoUsuario();
  // The tool-bar buttons shown in the state (Alterar, Excluir, the prints and "Gerar
  // Venda" while browsing only when the list holds a quote).
  void mostraBotoes();
  std::vector<std::pair<QPushButton*, int>> teclasBotoes_;
  void recalculaMargens();
  void acrescimo(bool percentual);
  std::vector<std::int64_t> vendedores_, mecanicos_, veiculos_;
  std::vector<std::string> nomesMecanicos_, kmMediaDia_;
};
