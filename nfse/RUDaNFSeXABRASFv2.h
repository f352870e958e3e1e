#pragma once
// The second national ABRASF layout: the RPS writer (Rps / InfDeclaracaoPrestacaoServico
// with the inner Rps, the service, the parties and the tax flags), its reader (RPS and
// returned NFS-e) and the provider that builds, signs and reads the messages of every
// service. A municipal provider on this layout derives from the provider, states its
// settings as data and gives its transport.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProvider.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {

// The layout as data: one occurrence setting per element a municipality may want or not
// (-1 never written, 0 written when it has a value, 1 always written), set by Configuracao
// and changed by a municipal provider's writer in its own Configuracao.
class TNFSeW_ABRASFv2 : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  int NrOcorrRazaoSocialInterm = 0, NrOcorrValorDeducoes = 0, NrOcorrRegimeEspecialTributacao = 0,
      NrOcorrValorIss = 0, NrOcorrAliquota = 0, NrOcorrDescIncond = 0, NrOcorrDescCond = 0, NrOcorrMunIncid = 0,
      NrOcorrInscEstInter = 0, NrOcorrOutrasRet = 0, NrOcorrCodigoCNAE = 0, NrOcorrEndereco = 0,
      NrOcorrCodigoPaisTomador = 0, NrOcorrUFTomador = 0, NrOcorrCepTomador = 0, NrOcorrCodTribMun_1 = 0,
      NrOcorrNumProcesso = 0, NrOcorrInscMunTomador = 0, NrOcorrCodigoPaisServico = 0, NrOcorrRespRetencao = 0,
      NrOcorrComplTomador = 0, NrOcorrFoneTomador = 0, NrOcorrEmailTomador = 0, NrOcorrValorPis = 0,
      NrOcorrValorCofins = 0, NrOcorrValorInss = 0, NrOcorrValorIr = 0, NrOcorrValorCsll = 0;
  int NrOcorrIssRetido = 1, NrOcorrOptanteSimplesNacional = 1, NrOcorrIncentCultural = 1, NrOcorrCompetencia = 1,
      NrOcorrSerieRPS = 1, NrOcorrTipoRPS = 1, NrOcorrDiscriminacao_1 = 1, NrOcorrExigibilidadeISS = 1,
      NrOcorrCodigoMunic_1 = 1;
  int NrOcorrCodTribMun_2 = -1, NrOcorrDiscriminacao_2 = -1, NrOcorrCodigoMunic_2 = -1, NrOcorrNaturezaOperacao = -1,
      NrOcorrIdCidade = -1, NrOcorrValorTotalRecebido = -1, NrOcorrOutrasInformacoes = -1,
      NrOcorrInformacoesComplemetares = -1, NrOcorrInscEstTomador_1 = -1, NrOcorrInscEstTomador_2 = -1,
      NrOcorrTipoNota = -1, NrOcorrSiglaUF = -1, NrOcorrEspDoc = -1, NrOcorrSerieTal = -1, NrOcorrFormaPag = -1,
      NrOcorrNumParcelas = -1, NrOcorrBaseCalcCRS = -1, NrOcorrIrrfInd = -1, NrOcorrRazaoSocialPrest = -1,
      NrOcorrPercCargaTrib = -1, NrOcorrValorCargaTrib = -1, NrOcorrPercCargaTribMun = -1,
      NrOcorrValorCargaTribMun = -1, NrOcorrPercCargaTribEst = -1, NrOcorrValorCargaTribEst = -1,
      NrOcorrValTotTrib = -1, NrOcorrTipoLogradouro = -1, NrOcorrLogradouro = -1, NrOcorrDDD = -1,
      NrOcorrTipoTelefone = -1, NrOcorrProducao = -1, NrOcorrAtualizaTomador = -1, NrOcorrTomadorExterior = -1,
      NrOcorrID = -1, NrOcorrToken = -1, NrOcorrSenha = -1, NrOcorrFraseSecreta = -1, NrOcorrAliquotaPis = -1,
      NrOcorrRetidoPis = -1, NrOcorrAliquotaCofins = -1, NrOcorrRetidoCofins = -1, NrOcorrAliquotaInss = -1,
      NrOcorrRetidoInss = -1, NrOcorrAliquotaIr = -1, NrOcorrRetidoIr = -1, NrOcorrAliquotaCsll = -1,
      NrOcorrRetidoCsll = -1, NrOcorrAliquotaCpp = -1, NrOcorrRetidoCpp = -1, NrOcorrValorCpp = -1,
      NrOcorrValorTTS = -1, NrOcorrQuantDiarias = -1, NrOcorrCodigoNBS = -1, NrOcorrDataPagamento = -1;
  bool GerarTagServicos = true;   // false: Servico holds only Valores
  bool GerarIDDeclaracao = true;  // the Id attribute of InfDeclaracaoPrestacaoServico
  bool GerarTagRps = true;        // the inner Rps
  // Recomputed by GerarXml from the version: NifTomador from 2.03 on, EnderecoExterior
  // (a foreign taker's address) in 2.04.
  bool GerarTagNifTomador = false, GerarEnderecoExterior = false;
  // The taker group: "TomadorServico" in 2.04, "Tomador" before (set by Configuracao).
  std::string TagTomador = "Tomador";
  std::string TagIntermediario = "Intermediario";
  void Configuracao() override;
  bool GerarXml() override;

 protected:
  virtual void GerarInfDeclaracaoPrestacaoServico();
  // The default namespace InfDeclaracaoPrestacaoServico declares itself (none here).
  virtual std::string ObterNameSpaceDeclaracao() { return ""; }
  virtual void GerarRps();
  // The inner Rps's Tipo and Status elements, which some services write otherwise.
  virtual void GerarTipoRps();
  virtual void GerarStatus();
  virtual void GerarServico();
  // A list of the note's services right after the Rps group, which some services want;
  // the layout has none.
  virtual void GerarListaServicos() {}
  // A service text with each ";" written as the provider's line break.
  std::string ComQuebras(std::string texto) const;
  virtual void GerarValores();
  // The service item lines of a layout that has them, last in Servico (none here).
  virtual void GerarListaItensServico() {}
  // The groups a layout adds last in InfDeclaracaoPrestacaoServico, as a group of the
  // note's totals (none here).
  virtual void GerarGruposFinais() {}
  virtual void GerarPrestador();
  virtual void GerarTomador();
  virtual void GerarIdentificacaoTomador();
  virtual void GerarEndereco(const TEndereco& e);
  virtual void GerarEnderecoExteriorTomador(const TEndereco& e);
  virtual void GerarContato(const TContato& c);
  virtual void GerarIntermediarioServico();
  virtual void GerarConstrucaoCivil();
};

class TNFSeR_ABRASFv2 : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  // A returned NFS-e read into the note of its own RPS keeps what the answer lacks;
  // any other reading starts from an empty record.
  bool ManterRegistro = false;
  bool LerXml() override;

 protected:
  virtual void LerInfNfse(const _xmlNode* inf);
  virtual void LerDeclaracao(const _xmlNode* inf);
  // The dates of a returned note, each a step a municipal reader overrides for a service
  // that writes them in another form: the cancellation's DataHora (of Confirmacao), the
  // note's DataEmissao (of InfNfse), the RPS's DataEmissao (of the inner Rps) and
  // Competencia (of the declaration).
  virtual rtl::DateTime LerDataHoraCancelamento(const _xmlNode* no);
  virtual rtl::DateTime LerDataEmissao(const _xmlNode* no);
  virtual rtl::DateTime LerDataEmissaoRps(const _xmlNode* no);
  virtual rtl::DateTime LerCompetencia(const _xmlNode* no);
  // The service item lines of a layout that has them, from the declaration (none here).
  virtual void LerListaServicos(const _xmlNode*) {}
};

// The root of the ABRASF SOAP operations and actions the second layout's services share.
inline constexpr const char* kRaizAcoesAbrasf = "http://nfse.abrasf.org.br";

// The operations of the second layout's services: each transport operation ("Recepcionar",
// "ConsultarLote", ...) with the ABRASF name of its SOAP operation and action
// ("RecepcionarLoteRps", "ConsultarLoteRps", ...).
const std::map<std::string, std::string>& OperacoesAbrasfV2();
// The root of the answer to each of those operations ("EnviarLoteRpsResposta", ...).
const std::map<std::string, std::string>& RespostasAbrasfV2();

// The operations of the services that take the header and the message escaped in two
// children of one `prefixo` + ABRASF operation + "Request" element and answer, escaped,
// in outputXML: each action is `raizAcao` followed by the ABRASF operation, and the
// envelope declares `xmlns` (a whole attribute). `nomes` gives, by transport operation,
// the service's own name of an operation where it is not the ABRASF one.
std::map<std::string, TOperacaoServico> OperacoesAbrasfV2Request(const std::string& prefixo, const std::string& raizAcao,
                                                                 const std::string& xmlns,
                                                                 const std::string& cabecalho = "nfseCabecMsg",
                                                                 const std::string& dados = "nfseDadosMsg",
                                                                 const std::map<std::string, std::string>& nomes = {});

// The same operations in the form most second-layout services take: each a
// "nfse:<operation>Request" element with the header escaped in nfseCabecMsg and the message
// in nfseDadosMsg, on the ABRASF actions; the answer reached by `caminho` and then the
// layout's answer element of the operation.
std::map<std::string, TOperacaoServico> OperacoesAbrasfV2Request(const std::vector<std::string>& caminho);
// The same with a service's own prefix, action root and namespace attribute.
std::map<std::string, TOperacaoServico> OperacoesAbrasfV2RequestPorCaminho(const std::string& prefixo,
                                                                           const std::string& raizAcao,
                                                                           const std::string& xmlns,
                                                                           const std::vector<std::string>& caminho);
// Those with the ABRASF defaults: "nfse:" + operation + "Request" in the ABRASF root, the
// ABRASF action, the answer escaped in outputXML.
std::map<std::string, TOperacaoServico> OperacoesAbrasfV2Request();

// What the two ABRASF providers share: prefixed message names, the message lists of an
// answer and storing the returned notes in the notes of their RPS.
class TRUDaNFSeProviderABRASF : public TRUDaNFSeXProvider {
 public:
  using TRUDaNFSeXProvider::TRUDaNFSeXProvider;

 protected:
  // The prefixed name "Prefixo:nome" of a message element, or the name.
  std::string Nome(const std::string& nome);
  std::string NameSpace(const TDocElement& e);
  // Reads the message lists of an answer into Erros and Alertas through
  // LerMensagensRetorno ("ListaMensagemRetorno", "MensagemRetorno"); false when the text
  // is empty (X201) or not XML (X999).
  bool LerMensagens(TNFSeWebserviceResponse& r, const std::string& xml);
  // The messages of an answer below `raiz`: the first list named `lista` (else
  // "ListaMensagemRetornoLote", else "Listamensagemretorno", else `raiz` itself) gives
  // errors, one per child `mensagem` (else "tcMensagemRetorno", else any child with a
  // Mensagem) whose Mensagem is not empty; a code holding "L000" makes it an alert, and
  // "ListaMensagemAlertaRetorno" gives alerts. A provider whose service words its messages
  // otherwise overrides this step alone.
  virtual void LerMensagensRetorno(const _xmlNode* raiz, TNFSeWebserviceResponse& r, const std::string& lista,
                                   const std::string& mensagem);
  // Reads every CompNfse of the answer through ProcessarNFSeRetornada; with
  // `esvaziarSeHouver` the list is emptied first, only when the answer has notes. False,
  // with the error X203, when a reading fails: the notes after it are not read.
  bool LerNotas(TNFSeWebserviceResponse& r, const std::string& xml, bool esvaziarSeHouver = false);
  // One returned note `item` (a CompNfse): false when it has no InfNfse; else it is stored
  // in the note of its RPS (or a new note) and saved, and its summary added. A provider
  // whose service returns its notes otherwise overrides this step alone.
  virtual bool ProcessarNFSeRetornada(const _xmlNode* item, TNFSeWebserviceResponse& r);
  // A date of an answer (DataRecebimento, DataEmissao, DataHora) as the readers take it;
  // a service that writes its dates otherwise overrides this step alone.
  virtual rtl::DateTime LerDataRetorno(const _xmlNode* no, std::string_view filho);
  // The answer's text as a document, parsed once for the steps that read it one after the
  // other (messages, root, notes): the last text's document, alive while a step holds it.
  // Raises EXmlInvalido as the document does.
  std::shared_ptr<const fiscal::TDocumentoXml> DocumentoDe(const std::string& texto);

  bool manterRegistro_ = false;  // the next reading goes into its own RPS's note
  const _xmlNode* noLido_ = nullptr;  // and is of this element of the answer being read

 private:
  std::string textoLido_;
  std::shared_ptr<const fiscal::TDocumentoXml> documentoLido_;
};

class TRUDaNFSeProviderABRASFv2 : public TRUDaNFSeProviderABRASF {
 public:
  using TRUDaNFSeProviderABRASF::TRUDaNFSeProviderABRASF;
  void Configuracao() override;

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe& nfse) override;
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe& nfse) override;

  void PrepararEmitir(TNFSeEmiteResponse& r) override;
  // The one-RPS message (GerarNfseEnvio) or the lot message, from the signed RPS and the
  // message's pieces.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override;
  // The substitution message: the cancellation request and the signed RPS (Xml) in
  // SubstituicaoNfse, with the message's prefix, namespace and id.
  void GerarMsgDadosSubstituiNFSe(TNFSeSubstituiNFSeResponse& r, const TNFSeParamsResponse& p) override;
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override;
  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override;
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override;
  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override;
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override;
  // The answer to the query by RPS of a service that answers one note: the note (under
  // ListaNfse or directly under the root), its cancellation when it has one, stored in the
  // note of its number or else of its RPS. A cancellation without its confirmation, or a
  // note without InfNfse, is an answer cut short: an error, and nothing is stored.
  void LerNotaDaConsultaPorRps(TNFSeConsultaNFSeporRpsResponse& r);
  // Hands the NFS-e query over by its kind: a range (or period) of numbers, the services
  // the issuer rendered, or the services it took; any other kind is X001.
  void PrepararConsultaNFSe(TNFSeConsultaNFSeResponse& r) override;
  void TratarRetornoConsultaNFSe(TNFSeConsultaNFSeResponse& r) override;
  virtual void PrepararConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse& r);
  virtual void PrepararConsultaNFSeServicoPrestado(TNFSeConsultaNFSeResponse& r);
  virtual void PrepararConsultaNFSeServicoTomado(TNFSeConsultaNFSeResponse& r);
  // Each family signs its own request when its ConfigAssinar flag asks for it.
  void AssinarConsultaNFSe(TNFSeConsultaNFSeResponse& r) override;
  virtual void AssinarConsultaNFSeporFaixa(TNFSeConsultaNFSeResponse& r);
  virtual void AssinarConsultaNFSeServicoPrestado(TNFSeConsultaNFSeResponse& r);
  virtual void AssinarConsultaNFSeServicoTomado(TNFSeConsultaNFSeResponse& r);
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override;
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override;
  // The municipality code a cancellation names: the configured municipality's.
  virtual std::string CodigoMunicipioCancelamento();
  // The cancellation request of the replaced NFS-e and the first note's RPS in one message;
  // the answer gives both notes.
  void PrepararSubstituiNFSe(TNFSeSubstituiNFSeResponse& r) override;
  void TratarRetornoSubstituiNFSe(TNFSeSubstituiNFSeResponse& r) override;
  // Services this layout does not have: a municipal provider that offers one overrides
  // its steps (the situation query both of them).
  void PrepararConsultaSituacao(TNFSeConsultaSituacaoResponse&) override { Recusar(); }
  void TratarRetornoConsultaSituacao(TNFSeConsultaSituacaoResponse&) override { throw ERUDaNFSeServicoRecusado(); }
  void PrepararConsultaLinkNFSe(TNFSeConsultaLinkNFSeResponse&) override { Recusar(); }
  void PrepararGerarToken(TNFSeGerarTokenResponse&) override { Recusar(); }
  void PrepararEnviarEvento(TNFSeEnviarEventoResponse&) override { Recusar(); }
  void PrepararConsultarEvento(TNFSeConsultarEventoResponse&) override { Recusar(); }
  void PrepararConsultarDFe(TNFSeConsultarDFeResponse&) override { Recusar(); }
  void PrepararConsultarParam(TNFSeConsultarParamResponse&) override { Recusar(); }
  void PrepararConsultarSeqRps(TNFSeConsultarSeqRpsResponse&) override { Recusar(); }

  std::string IdentificacaoPrestador();
  // Who asks, first in the range and services queries: the issuer's identification under
  // `grupo` ("Prestador", or "Consulente" for the services taken).
  virtual std::string GrupoDoConsulente(const std::string& grupo);

  // The criteria of the services queries (number, period, parties).
  std::string CriteriosServico(const TInfConsultaNFSe& i, bool comPrestador);
};

}  // namespace nfse
