// ISSSalvador: ABRASF 1.00 with each message in a CDATA section of a "tem:" operation under
// the default service namespace of a common SOAP toolkit, RPS Ids of its own, whole amounts
// without decimals, and no cancellation.
#include <map>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Kept without a final slash because it is used in two ways: the actions append "/", the service
// and the operation, while the declared "tem" namespace appends just "/". A slash added here would
// be doubled in both.
constexpr const char* kRaizServicoPadrao = "http://tempuri.org";

class TNFSeW_ISSSalvador : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    // The base settings go in first, so the assignments below win over them.
    TNFSeW_ABRASFv1::Configuracao();
    FormatoItemListaServico = filsSemFormatacao;
    DivAliq100 = true;
    NrOcorrValorDeducoes = NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorIr = NrOcorrValorCsll =
        NrOcorrValorISSRetido_1 = NrOcorrOutrasRet = NrOcorrDescIncond = NrOcorrDescCond = 1;
  }
  // "rps" and the RPS number's digits, without the series.
  void DefinirIDRps() override { NFSe->InfID.ID = "rps" + Digitos(NFSe->IdentificacaoRps.Numero); }
  // An amount without fraction is written whole ("150").
  bool GerarXml() override {
    // Set before the base class writes, since it governs how Gerador prints the amounts while the
    // RPS is being built.
    Gerador.Opcoes.SuprimirDecimais = true;
    return TNFSeW_ABRASFv1::GerarXml();
  }
};

// Maps the provider's operation names to the service's. The "Recepcionar" row, for example, gives
// the action root + "/IEnvioLoteRPS/EnviarLoteRPS", the element "tem:EnviarLoteRPS", the parameter
// "tem:loteXML" and the answer "EnviarLoteRPSResult". No row exists for cancelling, which
// PrepararCancelaNFSe turns away.
std::map<std::string, TOperacaoServico> OperacoesISSSalvador() {
  struct Op { const char *nome, *operacao, *parametro, *servico; };
  static const Op ops[] = {
      {"Recepcionar", "EnviarLoteRPS", "loteXML", "IEnvioLoteRPS"},
      {"ConsultarLote", "ConsultarLoteRPS", "loteXML", "IConsultaLoteRPS"},
      {"ConsultarSituacao", "ConsultarSituacaoLoteRPS", "loteXML", "IConsultaSituacaoLoteRPS"},
      {"ConsultarNFSePorRps", "ConsultarNfseRPS", "consultaxml", "IConsultaNfseRPS"},
      {"ConsultarNFSe", "ConsultarNfse", "consultaxml", "IConsultaNfse"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    o.acao = std::string(kRaizServicoPadrao) + "/" + op.servico + "/" + op.operacao;
    o.elemento = std::string("tem:") + op.operacao;
    o.entrada = std::string("tem:") + op.parametro;
    o.cdata = true;
    // A row's nome must also be a key of the ABRASF answer table, because at() throws for a
    // missing one.
    o.respostas = {std::string(op.operacao) + "Result", RespostasAbrasfV1().at(op.nome)};
    o.namespaces = {"xmlns:tem=\"" + std::string(kRaizServicoPadrao) + "/\""};
  }
  return t;
}

class TRUDaNFSeXWebserviceISSSalvador : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  // The base takes the answer out of the SOAP response first; its entities are decoded after that,
  // so the readers receive markup instead of escaped text.
  std::string TratarXmlRetornado(const std::string& xml) override {
    return DecodificarEntidades(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

class TRUDaNFSeProviderISSSalvador : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().Identificador = "id";
    // Goes together with PrepararCancelaNFSe below, which answers a cancellation as not available;
    // change both or neither.
    ConfigGeral().ServicosDisponibilizados.CancelarNfse = false;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = true;
    SetXmlNameSpace("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
    SetSchema("nfse.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ISSSalvador>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceISSSalvador>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesISSSalvador();
    return t;
  }
  // The service gives the reception date as day/month/year.
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    // The base reads the answer first, because its errors decide whether the date is read at all.
    TRUDaNFSeProviderABRASFv1::TratarRetornoEmitir(r);
    if (r.ArquivoRetorno.empty() || r.Erros.Count() > 0) return;
    fiscal::TDocumentoXml doc(r.ArquivoRetorno);
    // Replaces whatever the base left in Data: "03/04/2024" is 3 April here, not 4 March.
    r.Data = xml::DataDiaMesAno(xml::Texto(doc.Raiz(), "DataRecebimento"));
  }
  // The service takes no cancellation: nothing is built nor sent.
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override { NaoDisponivel(r); }
};

}  // namespace

NFSE_PROVEDOR(ISSSalvador) { return RegistrarProvider<TRUDaNFSeProviderISSSalvador>(proISSSalvador); }

}  // namespace nfse
