#pragma once
// TF_Cotacao ("Cadastro de Cotação"): the counter and phone quotations. A list page with
// the field, text and period search and an edit page with the caller, phones, plate,
// size, model, the branch the caller was sent to and notes; insert, alter and delete
// under the edit lock, view, print, export. While a quotation is on the edit page its
// phones bring the caller's history: earlier quotations (local and, in the background,
// the central telemarketing database's) and recent sales in every branch. A new
// quotation is shared with the central database in the background.
//
// Opened with `Medida` set (from a product lookup): straight into a new quotation with
// that size, and closed after its save or cancel.
#include <QDialog>
#include <memory>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"
#include "sales/Cotacao.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTreeWidget;

namespace db {
class Connection;
}

class TF_Cotacao : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Cotacao(db::Connection& conn, QWidget* parent = nullptr);
  ~TF_Cotacao() override;

  std::int64_t Medida = 0;
  bool FuncaoVisualizarTodasCotacoes = false;
  QString Status = "Navegando";

  QStackedWidget* PageControl;  // 0 PaginaGrid, 1 PaginaEdits
  QTableWidget* DBGrid1;
  QComboBox *ComboBoxCampos, *ComboBoxPeriodo, *DBMedida, *DBModeloVeic, *DBFilial;
  QLineEdit *EditCriterioRapido, *EditDia, *EditControle, *EditNome, *EditTelefone, *EditCelular, *EditCelular2,
      *EditPlaca;
  QGroupBox* GBPeriodo;
  QDateEdit *DataInicial, *DataFinal;
  QLabel *LabelRegistros, *Panel4;
  QPlainTextEdit* MemoObs;
  QTreeWidget *ListViewCotacao, *ListViewItems;
  QPushButton *BotaoInserir, *BotaoAlterar, *BotaoExcluir, *BotaoVisualizar, *BotaoImprimir, *BotaoExportar,
      *BotaoSair, *BotaoCancelar, *BotaoSalvar, *BotaoConsultar;

  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  std::function<void(report::Document)> mostraImpressao;
  // Where "Expo&rtar" writes the list (a file dialog by default; empty: nothing written).
  std::function<QString()> arquivoExportacao;
  // Starts a background step (a detached thread by default; a test may run it at once).
  std::function<void(std::function<void()>)> emSegundoPlano;

  void BotaoConsultarClick();
  void BotaoInserirClick();
  void BotaoAlterarClick();
  void BotaoExcluirClick();
  void BotaoVisualizarClick();
  void BotaoCancelarClick();
  void BotaoSalvarClick();
  void BotaoImprimirClick();
  void BotaoExportarClick();
  void Efetuardesbloqueio1Click();
  void ComboBoxPeriodoChange();
  // The typing rules of the phone and plate fields, key by key.
  void Digita(QLineEdit* campo, char tecla);
  // Leaving a phone or the plate field: the checks and the caller's history.
  void EditFoneExit(QLineEdit* campo);
  void EditPlacaExit();
  // The caller's history for a phone's digits.
  void PreencheListView(const std::string& fone);

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void TrataBotoes();
  void AbreQrys();
  void LimpaEdits();
  bool PopulaEdits();
  void voltaLista();
  std::int64_t selecionada() const;
  vendas::Consulta consulta() const;
  vendas::Cotacao daTela() const;
  void adicionaCotacao(const std::vector<std::string>& colunas);
  void adicionaItem(const std::vector<std::string>& colunas);
  db::Connection& conn_;
  bool mostrado_ = false;
  std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);  // false once the screen is gone: late rows are dropped
};
