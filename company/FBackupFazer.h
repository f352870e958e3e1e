#pragma once
// TF_BackupFazer: a full backup of the company's database to a folder of the user's choice,
// or, encrypted (a backup leaves the machine only so), to the company's own e-mail or to the
// company's folder on the maker's cloud server. Each kind checks its own right.
#include <QDialog>
#include <filesystem>
#include <functional>
#include <optional>

#include "company/ContextoBackup.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TF_BackupFazer : public QDialog {
  Q_OBJECT
 public:
  TF_BackupFazer(acesso::ContextoBackup ctx, QWidget* parent = nullptr);

  QGroupBox* RGTipoBackup;
  QButtonGroup* tipos;
  QLabel* Label5;
  QLabel* Label2;
  QLineEdit* EditEmail1;
  QLineEdit* EditEmail2;
  QPlainTextEdit* MemoMensagem;
  QProgressBar* ProgressBar1;
  QPushButton* BotaoSalvar;
  QPushButton* BotaoSair;
  QPushButton* BotaoCancelar;

  // SaveDialog1: the archive the user named (".zip" added when typed without it), or nothing.
  std::function<std::optional<std::filesystem::path>(const std::string& sugerido)> SaveDialog1;

  int tipo() const;
  void setTipo(int t);  // RGTipoBackupClick
  void BotaoSalvarClick();

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void salvaPendrive();
  void enviaEmail();
  void enviaNuvem();
  bool fazBackupLocal(const std::filesystem::path& arquivo);
  std::filesystem::path arquivoDoDia() const;

  acesso::ContextoBackup ctx_;
};
