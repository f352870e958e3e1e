#pragma once
// TF_Recibo, "Controle de Recibos": receipts made out by hand, one at a time on the tab
// "Cadastro" with a navigator over all of them, and all of them on the tab "Consulta".
// Printing composes the sentence with the amount in words, stores it and previews the
// receipt. Saving, deleting and printing take the rights of the screen; moving away from
// a changed receipt saves it only when its checks pass.
#include <QDialog>
#include <functional>
#include <vector>

#include "platform/report/document.h"
#include "platform/rtl/datetime.h"
#include "sales/credits/Recibo.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QTabWidget;
class QTableWidget;

namespace db {
class Connection;
}

class TF_Recibo : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Recibo(db::Connection& conn, QWidget* parent = nullptr);

  QTabWidget* PageControl1;
  QLineEdit *EditControle, *EditNome, *EditData, *EditValor;
  QGroupBox* RGOperacao;
  QRadioButton *RBPagando, *RBRecebendo;
  QPlainTextEdit *MemoReferente1, *MemoReferente;
  QTableWidget* DBGrid1;
  QPushButton *BotaoPrimeiro, *BotaoAnterior, *BotaoProximo, *BotaoUltimo, *BotaoAtualizar;
  QPushButton *BotaoVisualizar, *BotaoGravar, *BotaoCancelar, *BotaoExcluir, *BotaoSair;
  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };
  static std::function<void(report::Document)>& Previa();

  // The receipt being edited: its number, 0 for a new one.
  std::int64_t atual() const { return original_; }
  void abre(std::int64_t controle);

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  creditos::Recibo doFormulario() const;
  bool grava(bool impressao);
  void novo();
  void vaiPara(int indice);  // in the order of Controle
  bool deixaAtual();
  void lista();
  void saiDoControle();
  void visualiza();
  void exclui();
  db::Connection& conn_;
  std::vector<std::int64_t> chaves_;
  std::int64_t original_ = 0;
  bool modificado_ = false;
  bool carregando_ = false;
};
