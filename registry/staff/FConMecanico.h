#pragma once
// TF_ConMecanico ("Consultar Mecanicos"): the lookup dialog of the active mechanics by
// name, code, trade name, document or phone. The caller puts its tag in
// ConsultaMecanico() before opening it; with "sequencia" (the work sequence screen)
// "Confirma" writes the chosen mechanic's code and name into that screen's editors and
// disables them. Without a tag it only browses. The tag is emptied when it closes.
#include <QDialog>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;

namespace db {
class Connection;
}

std::string& ConsultaMecanico();

class TF_ConMecanico : public QDialog {
  Q_OBJECT
 public:
  explicit TF_ConMecanico(db::Connection& conn, QWidget* parent = nullptr);
  ~TF_ConMecanico() override;

  QComboBox* ComboBoxCampos;
  QComboBox* RGTipoPessoa;  // "T", "F", "J"
  QLineEdit* EditCriterioRapido;
  QTableWidget* DBGrid1;
  QLabel* LabelRegistros;
  QPushButton* Bt2;      // "Confirma"
  QPushButton* BitBtn1;  // "&Sair"
  QTimer* Timer1;

  void AtualizaConsulta();
  void Bt2Click();

 private:
  db::Connection& conn_;
};
