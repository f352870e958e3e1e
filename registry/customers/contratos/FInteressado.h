#pragma once
// TF_Interessado, "Cadastro de Interessados": a cloud telephony call log as a list that
// tells, per number, whether a branch has it as a customer; filtered in memory and handed
// to the SMS campaign as one campaign. Nothing is written to the database here.
#include <QDialog>
#include <functional>

#include "platform/db/db.h"
#include "registry/customers/contratos/Interessado.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

class TF_Interessado : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Interessado(db::Connection& conn, QWidget* parent = nullptr);

  // Reads the call log `arquivo` into the list under the wait screen; false (the error
  // shown) when the file cannot be read.
  Q_INVOKABLE bool Importa(const QString& arquivo);

  QStackedWidget* PageControl;
  QWidget* PaginaGrid;
  QTableWidget* DBGrid1;
  QComboBox *ComboBoxCampos, *ComboBoxMostrar;
  QLineEdit* EditCriterioRapido;
  QLabel* LabelRegistros;
  QPushButton *BotaoConsultar, *BotaoMalaSMS, *BotaoSair;
  const std::string& Estado() const { return estado_; }
  // The per-number customer lookup in the branches (each branch with its own time-out).
  std::function<std::string(const std::string&)> consultaFilial;
  // How the customer's record view is shown; tests replace it.
  std::function<void(QDialog&)> mostraFicha;

  void BotaoConsultarClick();
  void BotaoMalaSMSClick();
  void BotaoVisualizarClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  db::Connection& conn_;
  contratos::ListaInteressados lista_;
  std::vector<std::size_t> filtradas_;
  std::string estado_ = "Navegando";
};
