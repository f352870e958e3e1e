#pragma once
// TF_BoletoOnLineRetorno, "Consulta retorno de boletos online junto ao banco": the
// bank's list of titles of the agreement of the selected receivable, by period,
// situation and payer, each with the state of its receivable, a text log of the answer,
// and "Quitar Tudo" for the listed receivables the bank's payment covers.
#include <QDialog>
#include <functional>

#include "finance/receivables/ConsultaBoletoOnline.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace db {
class Connection;
}

class TF_BoletoOnLineRetorno : public QDialog {
  Q_OBJECT
 public:
  // `carrega` loads the agreement into the component (its message when it fails, empty
  // when loaded); `pastaLog` is the folder of the query logs.
  TF_BoletoOnLineRetorno(db::Connection& conn, boleto::TRUDaBoleto& b, std::function<std::string()> carrega,
                         std::string pastaLog, receber::OpcoesCaixa caixa, QWidget* parent = nullptr);

  QComboBox *ComboBoxCampos, *ComboBoxPeriodo;
  QLineEdit *EditCriterioRapido, *EditDia;
  QGroupBox* GBPeriodo;
  QDateEdit *DataInicial, *DataFinal;
  QRadioButton *RGStatusA, *RGStatusB, *RGDataR, *RGDataM, *RGDataV;
  QPushButton *BotaoConsultar, *BotaoQuitarTudo, *BotaoSair;
  QLabel *LabelRegistros, *PanelBoletos, *PanelTotal;
  QTreeWidget* DBGrid1;
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };
  std::function<void()> aposQuitar;

  void BotaoConsultarClick();
  void BotaoQuitarTudoClick();
  receber::FiltroOnline filtro() const;
  const receber::Retorno& retorno() const { return retorno_; }
  std::string arquivoLog() const { return arquivoLog_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void periodoEscolhido();
  db::Connection& conn_;
  boleto::TRUDaBoleto& boleto_;
  std::function<std::string()> carrega_;
  std::string pastaLog_, arquivoLog_;
  receber::OpcoesCaixa caixa_;
  receber::Retorno retorno_;
};
