#pragma once
// "Consulta Status Operaçional do SAT": the operational status of the workstation's SAT
// device, one field a line in the command log, and the request that the device update
// its basic software.
#include <QDialog>
#include <functional>
#include <memory>

class QPlainTextEdit;
class QPushButton;
class QTabWidget;
namespace db {
class Connection;
}
namespace fiscal::sat {
class TRUDaSAT;
}

class TF_SATStatusOperacional : public QDialog {
 public:
  TF_SATStatusOperacional(db::Connection& conn, QWidget* parent = nullptr);
  ~TF_SATStatusOperacional() override;

  QTabWidget* PageControl1;
  QPlainTextEdit* mLog;  // page "Log de Comandos"
  QPushButton *BotaoAtualizar, *BotaoConsultar, *BotaoSair;

  void BotaoConsultarClick();
  void BotaoAtualizarClick();

  // The device set-up before each command; false stops the command (message shown).
  std::function<bool(fiscal::sat::TRUDaSAT&)> AjustaRUDaSAT;
  fiscal::sat::TRUDaSAT& RUDaSAT1() { return *sat_; }

 private:
  db::Connection& conn_;
  std::unique_ptr<fiscal::sat::TRUDaSAT> sat_;
};
