#pragma once
// The SAT driver of the MF-e: every device operation is one Integrador command of the
// component "MF-e"; the Integrador's result is the device's answer line. It also carries
// the four card-payment messages through the SAT component's command frame.
#include "fiscal/sat/RUDaIntegradorXML.h"
#include "fiscal/sat/RUDaSATClass.h"

namespace fiscal::sat {

class TRUDaSATMFe_integrador_XML : public TRUDaSATClass {
 public:
  explicit TRUDaSATMFe_integrador_XML(TRUDaSAT& owner);
  // Gives the Integrador back its own number and log handlers.
  ~TRUDaSATMFe_integrador_XML() override;

  void LoadDLLFunctions() override {}
  void ReleaseDLLFunctions() override {}

  std::string AssociarAssinatura(const std::string& CNPJvalue, const std::string& assinaturaCNPJs) override;
  std::string AtivarSAT(int subComando, const std::string& CNPJ, int cUF) override;
  std::string AtualizarSoftwareSAT() override;
  std::string BloquearSAT() override;
  std::string CancelarUltimaVenda(const std::string& chave, const std::string& dadosCancelamento) override;
  std::string ComunicarCertificadoICPBRASIL(const std::string& certificado) override;
  std::string ConfigurarInterfaceDeRede(const std::string& dadosConfiguracao) override;
  std::string ConsultarNumeroSessao(int cNumeroDeSessao) override;
  std::string ConsultarSAT() override;
  std::string ConsultarStatusOperacional() override;
  std::string DesbloquearSAT() override;
  std::string EnviarDadosVenda(const std::string& dadosVenda) override;
  std::string ExtrairLogs() override;
  std::string TesteFimAFim(const std::string& dadosVenda) override;
  std::string TrocarCodigoDeAtivacao(const std::string& codigoDeAtivacaoOuEmergencia, int opcao,
                                     const std::string& novoCodigo) override;

  TRespostaPagamento EnviarPagamento(TEnviarPagamento& pagamento);
  TRespostaStatusPagamento EnviarStatusPagamento(TStatusPagamento& status);
  TRespostaVerificarStatusValidador VerificarStatusValidador(TVerificarStatusValidador& v);
  TRetornoRespostaFiscal RespostaFiscal(TRespostaFiscal& r);

 private:
  // Clears the Integrador, names the method, sets the parameters (empty ones left out)
  // with numeroSessao first, and sends.
  std::string Comando(const std::string& metodo, const std::vector<std::pair<std::string, std::string>>& params);
  TRUDaIntegradorXML& integrador_;
  std::function<void(int&)> oldOnGetNumeroSessao_;
  TRUDaGravarLog oldOnGravarLog_;
};

// Line breaks removed, runs of blanks made one, "> <" made "><".
std::string CompactarXML(const std::string& xml);

}  // namespace fiscal::sat
