#pragma once
// The first national ABRASF layout: the RPS writer (Rps / InfRps with the service and
// its values, the provider and the taker), its reader (RPS and returned NFS-e) and the
// provider of its asynchronous lot, situation, lot, RPS and note queries and
// cancellation. A municipal provider on this layout derives from the provider and gives
// its transport.
#include <map>
#include <memory>
#include <string>

#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {

// The layout as data: one occurrence setting per element a municipality may want or not
// (-1 never written, 0 written when it has a value, 1 always written), set by Configuracao
// and changed by a municipal provider's writer in its own Configuracao; each group is a
// step a municipal writer overrides on its own.
class TNFSeW_ABRASFv1 : public TNFSeWClass {
 public:
  using TNFSeWClass::TNFSeWClass;
  int NrOcorrComplTomador = 0, NrOcorrFoneTomador = 0, NrOcorrEmailTomador = 0, NrOcorrOutrasRet = 0,
      NrOcorrAliquota = 0, NrOcorrValorPis = 0, NrOcorrValorCofins = 0, NrOcorrValorInss = 0, NrOcorrValorIr = 0,
      NrOcorrValorCsll = 0, NrOcorrValorIss = 0, NrOcorrBaseCalc = 0, NrOcorrDescIncond = 0, NrOcorrDescCond = 0,
      NrOcorrValLiq = 0, NrOcorrCodigoCnae = 0, NrOcorrCodTribMun = 0, NrOcorrMunIncid = 0,
      NrOcorrInscMunTomador = 0, NrOcorrCodigoPaisTomador = 0, NrOcorrRazaoSocialInterm = 0,
      NrOcorrValorDeducoes = 0, NrOcorrValorISSRetido_1 = 0, NrOcorrRegimeEspecialTributacao = 0;
  int NrOcorrOptanteSN = 1, NrOcorrIncentCult = 1, NrOcorrStatus = 1, NrOcorrNaturezaOperacao = 1;
  int NrOcorrRespRetencao = -1, NrOcorrIdCidade = -1, NrOcorrValorISSRetido_2 = -1, NrOcorrValorTotalRecebido = -1,
      NrOcorrInscEstTomador = -1, NrOcorrOutrasInformacoes = -1, NrOcorrInformacoesComplemetares = -1;
  // The prefix every element of the RPS is written with (the root declares it); empty:
  // the RPS namespace is the default one.
  std::string PrefixoPadrao;
  // The building-work group: the published 1.00 schema spells it "ContrucaoCivil"; a
  // service that spells it otherwise sets this in its writer's Configuracao.
  std::string TagConstrucaoCivil = "ContrucaoCivil";
  // OutrasInformacoes after Status, as the published ABRASF 1.00 schema that has it places
  // it (before it otherwise).
  bool OutrasInformacoesAposStatus = false;
  void Configuracao() override;
  bool GerarXml() override;

 protected:
  virtual void GerarInfRps();
  virtual void GerarIdentificacaoRps();
  virtual void GerarRpsSubstituido();
  virtual void GerarServico();
  virtual void GerarValores();
  // Service item lines of derived layouts, at the end of Servico (none here).
  virtual void GerarItensServico();
  virtual void GerarPrestador();
  virtual void GerarTomador();
  virtual void GerarIdentificacaoTomador();
  virtual void GerarEnderecoTomador();
  virtual void GerarContatoTomador();
  virtual void GerarIntermediarioServico();
  virtual void GerarConstrucaoCivil();
  // The payment condition of derived layouts, last child of InfRps (none here), and its
  // instalments, which a derived GerarCondicaoPagamento writes.
  virtual void GerarCondicaoPagamento();
  virtual void GerarParcelas();
  // The writer's alert for more instalments than the layouts admit (ten), all of them written.
  void AlertarParcelasAcimaDoMaximo();
  virtual void GerarServicoCodigoMunicipio();
  // The taker's CodigoMunicipio, Uf and, for a foreign taker or when asked, CodigoPais.
  virtual void GerarCodigoMunicipioUF();
};

class TNFSeR_ABRASFv1 : public TNFSeRClass {
 public:
  using TNFSeRClass::TNFSeRClass;
  bool ManterRegistro = false;
  bool LerXml() override;

 protected:
  // The fields InfRps and InfNfse share.
  virtual void LerComuns(const _xmlNode* inf);
};

// The operations of the first layout's services: each transport operation ("Recepcionar",
// "ConsultarSituacao", ...) with the root of its answer ("EnviarLoteRpsResposta", ...), and
// with the ABRASF name of its SOAP operation ("RecepcionarLoteRps", ...).
const std::map<std::string, std::string>& RespostasAbrasfV1();
const std::map<std::string, std::string>& OperacoesAbrasfV1();

// The first layout's operations whose element "...Request" declares the service's root
// (with a final "/") as its default namespace and holds the message escaped in
// "inputXML"; the action is the root, "/" and the operation, the answer escaped in
// "outputXML". The issue of RPS at once ("GerarNFSe", "GerarNfse") is among them: a
// service that does not offer it never reaches its transport.
std::map<std::string, TOperacaoServico> OperacoesInputXml(const std::string& raiz);
// The transport of those services: the answer's escaped document taken in as markup,
// without its declaration.
class TRUDaNFSeXWebserviceInputXml : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override;
};

class TRUDaNFSeProviderABRASFv1 : public TRUDaNFSeProviderABRASF {
 public:
  using TRUDaNFSeProviderABRASF::TRUDaNFSeProviderABRASF;
  void Configuracao() override;

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe& nfse) override;
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe& nfse) override;
  void PrepararEmitir(TNFSeEmiteResponse& r) override;
  // The message's prefixes are in scope of every RPS inside it: declared on the RPS
  // itself before it is signed, its signature holds in the lot as it does alone. The
  // declarations each RPS gets: the prefixed ones of the lot message; a service that
  // prefixes the message after building it names its own.
  virtual std::string DeclaracoesNoRps(const TNFSeParamsResponse& p);
  // The lot message (EnviarLoteRpsEnvio) from the signed RPS and the lot's pieces.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override;
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override;
  // The answer to an issue that returns its notes at once (a few RPS, or a synchronous
  // lot): its messages, receipt and protocol, then each note stored in the note of its
  // RPS; no ListaNfse is X202, a list without notes X203.
  void LerRetornoComNotas(TNFSeEmiteResponse& r);
  void PrepararConsultaSituacao(TNFSeConsultaSituacaoResponse& r) override;
  void TratarRetornoConsultaSituacao(TNFSeConsultaSituacaoResponse& r) override;
  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override;
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override;
  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override;
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override;
  // The NFS-e query, by number or by issue period (any other kind: X001).
  void PrepararConsultaNFSe(TNFSeConsultaNFSeResponse& r) override;
  void AssinarConsultaNFSe(TNFSeConsultaNFSeResponse& r) override;
  void TratarRetornoConsultaNFSe(TNFSeConsultaNFSeResponse& r) override;
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override;
  // The cancellation message (CancelarNfseEnvio) from the preparation's pieces.
  void GerarMsgDadosCancelaNFSe(TNFSeCancelaNFSeResponse& r, const TNFSeParamsResponse& p) override;
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override;

  // One schema per message, named as the published files of the layout's messages
  // ("servico_enviar_lote_rps_envio.xsd", ...), the services without one not offered.
  void SchemasPorMensagem();
  // A service with one schema and namespace per message: the file of the RPS types and of
  // each message (lot, situation, lot query, RPS query, note query, cancellation) under
  // `raiz`, each message's namespace `raiz` + "/" + its file and its schema that file; every
  // other operation's schema "***" (not offered).
  struct TArquivosDasMensagens {
    std::string tipos, lote, situacao, consultaLote, consultaRps, consultaNFSe, cancelamento;
  };
  void UmSchemaPorMensagem(const std::string& raiz, const TArquivosDasMensagens& a);
  // The declarations and prefixes of a request on this layout (Prefixo on the message's
  // own elements, PrefixoTS on the elements of the RPS namespace).
  TNFSeParamsResponse Prefixos(const TDocElement& e);
  // Cnpj and InscricaoMunicipal of the issuer, and the Prestador group holding them, as
  // the v1 messages carry them; a service that identifies the issuer otherwise overrides
  // the first.
  virtual std::string Cnpj(const TNFSeParamsResponse& p);
  std::string Prestador(const TNFSeParamsResponse& p);

};

}  // namespace nfse
