#pragma once
// "Relatorio da Movimentação Fiscal": the period and the kind of fiscal document of the
// fiscal movement report, previewed from here.
#include <QDialog>
#include <functional>

#include "platform/report/document.h"

class QButtonGroup;
class QDateEdit;
class QPushButton;
class QRadioButton;
namespace db {
class Connection;
}

class TF_MovFiscal1 : public QDialog {
  Q_OBJECT
 public:
  TF_MovFiscal1(db::Connection& conn, std::string equipamentoCFe, QWidget* parent = nullptr);

  QButtonGroup* RGEscolha;
  QRadioButton* Escolha[4];
  QDateEdit *EditDataInicial, *EditDataFinal;
  QPushButton *BotaoVisualizar, *BotaoCancelar;
  // Shows the laid-out report (the preview by default).
  std::function<void(report::Document)> mostra;

  void RGEscolhaClick(int item);
  void BotaoVisualizarClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  db::Connection& conn_;
  std::string equipamento_;
};
