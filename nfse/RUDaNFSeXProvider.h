#pragma once
// The base of every service-invoice provider: its settings (defaults, then the
// municipality table, then the concrete provider's own), the service addresses, the
// message helpers, saving of RPS, notes and events, the code converters, and the one
// template every operation runs through: prepare, sign, validate, send through a
// transport made for the service, read the answer. Errors never leave an operation:
// they become items of the response's Erros.
#include <functional>
#include <memory>
#include <string>

#include "fiscal/base/ERUDaDFeException.h"
#include "nfse/RUDaNFSeXConversao.h"
#include "nfse/RUDaNFSeXParametros.h"
#include "nfse/RUDaNFSeXWebserviceResponse.h"

namespace nfse {

class TRUDaNFSeX;
class TNotaFiscal;
class TNFSe;
class TNFSeWClass;
class TNFSeRClass;
class TRUDaNFSeXWebservice;

// A service the provider does not offer at all ("Serviço não implementado para este
// provedor."): a fault of the caller, raised out of the operation.
class ERUDaNFSeServicoRecusado : public fiscal::ERUDaDFeException {
 public:
  ERUDaNFSeServicoRecusado();
};

class TRUDaNFSeXProvider {
 public:
  explicit TRUDaNFSeXProvider(TRUDaNFSeX* owner);
  virtual ~TRUDaNFSeXProvider();
  TRUDaNFSeXProvider(const TRUDaNFSeXProvider&) = delete;
  TRUDaNFSeXProvider& operator=(const TRUDaNFSeXProvider&) = delete;

  // Defaults of the base, then the municipality table; a provider sets its own after
  // calling this one. Run once by the provider choice right after construction.
  virtual void Configuracao();
  virtual void CarregarConfigWebServices();

  TConfigGeral& ConfigGeral() { return configGeral_; }
  TConfigWebServices& ConfigWebServices() { return configWebServices_; }
  TConfigMsgDados& ConfigMsgDados() { return configMsgDados_; }
  TConfigAssinar& ConfigAssinar() { return configAssinar_; }
  TConfigSchemas& ConfigSchemas() { return configSchemas_; }
  TRUDaNFSeX& Owner() { return *owner_; }
  std::string DefaultNameSpaceURI;

  // RPS XML of a record with the provider's writer; the alerts one a line.
  bool GerarXml(TNFSe& nfse, std::string& xml, std::string& alertas);
  // Fills the record with the provider's reader.
  bool LerXML(const std::string& xml, TNFSe& nfse, TtpXML& tipo, std::string& xmlTratado);

  void GeraLote();
  // A provider whose every send runs inside a session of its service opens and closes it
  // around this one.
  virtual void Emite();
  void ConsultaSituacao();
  void ConsultaLoteRps();
  void ConsultaNFSeporRps();
  void ConsultaNFSe();
  void ConsultaLinkNFSe();
  void CancelaNFSe();
  void SubstituiNFSe();
  void GerarToken();
  void EnviarEvento();
  void ConsultarEvento();
  void ConsultarDFe();
  void ConsultarParam();
  void ConsultarSeqRps();

  // The folder of the provider's schemas; a provider whose schemas differ by municipality
  // overrides it.
  virtual std::string GetSchemaPath();
  std::string GetWebServiceURL(TMetodo metodo);
  std::string GetCabecalho(const std::string& xmlns = "");
  static std::string GetCpfCnpj(const std::string& cpfCnpj, const std::string& prefixo = "");
  static std::string GetInscMunic(const std::string& inscMunic, const std::string& prefixo = "");
  virtual std::string AjustarTagRps(const std::string& xml);
  // The namespace declarations of a request whose message element is `elemento`, and
  // its two prefixes ("ns3:"): Prefixo for the message's own elements, Prefixo2 for the
  // elements of the RPS namespace. The RPS namespace is declared a second time when it
  // differs from `xmlnsComparado`, and also whenever PrefixoTS names a prefix of its own,
  // so every prefix written is declared.
  void PrefixosDaMensagem(const TDocElement& elemento, const std::string& xmlnsComparado, TNFSeParamsResponse& p);
  virtual std::string GerarIdLote(const std::string& numero);
  virtual std::string GerarIdCancelamento(const std::string& a, const std::string& b, const std::string& c);
  // The batch element's version attribute: AtribVerLote = VersaoDados, after a blank;
  // empty when AtribVerLote is.
  std::string AtributoVersaoLote() const;
  // The municipality table's XMLNameSpace of the environment in use, or `padrao` when it
  // gives none.
  std::string XmlNameSpaceDoAmbiente(const std::string& padrao);
  // The table's NameSpace of the environment in use (a service's root of its operations);
  // a municipality without it is refused before anything is sent, naming the setting.
  std::string NameSpaceDoAmbiente();
  // The table's SoapAction and XMLNameSpace of the environment in use, refused in the same
  // way when the municipality lacks them.
  std::string SoapActionDoAmbiente();
  std::string XmlNameSpaceExigido();
  // The value of the municipality's Params entry `chave` a provider cannot do without; a
  // municipality whose Params lack it is refused in the same way, naming the entry.
  std::string ParametroExigido(const std::string& chave);
  void SetSchema(const std::string& nome);
  void SetXmlNameSpace(const std::string& ns);
  void SetNameSpaceURI(TMetodo metodo);
  // Stores a received NFS-e in a note (a new note of the list when none is given).
  TNotaFiscal* CarregarXmlNfse(TNotaFiscal* nota, const std::string& xml);
  void SalvarXmlRps(TNotaFiscal& nota);
  void SalvarXmlNfse(TNotaFiscal& nota);
  void SalvarPDFNfse(const std::string& nome, const std::string& conteudo);
  void SalvarXmlEvento(const std::string& nome, const std::string& conteudo);

  // Code converters of the common coding; a provider overrides the ones it codes otherwise.
  virtual std::string SituacaoLoteRpsToStr(TSituacaoLoteRps v);
  virtual TSituacaoLoteRps StrToSituacaoLoteRps(bool& ok, const std::string& s);
  virtual std::string SituacaoLoteRpsToDescr(TSituacaoLoteRps v);
  virtual std::string SimNaoToStr(TnfseSimNao v);
  virtual TnfseSimNao StrToSimNao(bool& ok, const std::string& s);
  virtual std::string SimNaoDescricao(TnfseSimNao v);
  virtual std::string RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao v);
  virtual TnfseRegimeEspecialTributacao StrToRegimeEspecialTributacao(bool& ok, const std::string& s);
  virtual std::string RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao v);
  virtual std::string SituacaoTributariaToStr(TnfseSituacaoTributaria v);
  virtual TnfseSituacaoTributaria StrToSituacaoTributaria(bool& ok, const std::string& s);
  virtual std::string SituacaoTributariaDescricao(TnfseSituacaoTributaria v);
  virtual std::string ResponsavelRetencaoToStr(TnfseResponsavelRetencao v);
  virtual TnfseResponsavelRetencao StrToResponsavelRetencao(bool& ok, const std::string& s);
  virtual std::string ResponsavelRetencaoDescricao(TnfseResponsavelRetencao v);
  // The printed text of a nature of operation ("1 - Tributação no município"); empty for
  // the natures without one. The code before the dash is the one the services know.
  virtual std::string NaturezaOperacaoDescricao(TnfseNaturezaOperacao v);
  virtual std::string TipoPessoaToStr(TTipoPessoa v);
  virtual TTipoPessoa StrToTipoPessoa(bool& ok, const std::string& s);
  virtual std::string ExigibilidadeISSToStr(TnfseExigibilidadeISS v);
  virtual TnfseExigibilidadeISS StrToExigibilidadeISS(bool& ok, const std::string& s);
  virtual std::string ExigibilidadeISSDescricao(TnfseExigibilidadeISS v);
  virtual std::string TipoRPSToStr(TTipoRPS v);
  virtual TTipoRPS StrToTipoRPS(bool& ok, const std::string& s);
  virtual std::string SituacaoTribToStr(TSituacaoTrib v);
  virtual TSituacaoTrib StrToSituacaoTrib(bool& ok, const std::string& s);
  virtual std::string TributacaoToStr(TTributacao v);
  virtual TTributacao StrToTributacao(bool& ok, const std::string& s);
  virtual std::string TributacaoDescricao(TTributacao v);
  virtual std::string TipoDeducaoToStr(TTipoDeducao v);
  virtual TTipoDeducao StrToTipoDeducao(bool& ok, const std::string& s);
  virtual std::string TipoTributacaoRPSToStr(TTipoTributacaoRPS v);
  virtual TTipoTributacaoRPS StrToTipoTributacaoRPS(bool& ok, const std::string& s);
  virtual std::string CondicaoPagToStr(TnfseCondicaoPagamento v);
  virtual TnfseCondicaoPagamento StrToCondicaoPag(bool& ok, const std::string& s);

 protected:
  virtual std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe& nfse) = 0;
  virtual std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe& nfse) = 0;
  virtual std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) = 0;
  virtual void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo);

  // The steps of each operation. Preparar checks the input and builds ArquivoEnvio;
  // TratarRetorno reads ArquivoRetorno. The base refuses a service it is not given.
  virtual void PrepararEmitir(TNFSeEmiteResponse& r) { NaoDisponivel(r); }
  virtual void AssinarEmitir(TNFSeEmiteResponse& r);
  virtual void TratarRetornoEmitir(TNFSeEmiteResponse& r) {}
  virtual void PrepararConsultaSituacao(TNFSeConsultaSituacaoResponse& r) { NaoDisponivel(r); }
  virtual void AssinarConsultaSituacao(TNFSeConsultaSituacaoResponse& r);
  virtual void TratarRetornoConsultaSituacao(TNFSeConsultaSituacaoResponse& r) {}
  virtual void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) { NaoDisponivel(r); }
  virtual void AssinarConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r);
  virtual void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) {}
  virtual void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) { NaoDisponivel(r); }
  virtual void AssinarConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r);
  virtual void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) {}
  virtual void PrepararConsultaNFSe(TNFSeConsultaNFSeResponse& r) { NaoDisponivel(r); }
  virtual void AssinarConsultaNFSe(TNFSeConsultaNFSeResponse& r);
  virtual void TratarRetornoConsultaNFSe(TNFSeConsultaNFSeResponse& r) {}
  virtual void PrepararConsultaLinkNFSe(TNFSeConsultaLinkNFSeResponse& r) { NaoDisponivel(r); }
  virtual void TratarRetornoConsultaLinkNFSe(TNFSeConsultaLinkNFSeResponse& r) {}
  virtual void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) { NaoDisponivel(r); }
  virtual void AssinarCancelaNFSe(TNFSeCancelaNFSeResponse& r);
  virtual void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) {}
  virtual void PrepararSubstituiNFSe(TNFSeSubstituiNFSeResponse& r) { NaoDisponivel(r); }
  virtual void AssinarSubstituiNFSe(TNFSeSubstituiNFSeResponse& r);
  virtual void TratarRetornoSubstituiNFSe(TNFSeSubstituiNFSeResponse& r) {}
  virtual void PrepararGerarToken(TNFSeGerarTokenResponse& r) { NaoDisponivel(r); }
  virtual void TratarRetornoGerarToken(TNFSeGerarTokenResponse& r) {}
  virtual void PrepararEnviarEvento(TNFSeEnviarEventoResponse& r) { NaoDisponivel(r); }
  virtual void AssinarEnviarEvento(TNFSeEnviarEventoResponse& r);
  virtual void TratarRetornoEnviarEvento(TNFSeEnviarEventoResponse& r) {}
  virtual void PrepararConsultarEvento(TNFSeConsultarEventoResponse& r) { NaoDisponivel(r); }
  virtual void TratarRetornoConsultarEvento(TNFSeConsultarEventoResponse& r) {}
  virtual void PrepararConsultarDFe(TNFSeConsultarDFeResponse& r) { NaoDisponivel(r); }
  virtual void TratarRetornoConsultarDFe(TNFSeConsultarDFeResponse& r) {}
  virtual void PrepararConsultarParam(TNFSeConsultarParamResponse& r) { NaoDisponivel(r); }
  virtual void TratarRetornoConsultarParam(TNFSeConsultarParamResponse& r) {}
  virtual void PrepararConsultarSeqRps(TNFSeConsultarSeqRpsResponse& r) { NaoDisponivel(r); }
  virtual void TratarRetornoConsultarSeqRps(TNFSeConsultarSeqRpsResponse& r) {}

  // The data message of a batch (or of one RPS), of a substitution and of a cancellation,
  // from the pieces the preparation made (the RPS text, the message element, prefixes,
  // declarations, Id and version attributes, the optional elements): a provider whose
  // service words one message otherwise overrides that message alone. The base builds
  // none: the batch and cancellation messages stay empty and the substitution is refused.
  virtual void GerarMsgDadosEmitir(TNFSeEmiteResponse&, const TNFSeParamsResponse&) {}
  virtual void GerarMsgDadosSubstituiNFSe(TNFSeSubstituiNFSeResponse&, const TNFSeParamsResponse&) { Recusar(); }
  virtual void GerarMsgDadosCancelaNFSe(TNFSeCancelaNFSeResponse&, const TNFSeParamsResponse&) {}

  // Signs ArquivoEnvio when `assinar`; a failure becomes X801.
  void Assinar(TNFSeWebserviceResponse& r, bool assinar, const TDocElement& elemento, bool prefixoNoInf = false,
               const std::string& prefixoInf = "");
  static void NaoDisponivel(TNFSeWebserviceResponse& r);
  // Runs `validar` on ArquivoEnvio without its signature, which then goes out signed: for a
  // service that asks a signature where its published schema has no place for one.
  static void ValidarSemAssinatura(TNFSeWebserviceResponse& r, const std::function<void()>& validar);
  // The content of the message ArquivoEnvio between its start tag `inicio`, as it stands,
  // and its end tag `fim`, for a service that takes a message without its root; a message
  // that does not begin so is refused with X800 naming both (empty: refused).
  static std::string ConteudoDaMensagem(TNFSeWebserviceResponse& r, const std::string& inicio, const std::string& fim);
  // Leaves the component idle and raises ERUDaNFSeServicoRecusado.
  [[noreturn]] void Recusar();
  // The named error and alert items of an answer.
  static void Erro(TNFSeWebserviceResponse& r, const std::string& codigo, const std::string& descricao);
  // The writer's alerts of a note just written, one alert item each with the writer's
  // own text (the element's id, tag and what is wrong); they are not errors of the
  // answer, and the schema validation refuses an RPS the schema does not admit.
  static void AlertasDoEscritor(TNFSeWebserviceResponse& r, const TNotaFiscal& nota);

 private:
  // `metodo` is read after the preparation, which may choose it (the generic NFS-e query).
  void Executar(TNFSeWebserviceResponse& r, TStatusRUDaNFSe status, const TMetodo& metodo, const std::string& prefixo,
                const std::function<void()>& preparar, const std::function<void()>& assinar,
                const std::function<void()>& tratar, bool manterStatusConsulta = false);
  bool Enviar(TNFSeWebserviceResponse& r, TMetodo metodo, const std::string& prefixo);

  // A value of the table for the environment in use (`chave` without its Pro/Hom); raises
  // naming the missing setting and `oQue` it gives when the municipality has none.
  std::string ValorExigidoDoAmbiente(std::string TWebserviceInfo::*campo, const std::string& chave,
                                     const std::string& oQue);

  TRUDaNFSeX* owner_;
  TConfigGeral configGeral_;
  TConfigWebServices configWebServices_;
  TConfigMsgDados configMsgDados_;
  TConfigAssinar configAssinar_;
  TConfigSchemas configSchemas_;
};

}  // namespace nfse
