#pragma once
// TF_VendaRegiao, "Consulta de Vendas da cidade de São Paulo e região metropolitana grande
// São Paulo": the sales of a period totalled by sales region or by district, in a list.
// The sale editor opens it with its own period choice in the properties "Periodo", "Dia",
// "DataInicial" and "DataFinal".
#include <QDialog>
#include <functional>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class TF_VendaRegiao : public QDialog {
  Q_OBJECT
 public:
  explicit TF_VendaRegiao(db::Connection& conn, QWidget* parent = nullptr);

  QComboBox *ComboBoxCampos, *ComboBoxPeriodo;
  QLineEdit *EditDia, *EditCriterioRapido;
  QGroupBox *GBPeriodo, *RGRegiao;
  QDateEdit *DataInicial, *DataFinal;
  QRadioButton *RGRegiaoR, *RGRegiaoB;
  QLabel* LabelRegistros;
  QPushButton* BotaoConsultar;
  QTreeWidget* ListView1;
  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };

  void BotaoConsultarClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void mostraPeriodo(int item, bool valoresPadrao);
  void recomeca();

  db::Connection& conn_;
  bool aberta_ = false;
};
