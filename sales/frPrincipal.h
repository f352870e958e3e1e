#pragma once
// TFormPrincipal "RUDaTEFD - Demo não fiscal": the TEF console of a workstation. It edits
// and saves TEF.ini (work folder), tests the receipt printer and the payment manager,
// runs a practice operation paid by one or more payments of any kind, and runs the
// manager's administrative functions. It shares the TEF screen's framework, printer, log
// and event handlers, and writes nothing to the database.
//
// The sample values it shows (software house, network printer address, the company number
// and PIN-pad key of the CPF request, the project's web page) are the [Console] settings
// of TEF.ini, with the samples as defaults.
#include <string>
#include <vector>

#include "sales/FTEF.h"

class QCheckBox;
#include <functional>
class QComboBox;
class QLineEdit;
class QSpinBox;
class QStackedWidget;
class QTableWidget;

namespace vendas {

struct AmostrasConsole {
  std::string RazaoSocial = "PROJETO RUDA", Nome = "TEFDemoNF", Registro = "123456", Versao = "1.0";
  std::string ImpressoraRede = "192.168.0.31", ImpressoraCompartilhada = "\\\\localhost\\Epson";
  std::string CNPJPinPad = "12345678000199", ChavePinPad = "CHAVE-DE-ACESSO";
  std::string PaginaWeb = "https://projetoruda.example/tefd";
};
AmostrasConsole LeAmostrasConsole(const std::filesystem::path& tefIni);

// The ports a receipt printer may use here: serial ports (up to 64), USB printers and the
// print queues, then the samples (network printer on 9100, shared printer, a file).
std::vector<std::string> ProcuraPortas(const std::filesystem::path& dev, const std::vector<std::string>& filas,
                                       const AmostrasConsole& a);

// The printer test's text for `colunas` columns in the normal font.
std::string TextoTesteImpressora(int colunas);

class TFormPrincipal : public TF_TEF {
 public:
  explicit TFormPrincipal(db::Connection& conn, QWidget* parent = nullptr);

  void LerConfiguracaoConsole();
  void GravarConfiguracao();
  void IrParaOperacaoTEFConsole();
  void EfetuarPagamentoConsole(const std::string& codigo, rtl::Decimal valor);
  void ExcluirPagamento(int indice);
  void FinalizarOperacao();
  void Administrativo();
  void TestarTEF();
  // The serial dialog on the printer's settings; a test acts on it through `antes` (which
  // closes it) instead of the operator.
  void ConfigurarSerial(const std::function<void(class TfrConfiguraSerial&)>& antes = {});
  const std::string& ParamsSerial() const { return paramsSerial_; }
  // "Incluir": the add-payment dialog with the amount still due; `antes` as above.
  void Incluir(const std::function<void(class TFormIncluirPagamento&)>& antes = {});
  void SolicitaCPF();
  void TestarImpressora();
  void ValorDigitado(QLineEdit* e);
  std::string TextoStatus() const;
  QLineEdit* edValorInicial() const { return valorInicial_; }
  QLineEdit* edDesconto() const { return desconto_; }
  QLineEdit* edAcrescimo() const { return acrescimo_; }
  QComboBox* cbGP() const { return gp_; }
  QComboBox* cbPorta() const { return porta_; }
  QCheckBox* ckSimularErro() const { return simularErro_; }
  QTableWidget* gdPagamentos() const { return grade_; }
  const AmostrasConsole& Amostras() const { return amostras_; }

 protected:
  void FecharCupom() override { FinalizarOperacao(); }
  void StatusMudou(TStatusVenda s) override;

 private:
  void AtualizarPagamentosNaInterface();
  void AtualizarTotaisNaInterface();
  const tef::TRUDaTEFDResp* LocalizarRespostaPendente(int indice);
  void procurarPortas();

  AmostrasConsole amostras_;
  QStackedWidget* paginas_;
  QComboBox *gp_, *qrcode_, *modelo_, *porta_, *pagina_, *cbTestePayGo_;
  QLineEdit *log_, *razao_, *nomeApl_, *registro_, *versao_;
  QCheckBox *viaReduzida_, *desconto_ck_, *saque_, *reajuste_, *multiplos_, *confirmarAntes_, *simularErro_;
  QSpinBox *maxCartoes_, *trocoMaximo_, *espaco_, *linhas_, *colunas_;
  QLineEdit *valorInicial_, *desconto_, *acrescimo_, *totalOperacao_, *totalPago_, *troco_;
  QTableWidget* grade_;
  QLabel* status_;
  QLabel* numero_;
  std::string paramsSerial_;
};

}  // namespace vendas
