#pragma once
// TF_RamoNegocio: the first-run choice of the business type (or of a backup to restore),
// which copies the matching template dump onto the initial dump of the day.
#include <QDialog>
#include <filesystem>
#include <functional>

#include "platform/rtl/datetime.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTreeWidget;

// "Backup_Vorlen_Inicializacao_" + the date in the Portuguese long pattern + ".sql" in
// "Vorlen/Database" under the temporary folder.
std::filesystem::path NomeDumpInicial(const std::filesystem::path& tempWindows, const rtl::Date& dia);
// The template dump of choice `escolha` (0 … 7, 1 excluded) when list row `linha` is
// selected (0 first option, 1 second, -1 none).
std::string ArquivoModeloDaEscolha(int escolha, int linha);
// Whether the template dump `arquivo` brings products (rows of tproduto); the option that
// promises a product list is offered only then.
bool ModeloTemProdutos(const std::filesystem::path& arquivo);

class TF_RamoNegocio : public QDialog {
  Q_OBJECT
 public:
  explicit TF_RamoNegocio(QWidget* parent = nullptr);

  QLabel* Label1;
  QComboBox* ComboBox1;
  QFrame* Panel3;
  QTreeWidget* ListView1;
  QPushButton* BotaoConcluir;

  // Where the template dumps are ("Vorlen/Database" of the work drive) and the
  // temporary folder; set by the start-up before the screen is shown.
  std::filesystem::path PastaModelos;
  std::filesystem::path TempWindows;
  // OpenDialog1: answers the chosen file or an empty path when cancelled.
  std::function<std::filesystem::path()> OpenDialog1;

  // After the screen closed: the initial dump written, and whether the program is to end
  // (the copy failed).
  std::filesystem::path ArquivoInicializacao;
  bool EncerrarPrograma = false;

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private slots:
  void ComboBox1Change(int index);
  void BotaoConcluirClick();

 private:
  std::filesystem::path backupEscolhido_;
  bool concluindo_ = false;
};
