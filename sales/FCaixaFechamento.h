#pragma once
// TF_CaixaFechamento, "Fechamento do Caixa": the current cycle's totals per account and
// in cash, the bleed of the cash balance to a chosen account, and the closing.
#include <QDialog>
#include <functional>

#include "platform/rtl/datetime.h"
#include "sales/CicloCaixa.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace db {
class Connection;
}

class TF_CaixaFechamento : public QDialog {
  Q_OBJECT
 public:
  explicit TF_CaixaFechamento(db::Connection& conn, QWidget* parent = nullptr);

  QTreeWidget *ListViewAbertFecham, *ListViewTotalizadores;
  QLabel *LabelCredito, *LabelDebito, *LabelDiferenca, *LabelCreditoDinheiro, *LabelDebitoDinheiro,
      *LabelDiferencaDinheiro;
  QLineEdit *EditSaldoSangria, *EditUsuario;
  QComboBox* DbContaSangria;
  QPlainTextEdit* MemoObs;
  QTimer* Timer1;
  QPushButton *BotaoConfirma, *BotaoCancela;
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };

  void AtualizaTotais();
  void Confirma();
  bool Fechado() const { return fechado_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void contaEscolhida();
  void mostraCarimbo(const rtl::DateTime& d);
  db::Connection& conn_;
  std::optional<vendas::Ciclo> ciclo_;
  rtl::DateTime carimbo_;
  std::string reaproveita_;
  bool fechado_ = false;
};
