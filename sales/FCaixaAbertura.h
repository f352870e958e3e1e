#pragma once
// TF_CaixaAbertura, "Abertura do Caixa": opens a cash-desk cycle with its opening float.
#include <QDialog>
#include <functional>

#include "platform/rtl/datetime.h"
#include "sales/CicloCaixa.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace db {
class Connection;
}

class TF_CaixaAbertura : public QDialog {
  Q_OBJECT
 public:
  explicit TF_CaixaAbertura(db::Connection& conn, QWidget* parent = nullptr);

  QLineEdit *EditUsuario, *EditContaSuprimento, *EditFundoSuprimento;
  QPlainTextEdit* MemoObs;
  QTreeWidget* ListView1;
  QTimer* Timer1;
  QPushButton *BotaoConfirma, *BotaoCancela;
  // The clock of the opening row; tests set it before the screen is shown.
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };

  void Confirma();
  // The cycle this screen opened (0 while none).
  std::int64_t CicloAberto() const { return ciclo_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void mostraCarimbo(const rtl::DateTime& d);
  db::Connection& conn_;
  vendas::PropostaAbertura proposta_;
  rtl::DateTime carimbo_;
  std::int64_t ciclo_ = 0;
};
