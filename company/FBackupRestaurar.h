#pragma once
// TF_BackupRestaurar: loads a backup back into the company's database, from the program's
// backup file on the computer (its zip archive, encrypted or not, or a dump) or from one of
// the company's encrypted archives on the cloud server, always through a restore point
// (lib/RestauraBackup.h). The program keeps running afterwards.
#include <QDialog>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>

#include "company/ContextoBackup.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QTreeWidget;
class QWidget;

class TF_BackupRestaurar : public QDialog {
  Q_OBJECT
 public:
  TF_BackupRestaurar(acesso::ContextoBackup ctx, QWidget* parent = nullptr);

  QGroupBox* RGTipoBackup;
  QButtonGroup* tipos;
  QWidget* Panel3;
  QTreeWidget* ListView1;
  QPushButton* BotaoRestaurar;
  QPushButton* BotaoSair;
  QPushButton* BotaoCancelar;

  // OpenDialog1: the backup file the user picked, or nothing.
  std::function<std::optional<std::filesystem::path>()> OpenDialog1;

  void setTipo(int t);  // RGTipoBackupClick
  void BotaoRestaurarClick();
  void ListView1ColumnClick(int coluna);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void restaura(const std::filesystem::path& dump);

  acesso::ContextoBackup ctx_;
  std::array<bool, 4> descendente_{};
};
