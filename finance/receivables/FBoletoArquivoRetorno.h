#pragma once
// TF_BoletoArquivoRetorno, "Registros encontrados no arquivo de retorno": the paid titles
// of the return file read into the slip component, each with the state of its
// receivable; "Quitar Tudo" settles the open ones (RetornoBoleto.h).
#include <QDialog>
#include <functional>

#include "finance/receivables/RetornoBoleto.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace db {
class Connection;
}

class TF_BoletoArquivoRetorno : public QDialog {
  Q_OBJECT
 public:
  TF_BoletoArquivoRetorno(db::Connection& conn, boleto::TRUDaBoleto& b, receber::OpcoesCaixa caixa,
                          QWidget* parent = nullptr);

  QPushButton *BotaoQuitarTudo, *BotaoSair;
  QLabel *PanelBoletos, *PanelTotal;
  QTreeWidget* ListView1;
  // Runs after a settlement that counted something (the receivables list refreshes).
  std::function<void()> aposQuitar;
  std::function<rtl::Time()> hora = [] { return rtl::DateTime::now().time; };

  void BotaoQuitarTudoClick();
  const receber::Retorno& retorno() const { return retorno_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void lista();
  void pinta();
  db::Connection& conn_;
  boleto::TRUDaBoleto& boleto_;
  receber::OpcoesCaixa caixa_;
  receber::Retorno retorno_;
  bool listado_ = false;
};
