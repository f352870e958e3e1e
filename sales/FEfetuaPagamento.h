#pragma once
// TF_EfetuaPagamento, "Informar Pagamento": how one sale was paid. The opener sets
// `Documento` and `Numero` (as members or as the properties of the same names) and shows
// it modally; what it leaves is in the database (the lines, their postings, `Pgt`).
//
// The lines are entered against the amount due (F8 closes with one line of the quick
// type, F9 removes every free line, Delete one line, a TEF line by reversing its card
// transaction); the save asks the due-date and card dialogs first and then writes
// everything in one transaction (sales/GravaPagamento.h); the TEF sale follows.
#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "sales/GravaPagamento.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace db {
class Connection;
}

class TF_EfetuaPagamento : public QDialog {
  Q_OBJECT
 public:
  explicit TF_EfetuaPagamento(db::Connection& conn, QWidget* parent = nullptr);

  std::string Documento, Numero;

  QTableWidget* DBGrid1;
  QGroupBox* GpEstaNota;
  QComboBox* DbTipoPagamento;
  QLineEdit *EditParcela, *EditValorPago;
  QLabel *LabelParcelas, *LabelTotalVenda, *LabelDesconto, *LabelAcrescimo, *LabelTotalReceber, *LabelTotalRecebido,
      *labelAindaFalta, *labelTroco, *Label1, *Label2;
  QPushButton *BotaoSalvar, *BotaoCancelar;

  // The clock of the save; tests set it.
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  // Runs the TEF screen of a card sale or reversal (modally by default).
  std::function<void(QDialog&)> ExecutaTEF = [](QDialog& d) { d.exec(); };

  const std::vector<vendas::LinhaPagamento>& Linhas() const { return linhas_; }
  const vendas::FigurasVenda& Figuras() const { return venda_; }
  std::int64_t SaldoRestante() const;

  void CalculaTotal();
  void GravarItem();
  void BotaoSalvarClick();
  void FechamentoRapido();     // F8
  void ExcluiRecebimentos();   // F9
  void ExcluiLinha(int linha); // Delete on the grid

  // Shown when no payment type is registered (a new database has none): where they are
  // registered; that screen opens next.
  static constexpr const char* kSemTipos =
      "Nenhum tipo de pagamento está cadastrado. Cadastre-os em Cadastro > Tipo de Pagamento; a conta do caixa de "
      "cada um é cadastrada na mesma tela, em Cadastros > Cadastro de Conta. A tela de cadastro será aberta agora.";

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  bool teclas(QKeyEvent* e);
  void carrega();
  void carregaTipos();
  void semTiposCadastrados();
  void mostraLinhas();
  void entraTipo();
  void saiTipo();
  void saiValor();
  std::optional<vendas::TipoPagamento> tipoEscolhido() const;
  bool perguntaDialogos(vendas::PlanoPagamento& plano);
  void posGravacao(const vendas::PlanoPagamento& plano, const vendas::Gravacao& g);
  bool estornaTEF(int linha);
  void focaEntrada();

  db::Connection& conn_;
  vendas::ConfiguracaoPagamento cfg_;
  std::vector<vendas::TipoPagamento> tipos_;
  vendas::FigurasVenda venda_;
  std::vector<vendas::LinhaPagamento> carregadas_, linhas_;
  bool carregado_ = false;
  bool boletoPedido_ = false;  // the save had slip lines the operator may issue
};
