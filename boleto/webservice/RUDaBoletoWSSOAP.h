#pragma once
// Base of the bank writers that speak SOAP 1.1 over HTTPS, and of their readers. The body
// is written with the XML field writer, wrapped in the bank's envelope and posted with
// the SOAPAction over the writer's HTTP client (client certificate, proxy, time-out);
// success is 200 to 202. The answer is parsed once by libxml2, without DTDs or external
// entities, after the named entities of Portuguese letters are mapped in one pass.
#include <libxml/tree.h>

#include <memory>
#include <string>

#include "boleto/webservice/RUDaBoletoWS.h"
#include "fiscal/xml/fscGerador.h"

namespace boleto::ws {

class TBoletoWSSOAP : public TBoletoWSClass {
 public:
  explicit TBoletoWSSOAP(TBoletoWS& driver);
  std::string GerarRemessa() override;
  bool Enviar() override;
  const char* NomeClasse() const override { return "TBoletoWSSOAP"; }

  const std::string& URL() const { return PURL; }
  const std::string& EnvelopeSoap() const { return PEnvelopeSoap; }

 protected:
  virtual void DefinirEnvelopeSoap() { NaoImplementado("DefinirEnvelopeSoap"); }
  virtual void DefinirURL() { NaoImplementado("DefinirURL"); }
  virtual void DefinirServicoEAction() { NaoImplementado("DefinirServicoEAction"); }
  virtual void DefinirTipoConteudo();
  virtual void DefinirTipoMime();
  virtual void RootElement() { NaoImplementado("RootElement"); }
  virtual void Authorization() { NaoImplementado("Authorization"); }
  virtual void GerarHeader() { NaoImplementado("GerarHeader"); }
  virtual void GerarDados() { NaoImplementado("GerarDados"); }

  fiscal::TGerador Gerador;
  std::string PSoapVersion = "soapenv";
  std::string PSoapEnvelopeAtributtes, PEnvelopeSoap, PURL, PVersaoServico, PServico;
  std::string PSoapAction = "INCLUI_BOLETO";
  std::string PContentType = "text/xml; charset=utf-8";
  std::string PMimeType = "text/xml";
  std::string PRootElement, PCloseRootElement, PAuthorization;

 private:
  void ExecutarRequisicao();
};

// A parsed SOAP answer: elements found by local name (prefix and letter case ignored).
class TXmlResposta {
 public:
  // Raises ErroLeituraXml when the text is not well-formed XML.
  explicit TXmlResposta(const std::string& texto);
  ~TXmlResposta();
  // The first element with that local name inside `dentro` (the document when null).
  xmlNode* Elemento(const char* nome, xmlNode* dentro = nullptr) const;
  std::string Texto(const char* nome, xmlNode* dentro = nullptr) const;
  // The text of a SOAP Fault's faultstring, or empty when the answer is no fault.
  std::string Falha() const;

 private:
  xmlDoc* doc_ = nullptr;
};

class ErroLeituraXml : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The named entities of Portuguese letters ("&aacute;") become the letters, in one pass
// that leaves the five XML entities and numeric references for the parser.
std::string MapearEntidades(const std::string& texto);

// The body without its XML declaration, as it goes inside an envelope.
std::string SemDeclaracaoXml(const std::string& xml);
// The SHA-256 digest of a text in Base64, as the banks' authentication fields take it.
std::string CalcularHash(const std::string& texto);
// A text as XML element content (&, <, >, " and ' as entities).
std::string EscaparXml(const std::string& texto);

class TRetornoEnvioSOAP : public TRetornoEnvioClass {
 public:
  using TRetornoEnvioClass::TRetornoEnvioClass;
  bool RetornoEnvio(int AIndex) override;
  const char* NomeClasse() const override { return "TRetornoEnvioSOAP"; }

 protected:
  TOperacao Operacao() const { return boleto_.Configuracoes().WebService.Operacao; }
  // Records a failed exchange as a rejection with the status and the fault's text.
  void RejeitarFalha(TRUDaBoletoRetornoWS& r, const std::string& falha);
};

}  // namespace boleto::ws
