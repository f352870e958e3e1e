#pragma once
// TF_ConCliente ("Consultar Clientes"), the lookup dialog through which the sale, quote,
// point-of-sale, receivable, card, cheque, report and contract screens pick a customer.
// The caller puts its form name in the tag (the data module's ConsultaCliente) before
// opening it; "Confirma" writes the chosen customer into that caller and closes. Without a
// tag it only browses. Active customers only; search by name, codes, phones or plate.
#include <QDialog>
#include <cstdint>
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

struct OpcoesConCliente {
  std::string TipoSistema = "0";
  std::string* ConsultaCliente = nullptr;                // the caller's tag
  std::string* ClienteConsultaLimiteConsulta = nullptr;  // the data module's row limit
};

class TF_ConCliente : public QDialog {
  Q_OBJECT
 public:
  TF_ConCliente(db::Connection& conn, OpcoesConCliente opcoes, QWidget* parent = nullptr);

  QComboBox* ComboBoxCampos;
  QComboBox* RGTipoPessoa;  // "T", "F", "J"
  QLineEdit* EditCriterioRapido;
  QLabel* LabelRegistros;
  QTableWidget* DBGrid1;
  QPushButton* Bt2;      // "Confirma"
  QPushButton* BitBtn1;  // "&Sair"
  QTimer* Timer1;

  void AtualizaConsulta();
  void Bt2Click();
  void ConsultaPlacas();
  void Timer1Timer();
  std::int64_t atual() const;
  std::string Limite() const { return *limite_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void escreveNoChamador(std::int64_t controle, const std::string& nome);
  bool tecla(class QKeyEvent* e);
  db::Connection& conn_;
  OpcoesConCliente op_;
  std::string tagProprio_, limiteProprio_ = "50000";
  std::string* tag_;
  std::string* limite_;
};
