#pragma once
// TF_Prospecto, "Cadastro de Prospecto": the calling list of prospective client companies
// on the registry template. A salesperson claims a free company ("Vou Ligar") and records
// the outcome of the calls in its status and active flag; nothing else is written here.
#include "screens/CadastroPadrao.h"

class TF_Prospecto : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_Prospecto(db::Connection& conn, QWidget* parent = nullptr);

  QCheckBox* CheckBoxAtivo;
  QLineEdit *EditControle, *EditCpfCnpj, *EditRgInscEst, *EditNome, *EditNomeFantasia, *EditEndereco, *EditNumero,
      *EditCompl, *EditBairro, *EditCidade, *EditEstado, *EditCodMunicipio, *EditCep, *EditNatureza;
  QLineEdit *EditEmail[5], *EditTelefone[5];
  QDateEdit* EditDataAbertura;
  QComboBox *RGSimplesNacional, *CBStatus;
  QPushButton *BotaoUsuario, *BotaoMapa;
  QPushButton *SBCpfCnpj, *SBCep;  // the register lookup and the postal-code lookup

  void BotaoUsuarioClick();
  // The register lookup of the typed CPF or CNPJ (its screen only shows the answer), then
  // the municipality code of the typed city.
  void SBCpfCnpjClick();
  // The municipality code of the typed city and state, unless one of 7 digits is typed.
  void municipioSaiu();

 protected:
  void showEvent(QShowEvent* e) override;
  void Consulta() override;
  void Inserir() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override;
  std::string tabela() const override { return "tprospecto"; }
  std::string tipoBloqueio() const override { return "Prospecto"; }
  std::string formulario() const override { return "TF_Prospecto"; }
  int minimoBusca() const override { return 3; }
  void limpaEdicao() override;
  void trataBotoesProprios() override;

 private:
  bool carrega(std::int64_t controle);
  void ligaSaidas();
  db::Result lista_;
};
