// Fisco: ABRASF 2.03 on SOAP 1.2, the action in the content type. Each operation an
// "nfse:" element holding the message in a CDATA section of "nfse:xml", without header,
// on the service's root from the municipality's table; the message is validated with the
// ABRASF namespace and sent without it; the answers' dates are day/month/year.
#include <map>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/format.h"

namespace nfse {
namespace {

constexpr const char* kNsAbrasf = "http://www.abrasf.org.br/nfse.xsd";

class TNFSeW_Fisco203 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
  }
};

// "DD/MM/YYYY"; an empty element gives no date, any other text is an error naming it.
rtl::DateTime Dia(const _xmlNode* no, const char* elemento) {
  const std::string t = xml::Texto(no, elemento);
  if (t.empty()) return {};
  const auto d = rtl::TryStrToDate(t);
  if (!d || t.size() != 10) throw fiscal::ERUDaDFeException(std::string("Data inválida em ") + elemento + ": " + t);
  return {*d, {}};
}

class TNFSeR_Fisco203 : public TNFSeR_ABRASFv2 {
 public:
  using TNFSeR_ABRASFv2::TNFSeR_ABRASFv2;

 protected:
  rtl::DateTime LerDataHoraCancelamento(const _xmlNode* no) override { return Dia(no, "DataHora"); }
  rtl::DateTime LerDataEmissao(const _xmlNode* no) override { return Dia(no, "DataEmissao"); }
  rtl::DateTime LerDataEmissaoRps(const _xmlNode* no) override { return Dia(no, "DataEmissao"); }
  rtl::DateTime LerCompetencia(const _xmlNode* no) override { return Dia(no, "Competencia"); }
};

// The answer, escaped in the ...Result element, taken in as markup.
class TRUDaNFSeXWebserviceFisco203 : public TRUDaNFSeXWebserviceSoap12 {
 public:
  using TRUDaNFSeXWebserviceSoap12::TRUDaNFSeXWebserviceSoap12;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap12::TratarXmlRetornado(xml));
  }
};

std::map<std::string, TOperacaoServico> OperacoesFisco(const std::string& raiz) {
  struct Op { const char *nome, *operacao, *resposta; };
  static const Op ops[] = {
      {"Recepcionar", "recepcionarLoteRps", "EnviarLoteRpsResposta"},
      // The synchronous batch is answered under the asynchronous batch's element.
      {"RecepcionarSincrono", "recepcionarLoteRpsSincrono", "EnviarLoteRpsResposta"},
      {"GerarNFSe", "gerarNfse", "GerarNfseResposta"},
      {"ConsultarLote", "consultarLoteRps", "ConsultarLoteRpsResposta"},
      {"ConsultarNFSePorFaixa", "consultarNfsePorFaixa", "ConsultarNfseFaixaResposta"},
      {"ConsultarNFSePorRps", "consultarNfsePorRps", "ConsultarNfseRpsResposta"},
      {"ConsultarNFSeServicoPrestado", "consultarNfseServicoPrestado", "ConsultarNfseServicoPrestadoResposta"},
      {"ConsultarNFSeServicoTomado", "consultarNfseServicoTomado", "ConsultarNfseServicoTomadoResposta"},
      {"Cancelar", "cancelarNfse", "CancelarNfseResposta"},
      {"SubstituirNFSe", "substituirNfse", "SubstituirNfseResposta"}};
  const std::string servico = raiz + "/wsnfseabrasf/ServicosNFSEAbrasf.asmx";
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    o.acao = servico + "/" + op.operacao;
    o.elemento = std::string("nfse:") + op.operacao;
    o.entrada = "nfse:xml";
    o.cdata = true;
    o.respostas = {std::string(op.operacao) + "Result", op.resposta};
    o.namespaces = {"xmlns:nfse=\"" + servico + "\""};
  }
  return t;
}

class TRUDaNFSeProviderFisco203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().ConsultaPorFaixaPreencherNumNfseFinal = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    ConfigWebServices().AtribVerLote = "versao";
    SetSchema("nfse_v2.0.3.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Fisco203>(*this); }
  std::unique_ptr<TNFSeRClass> CriarLeitorXml(TNFSe&) override {
    auto r = std::make_unique<TNFSeR_Fisco203>(*this);
    r->ManterRegistro = manterRegistro_;
    return r;
  }
  // The service's root is the table's NameSpace: a municipality without it is refused
  // before anything is sent.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    const std::string raiz = NameSpaceDoAmbiente();
    auto t = std::make_unique<TRUDaNFSeXWebserviceFisco203>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesFisco(raiz);
    return t;
  }
  // The confirmation's time is day/month/year too.
  void TratarRetornoCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    TRUDaNFSeProviderABRASFv2::TratarRetornoCancelaNFSe(r);
    if (r.Erros.Count() > 0) return;
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    if (const auto* conf = xml::Achar(doc.Raiz(), "Confirmacao")) r.DataCanc = r.RetCancelamento.DataHora = Dia(conf, "DataHora");
  }
  // Validated as the layout writes it, sent without the ABRASF default namespace.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
    if (r.Erros.Count() == 0) r.ArquivoEnvio = TirarNamespacePadrao(r.ArquivoEnvio, kNsAbrasf);
  }
};

}  // namespace

NFSE_PROVEDOR(Fisco) { return RegistrarProvider<TRUDaNFSeProviderFisco203>(proFisco); }

}  // namespace nfse
