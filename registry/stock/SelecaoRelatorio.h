#pragma once
// The common part of the stock report selection screens: "Completo com Margem" or
// "Simples Sem Margem" (the complete form only for users granted it), the buttons
// "&Visualizar" and "&Cancelar" (and "Exportar" where the report exports), Enter to the
// next control and Esc to close.
#include <QDialog>
#include <string>

class QComboBox;
class QPushButton;
class QVBoxLayout;

namespace db {
class Connection;
}

namespace estoque {

class SelecaoRelatorio : public QDialog {
  Q_OBJECT
 public:
  QComboBox* RGMargem;  // "Completo com Margem", "Simples Sem Margem"
  QPushButton *BotaoVisualizar, *BotaoCancelar, *BotaoExportar;

  bool completo() const;

 protected:
  SelecaoRelatorio(db::Connection& conn, const char* classe, const QString& titulo, bool exporta, QWidget* parent);
  virtual void visualizar() = 0;
  virtual void exportar() {}

  db::Connection& conn_;
  std::string classe_;
  QVBoxLayout* corpo_;
};

}  // namespace estoque
