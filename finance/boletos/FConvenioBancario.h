#pragma once
// TF_ConvenioBancario, "Cadastro de Convenio Bancario": the company's bank agreements for
// slips (beneficiary, account, wallet, nosso-número range, fine, interest, protest, print
// and remittance layouts and folders, registration mode and web-service credentials), on
// the registry template. The credentials are shown masked except while being edited.
#include <string>

#include "screens/CadastroPadrao.h"

class QDateEdit;
class QPushButton;
class QPlainTextEdit;

class TF_ConvenioBancario : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_ConvenioBancario(db::Connection& conn, QWidget* parent = nullptr);

  QCheckBox* CheckBoxAtivo;
  QLineEdit *EditControle, *EditCpfCnpj, *EditRgInscEst, *EditNome, *EditNomeFantasia, *EditEndereco, *EditNumero,
      *EditCompl, *EditBairro, *EditCidade, *EditEstado, *EditCodMunicipio, *EditCep, *EditAgencia,
      *EditAgenciaDigito, *EditConta, *EditContaDigito, *EditCarteira, *EditVariacao, *EditConvenio, *EditInicial,
      *EditAtual, *EditFinal, *EditMulta, *EditJuros, *EditDiasProtesto, *EditCaminhoRemessa, *EditCaminhoRetorno,
      *EditScope, *EditKeyUser, *EditClientID;
  QPlainTextEdit* MemoClientSecret;
  // The bank service's settings ("name=value" lines) and the client certificate with its
  // private key (PEM); the key is shown masked like the client secret.
  QPlainTextEdit *MemoParametrosBancos, *MemoCertificado, *MemoChavePrivada;
  QDateEdit* EditDataNasc;
  QComboBox *RGGenero, *DBBanco, *CBTipoCobranca, *CBTipoCarteira, *CBTipoEmissao, *CBCaracteristica,
      *CBTipoImpressao, *CBLeiauteRemessa, *CBAmbiente, *CBFormaRegistrar, *CBPix;
  QComboBox *RGPessoaFiltro, *RGGeneroFiltro, *CBMalaDireta;
  // The birthday period of "Aniversariantes": start and end day and month, shown only then.
  QComboBox *CBDiaInicial, *CBMesInicial, *CBDiaFinal, *CBMesFinal;
  QPushButton *SBCpfCnpj, *SBCep;
  QAction* Efetuardesbloqueio1;

  // The lookup beside the document: the person or company register fills the fields.
  void SBCpfCnpjClick();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void Consulta() override;
  void Inserir() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override;
  std::string tabela() const override { return "tconveniobancario"; }
  std::string tipoBloqueio() const override { return "ConvenioBancario"; }
  std::string formulario() const override { return "TF_ConvenioBancario"; }
  int minimoBusca() const override { return 3; }
  void limpaEdicao() override;

 private:
  bool carrega(std::int64_t controle);
  void carregaBancos();
  void mudaMalaDireta();
  void ligaSaidas();
  void municipioSaiu();
  // A secret's memo shows it masked until it is edited.
  struct Segredo {
    QPlainTextEdit* memo = nullptr;
    std::string valor;
    bool mascarado = false;  // the memo holds the mask, not the secret
    void mostra(const std::string& v);
  };
  Segredo clientSecret_, chavePrivada_;
};
