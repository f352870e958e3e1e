#pragma once
// TF_DadosEmpresa, "Cadastro de sua Empresa": the installation's company row with its mail
// account, SAT data, GSM modem and digital certificate, viewed and altered on the registry
// template (no insert, delete or printout). The company row is locked ("Emp") while it is
// altered, and the save writes the five rows in one transaction.
#include <QByteArray>
#include <functional>

#include "screens/CadastroPadrao.h"
#include "company/Empresa.h"

class QLabel;
class QRadioButton;
class QButtonGroup;
class QToolButton;

class TF_DadosEmpresa : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_DadosEmpresa(db::Connection& conn, QWidget* parent = nullptr);

  QLineEdit *EditControle, *EditCpfCnpj, *EditRgInscEst, *EditNome, *EditNomeFantasia, *EditEndereco, *EditNumero,
      *EditCompl, *EditBairro, *EditCidade, *EditEstado, *EditCodMunicipio, *EditCep, *EditEmail, *EditEmail2,
      *EditSite, *EditTelefone, *EditTelefone2, *EditCelular, *EditCelular2, *EditIDRadio, *EditCNAE, *EditIM;
  QDateEdit *EditDataNasc, *EditDataAdesaoSN;
  QCheckBox* CheckBoxAtivo;
  QComboBox* CBRegimeTributario;
  QToolButton *SBCpfCnpj, *SBCep;
  QLabel *ImageLogo, *ImageLogoEstendido;
  QLineEdit *EditNfeRefCFOPde, *EditNfeRefCFOPfe, *EditNfeRefCST, *EditNfeSTCFOPde, *EditNfeSTCFOPfe, *EditNfeSTCST;
  // Certificate group.
  QGroupBox* RGCertificadoDigital;
  QRadioButton *RBA1, *RBA3, *RBNenhum;
  QPushButton *BotaoProcurarCertificado, *BotaoExportarCertificado;
  QLineEdit *EditNomeCertificado, *EditSenhaCertificado, *EditNumeroSerie;
  // Mail group.
  QLineEdit *EditSMTPServidor, *EditSMTPUsuario, *EditSMTPSenha, *EditSMTPPorta;
  QComboBox* CBSMTPAutenticacao;
  QGroupBox* RGSmtp;
  QRadioButton *RBSmtpSim, *RBSmtpNao;
  QPushButton* BotaoTestarEmail;
  // SAT group.
  QLineEdit *EditCFeAssinSW, *EditCfeCodigoAtivacao, *EditCfeNomeDLL, *EditCFeVersao, *EditNumSerieRPS;
  QComboBox* CbModeloCFe;
  // Modem group.
  QComboBox *CBModemModelo, *CBModemPorta, *CBModemBaud, *CBModemCmd;
  QPushButton *BotaoModemAtivar, *BotaoModemTestar;

  // File choices (tests replace them): the A1 file to store, a logo, where to export.
  std::function<QString()> escolheCertificado;
  std::function<QString()> escolheLogo;
  std::function<QString(const QString& proposto)> escolheDestinoCertificado;
  // The serial ports the modem list offers.
  std::function<QStringList()> portasSeriais;

  // The test message of the modem (the installation may change it).
  std::string textoSmsTeste = "Vorlen: mensagem de teste do modem SMS.";
  void ativaModem();
  void testaModem();

  // Loads a logo file into the picture (refused above 64,000 bytes); `estendido` for the wide logo.
  void carregaLogo(const QString& arquivo, bool estendido);
  void excluiLogo(bool estendido);

 // Uploads the company logo to the cloud when the window closes (set by the program; errors ignored).
  static inline std::function<void()> EnviaLogotipoNuvem;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;
  void Consulta() override;
  void Inserir() override {}
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override;
  std::string tabela() const override { return "tempresa"; }
  std::string tipoBloqueio() const override { return "Emp"; }
  std::string formulario() const override { return "TF_DadosEmpresa"; }

 private:
  void limpaEdicao() override;
  bool carrega(std::int64_t controle);
  empresa::CadastroEmpresa lidoDaTela() const;
  void mostraModeloCertificado();
  void procuraCertificado();
  void procuraCertificadoA3();
  void exportaCertificado();
  void smtpPadraoAlterado();
  void saidaCampo(QLineEdit* e);
  void consultaCpfCnpj();
  void consultaCep();
  void consultaMunicipio();
  void testaEmail();
  void regimeAlterado();
  bool recusa(const std::optional<empresa::Recusa>& r);

  std::int64_t editando_ = 0;
  bool modemAtivadoAqui_ = false;  // "Testar" follows the activation made on this screen
  QByteArray logo_, logoEstendido_;
  std::string certificado_;  // the PFX bytes the next save stores
  rtl::Date dataCadastro_;
};
