#pragma once
// One call to a fiscal web service, as a template: build the data message, wrap it in a
// SOAP envelope, save what is sent, transmit it (through the component's hook, its MF-e
// Integrador or HTTPS with the digital certificate), save what comes back and hand the
// answer to the service's own parser; every step and error goes through the owning
// component. Each service is a subclass that supplies the URL and action, the data
// message and the reading of the answer.
#include <exception>
#include <initializer_list>
#include <string>

#include "fiscal/dfe/RUDaDFe.h"
#include "fiscal/xml/fscGerador.h"

namespace fiscal {

class TDFeWebService {
 public:
  explicit TDFeWebService(TRUDaDFe* owner);
  virtual ~TDFeWebService() = default;

  std::string SoapVersion = "soap12";
  std::string SoapEnvelopeAtributtes;
  std::string HeaderElement = "nfeCabecMsg";
  std::string BodyElement = "nfeDadosMsg";
  std::string CabMsg;
  std::string DadosMsg;
  std::string EnvelopeSoap;
  std::string RetornoWS;
  std::string RetWS;
  std::string Msg;
  std::string URL;
  std::string VersaoServico;
  std::string ArqEnv;
  std::string ArqResp;
  std::string Servico;
  std::string SoapAction;
  std::string MimeType;
  std::string AuthorizationHeader;
  bool ValidateReturnCode = true;

  virtual void Clear();
  // The whole call; true when TratarResposta says the answer is a success.
  virtual bool Executar();
  bool TemIntegrador() const { return owner_ && owner_->Integrador(); }
  void AjustarOpcoesGerador(TGeradorOpcoes& opcoes);
  // Attempts made by the last TransmitirDados.
  int Tentativas() const { return tentativas_; }

 protected:
  virtual void RegistrarLog(const std::string& msg, bool exibir = false);
  virtual void LancarErro(const std::string& msg, const std::exception* e = nullptr);
  virtual void PrepararServico();
  virtual void DefinirServicoEAction();
  virtual void DefinirURL();
  virtual void DefinirDadosMsg();
  virtual void DefinirParametrosIntegrador();
  virtual void MontarEnvelopeSoap();
  virtual void GravarEnvio();
  virtual void TransmitirDados();
  virtual bool TratarResposta();
  virtual void SalvarRetorno();
  virtual void EncerrarServico() {}
  virtual void ExigirRetorno();
  virtual std::string PrefixoSoapAction();
  virtual void AssinarDadosMsg(const std::string& conteudoXML, const std::string& docElement,
                               const std::string& infElement, const std::string& msgErro,
                               const std::string& signatureNode = "", const std::string& selectionNamespaces = "",
                               const std::string& idSignature = "");
  virtual std::string TextoLog() { return ""; }
  virtual std::string TextoErro(const std::exception&) { return ""; }
  virtual std::string MontarCabecalhoSoap();
  virtual std::string GerarVersaoDadosSoap();
  virtual std::string MontarUFSoap();
  virtual std::string PrefixoArquivo();
  // The subclass's class name, used in the "not implemented" and "not defined" errors.
  virtual std::string NomeClasse() const { return "TDFeWebService"; }

  // The answer element of the first of these names in the answer (into RetWS); an empty
  // or unreadable answer, or a SOAP fault, raises.
  std::string Resposta(std::initializer_list<const char*> nomes);
  // The service name and action of a fiscal document's service when the address table
  // gave none: the action prefix and the service's word, then that name and the operation.
  void DefinirServicoEActionPelaPalavra(const std::string& palavra, const std::string& operacao);
  // Asks again while the service answers "in process" (Executar true) and the configured
  // attempts remain: the configured wait first, then the interval (at least a second)
  // between queries, through the component's wait. `recibo` is what each query asks for;
  // `consultas` counts the queries made.
  void ConsultarEnquantoEmProcessamento(std::string& recibo, int& consultas);

  // The text with every secret of the configuration (certificate and proxy passwords,
  // CSRT) masked: nothing secret reaches a log line or a saved file.
  virtual std::string SemSegredos(const std::string& texto);

  TRUDaDFe* owner_;
  TConfiguracoes* conf_;

 private:
  void NaoImplementado(const std::string& passo);
  void Gravar(const std::string& nome, const std::string& conteudo, bool utf8);
  int tentativas_ = 0;
};

}  // namespace fiscal
