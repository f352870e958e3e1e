#pragma once
// TF_ConProdutoFilialTodos ("Consulta de Produtos - Todas as Filiais"): the snapshot of
// every active product's stock in every active branch, searched locally; "Consultar [F9]"
// rebuilds it off the user-interface thread behind the wait screen, which shows its steps
// and the branches answered, and names each branch that fails ("Erro na filial: ") as it
// fails. F2 opens the live per-branch lookup of the selected product, F5 the tyre size
// finder (its size searched), F9 the quotation register for the selected product's size.
#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace db {
class Connection;
}

class TF_ConProdutoFilialTodos : public QDialog {
  Q_OBJECT
 public:
  explicit TF_ConProdutoFilialTodos(db::Connection& conn, QWidget* parent = nullptr);

  QComboBox* ComboBoxCampos;
  QLineEdit* EditCriterioRapido;
  QLabel* LabelRegistros;
  QPushButton* BotaoConsultar;
  QTableWidget* DBGrid1;

  void ConsultaNormalLocal();
  void BotaoConsultarClick();
  // F9: the quotation register for the selected row's tyre size.
  void Cotacao();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void titulo(const std::string& data, const std::string& hora, const std::vector<std::string>& falharam,
              const char* separador);
  db::Connection& conn_;
  std::vector<std::pair<std::string, std::string>> colunas_;  // field, title
};
