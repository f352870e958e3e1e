#pragma once
// TF_ConVendedor ("Selecionar Vendedor"): the point of sale's picker of the active
// salespeople. The caller puts "frente" in ConsultaVendedor() before opening it; then
// "&Confirma" writes the chosen key into the point of sale's DbVendedor and the name
// into its LabelVendedor. Either button empties the tag.
#include <QDialog>
#include <string>

class QComboBox;
class QPushButton;

namespace db {
class Connection;
}

std::string& ConsultaVendedor();

class TF_ConVendedor : public QDialog {
  Q_OBJECT
 public:
  explicit TF_ConVendedor(db::Connection& conn, QWidget* parent = nullptr);
  ~TF_ConVendedor() override;

  QComboBox* DBLookupComboBox1;  // item data: tvend.Controle
  QPushButton* BitBtn1;          // "&Confirma"
  QPushButton* BitBtn2;          // "&Sair"

  void BitBtn1Click();
};
