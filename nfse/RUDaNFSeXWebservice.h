#pragma once
// Carries one prepared message to a municipal web service and brings the answer back:
// envelope, saved request and answer files (secrets masked), certificate check,
// transmission with the component's events and retries, HTTP and SOAP fault detection
// and extraction of the answer element. Seven wrappings: SOAP 1.1, SOAP 1.2, none, REST,
// REST with the XML, user and password in JSON, and two multipart forms. A provider
// derives its own transport and overrides the services its municipality offers.
#include <map>
#include <string>
#include <vector>

#include "fiscal/ssl/RUDaDFeSSL.h"
#include "nfse/RUDaNFSeXConversao.h"

namespace nfse {

class TRUDaNFSeX;

// One operation of a service stated as data: its SOAP action; the body's element (its name,
// and the attributes its start tag carries after a blank), whose
// child `entrada` carries the message escaped (the element holds the message as it is when
// `entrada` is empty, and the body is the message when there is no element), after the
// header message escaped in the child `cabecalho` when one is named; the path of the answer's elements, whose text is the
// answer when `respostaEscapada`; the envelope's namespace attributes; and the
// operation's own URL when the service has one per operation (else the provider's).
struct TOperacaoServico {
  std::string acao, elemento, entrada, cabecalho;
  std::vector<std::string> respostas, namespaces;
  bool respostaEscapada = false;
  std::string url;
  bool cdata = false;  // the header and the message go in CDATA sections, not escaped
  bool entradaComoEsta = false;  // the message goes in `entrada` as markup, not escaped
  bool cabecalhoComoEsta = false;  // the header goes in `cabecalho` as markup, not escaped
  bool mensagemEscapada = false;  // without `entrada`: the message escaped right inside the element
  std::string cabecalhoSoap;      // the SOAP Header's content, when the service takes one
  std::string agrupador;  // an element inside the body's element that holds the header and the message
};

class TRUDaNFSeXWebservice {
 public:
  TRUDaNFSeXWebservice(TRUDaNFSeX& owner, TMetodo metodo, std::string url, std::string method = "POST");
  virtual ~TRUDaNFSeXWebservice() = default;

  std::string Prefixo;
  std::string Path;
  const std::string& HtmlRetorno() const { return htmlRetorno_; }
  const std::string& Envio() const { return envio_; }
  const std::string& Retorno() const { return retorno_; }
  const std::string& URL() const { return url_; }
  std::string BaseURL() const;
  const std::string& MimeType() const { return mimeType_; }
  const std::string& Method() const { return method_; }

  // The operations the provider states as data, by the name of the operation below
  // ("Recepcionar", "ConsultarLote", ...).
  std::map<std::string, TOperacaoServico> Operacoes;

  // The service operations; the base runs the one stated in Operacoes and refuses any
  // other.
  virtual std::string Recepcionar(const std::string& cab, const std::string& msg);
  virtual std::string ConsultarLote(const std::string& cab, const std::string& msg);
  virtual std::string ConsultarSituacao(const std::string& cab, const std::string& msg);
  virtual std::string ConsultarNFSePorRps(const std::string& cab, const std::string& msg);
  virtual std::string ConsultarNFSe(const std::string& cab, const std::string& msg);
  virtual std::string ConsultarNFSePorChave(const std::string& cab, const std::string& msg);
  virtual std::string ConsultarNFSePorFaixa(const std::string& cab, const std::string& msg);
  virtual std::string ConsultarNFSeServicoPrestado(const std::string& cab, const std::string& msg);
  virtual std::string ConsultarNFSeServicoTomado(const std::string& cab, const std::string& msg);
  virtual std::string ConsultarLinkNFSe(const std::string& cab, const std::string& msg);
  virtual std::string Cancelar(const std::string& cab, const std::string& msg);
  virtual std::string GerarNFSe(const std::string& cab, const std::string& msg);
  virtual std::string RecepcionarSincrono(const std::string& cab, const std::string& msg);
  virtual std::string SubstituirNFSe(const std::string& cab, const std::string& msg);
  virtual std::string GerarToken(const std::string& cab, const std::string& msg);
  virtual std::string TesteEnvio(const std::string& cab, const std::string& msg);
  virtual std::string EnviarEvento(const std::string& cab, const std::string& msg);
  virtual std::string ConsultarEvento(const std::string& cab, const std::string& msg);
  virtual std::string ConsultarDFe(const std::string& cab, const std::string& msg);
  virtual std::string ConsultarParam(const std::string& cab, const std::string& msg);
  virtual std::string ConsultarSeqRps(const std::string& cab, const std::string& msg);

  // One call: `respostas` is the path of local names to the answer element (outermost
  // first); `namespaces` are whole attribute texts for the envelope's start tag.
  std::string Executar(const std::string& soapAction, const std::string& mensagem,
                       const std::vector<std::string>& respostas, const std::vector<std::string>& namespaces);
  std::string ExecutarComHeader(const std::string& soapAction, const std::string& mensagem,
                                const std::string& soapHeader, const std::vector<std::string>& respostas,
                                const std::vector<std::string>& namespaces);

  // Exposed for the transports' own tests and for provider transports.
  virtual std::string MontarEnvelope(const std::string& mensagem, const std::string& soapAction,
                                     const std::string& soapHeader, const std::vector<std::string>& namespaces) = 0;
  virtual std::string ExtrairConteudoBody(const std::string& xml);
  // The Body's content; with RetornoDecodificado, the result a service escapes inside its
  // elements made markup where it stands (its entities decoded once), without its first
  // declaration.
  virtual std::string TratarXmlRetornado(const std::string& xml);
  bool RetornoDecodificado = false;
  std::string ExtrairRetorno(const std::string& xml, const std::vector<std::string>& respostas);
  // Runs one operation stated as data with its header message and message.
  std::string ExecutarOperacao(const TOperacaoServico& o, const std::string& cab, const std::string& msg);
  std::string GerarPrefixoArquivo() const;
  // The text content of an answer element (an answer carried as escaped XML).
  static std::string ConteudoTexto(const std::string& xml);
  static std::string Escapar(const std::string& texto);

 protected:
  virtual void IncluirHeaders(net::HttpHeaders& headers);
  // An answer whose HTTP status is outside 200 to 202 is a failure: raises with the
  // service's SOAP fault text when it sent one, else with the status. A service that
  // answers its errors under another status with a readable body overrides this, and the
  // body goes on to TratarXmlRetornado.
  virtual void LevantarExcecaoHttp(int httpCode);
  // Before the answer is saved: a service that hands the component a secret (a session
  // token) registers it here, so no saved file holds it in clear.
  virtual void GuardarSegredosDoRetorno(const std::string& /*retorno*/) {}
  void SalvarEnvio(const std::string& envelope, const std::string& dadosMsg);
  void SalvarRetornoWebService(const std::string& retorno);
  void SalvarRetornoDadosMsg(const std::string& retorno);
  void VerificarCertificado();
  // An operation without a URL is never posted: raises naming the municipality and the
  // table's setting that lacks.
  [[noreturn]] void RecusarSemUrl() const;
  void EnviarDados(const std::string& soapAction);
  void EnvioInterno(const std::string& soapAction, int& httpCode, int& internalCode);
  // Raises the fault of a SOAP answer, if there is one.
  static void VerificarErroNoRetorno(const std::string& xml);
  void ExigirCredenciais();
  // Masks the component's passwords, phrases and keys.
  std::string SemSegredos(std::string texto) const;

  TRUDaNFSeX& owner_;
  TMetodo metodo_;
  std::string url_;
  std::string urlProvedor_;  // the provider's URL, for the operations without their own
  std::string method_, mimeType_, envio_, retorno_, htmlRetorno_;
  std::string arqEnv_, arqResp_;
  std::string msgOrig_;  // the message saved as sent (a service keeps its own)
  net::HttpHeaders headers_;
  bool corpoWindows1252_ = false;
};

class TRUDaNFSeXWebserviceSoap11 : public TRUDaNFSeXWebservice {
 public:
  TRUDaNFSeXWebserviceSoap11(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method = "POST",
                             std::string mime = "text/xml; charset=utf-8");
  std::string MontarEnvelope(const std::string& m, const std::string& a, const std::string& h,
                             const std::vector<std::string>& ns) override;
};

class TRUDaNFSeXWebserviceSoap12 : public TRUDaNFSeXWebservice {
 public:
  TRUDaNFSeXWebserviceSoap12(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method = "POST",
                             std::string mime = "application/soap+xml; charset=utf-8");
  std::string MontarEnvelope(const std::string& m, const std::string& a, const std::string& h,
                             const std::vector<std::string>& ns) override;
};

class TRUDaNFSeXWebserviceNoSoap : public TRUDaNFSeXWebservice {
 public:
  TRUDaNFSeXWebserviceNoSoap(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method = "POST",
                             std::string mime = "application/xml");
  std::string MontarEnvelope(const std::string& m, const std::string& a, const std::string& h,
                             const std::vector<std::string>& ns) override;
  std::string ExtrairConteudoBody(const std::string& xml) override { return xml; }
};

class TRUDaNFSeXWebserviceRest : public TRUDaNFSeXWebserviceNoSoap {
 public:
  TRUDaNFSeXWebserviceRest(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method = "POST",
                           std::string mime = "application/xml");
  std::string MontarEnvelope(const std::string& m, const std::string& a, const std::string& h,
                             const std::vector<std::string>& ns) override;
};

class TRUDaNFSeXWebserviceRest2 : public TRUDaNFSeXWebserviceNoSoap {
 public:
  TRUDaNFSeXWebserviceRest2(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method = "POST",
                            std::string mime = "application/json");
  std::string MontarEnvelope(const std::string& m, const std::string& a, const std::string& h,
                             const std::vector<std::string>& ns) override;
};

class TRUDaNFSeXWebserviceMulti1 : public TRUDaNFSeXWebserviceNoSoap {
 public:
  TRUDaNFSeXWebserviceMulti1(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method = "POST");
  std::string MontarEnvelope(const std::string& m, const std::string& a, const std::string& h,
                             const std::vector<std::string>& ns) override;
  const std::string& Boundary() const { return bound_; }

 private:
  std::string bound_;
};

class TRUDaNFSeXWebserviceMulti2 : public TRUDaNFSeXWebserviceNoSoap {
 public:
  TRUDaNFSeXWebserviceMulti2(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method = "POST");
  std::string MontarEnvelope(const std::string& m, const std::string& a, const std::string& h,
                             const std::vector<std::string>& ns) override;
  const std::string& Boundary() const { return bound_; }

 private:
  std::string bound_;
};

// A SOAP header with a WS-Security UsernameToken (profile 1.0, the password as text), for the
// services that take the company's login so: the token's wsu:Id, the user and the password
// as XML text (escaped once), and the nonce (already Base64) and creation time when given.
std::string CabecalhoUsernameToken(const std::string& idToken, const std::string& usuario, const std::string& senha,
                                   const std::string& nonce = "", const std::string& criado = "");

// The answer as UTF-8 by the charset its headers or its XML declaration name
// (Windows-1252 and ISO-8859-1 are converted; UTF-8 and anything unnamed stay).
std::string DecodificarResposta(const std::string& corpo, const net::HttpHeaders& headers);
// The text in Windows-1252, the 8-bit code page of the services that read one; a
// character it lacks becomes "?".
std::string Utf8ParaWindows1252(const std::string& s);

// A UTF-8 text in Windows-1252, the 8-bit code page of the older services ("?" for a
// character it lacks): what a service that digests or reads 8-bit text is given.
std::string Utf8ParaWindows1252(const std::string& s);

}  // namespace nfse
