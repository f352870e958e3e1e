#pragma once
// TF_Transp, the carrier registry ("Cadastro de Transportadoras"): the person screen on
// ttransp without a user tie, whose edit page carries the carrier's road vehicles (a
// list, a panel for one vehicle, the plates confirmed and removed) written with the
// carrier by one save; deleting a carrier deletes its vehicles with it.
#include <string>
#include <vector>

#include "registry/staff/FCadastroPessoa.h"
#include "registry/suppliers/VeiculoTransp.h"

class QAction;
class QMenu;
class QTableWidget;

class TF_Transp : public equipe::CadastroPessoa {
  Q_OBJECT
 public:
  explicit TF_Transp(db::Connection& conn, QWidget* parent = nullptr);

  QGroupBox* GBVeiculo;
  QLineEdit *EditPlaca, *EditEstadoVeiculo, *EditRenavam, *EditTara, *EditCapKG, *EditCapM3, *EditRNTC,
      *EditCPFMotorista, *EditNomeMotorista;
  QComboBox *DBTipoVeiculo, *DBCarroceria;
  QPushButton *BotaoAdicVeic, *BotaoConfVeiculo, *BotaoCancVeic;
  QLabel* LabelVeiculos;
  QTableWidget* DBGridVeiculos;
  // The vehicle grid's shortcut menu: alter, remove, activate, deactivate.
  QMenu* PopupMenuVeiculos;
  QAction *Alterarveiculo1, *Excluirveiculo1, *Ativarveiculo1, *Desativarveiculo1;
  bool PainelAberto() const { return painelAberto_; }

  const std::vector<fornecedores::Veiculo>& Veiculos() const { return veiculos_; }
  const std::vector<std::string>& VeiculoInseri() const { return inseri_; }
  const std::vector<std::string>& VeiculoDeleta() const { return deleta_; }

  void BotaoAdicVeicClick();
  void DBGridVeiculosDblClick();
  // False when the plate is refused and the panel stays open.
  bool BotaoConfVeiculoClick();
  void BotaoCancVeicClick();
  void RemoveVeiculo();  // the Delete key in the vehicle grid
  // "Ativar veiculo" / "Desativar veiculo": the selected vehicle's Ativo written at once.
  void AtivaVeiculo(bool ativar);
  // The checks of a plate leaving its field; false when it was refused.
  bool EditPlacaExit();

 protected:
  void Salvar() override;
  void Cancelar() override;
  void excluiRegistro(std::int64_t controle) override;
  void limpaExtras() override;
  void carregaExtras(const equipe::Pessoa& p) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void montaVeiculos();
  void mostraVeiculos();
  bool painelVazio() const;
  std::vector<std::string> placasDaLista() const;

  std::vector<fornecedores::Veiculo> veiculos_;
  std::vector<std::string> inseri_, deleta_;
  bool painelAberto_ = false;
  bool painelNovo_ = false;
};
