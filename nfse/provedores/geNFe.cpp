// geNFe: ABRASF 1.00 with each message escaped in "inputXML" of an operation element that
// declares the service's URN itself, URN actions, and no client certificate.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

std::map<std::string, TOperacaoServico> OperacoesgeNFe() {
  static const std::map<std::string, std::string> operacoes = {
      {"Recepcionar", "RecepcionarLoteRPS"},  {"ConsultarLote", "ConsultarLoteRps"},
      {"ConsultarSituacao", "ConsultarSituacaoLoteRps"}, {"ConsultarNFSePorRps", "ConsultarNfseRps"},
      {"ConsultarNFSe", "ConsultarNfse"},     {"Cancelar", "CancelarNfse"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : operacoes) {
    auto& o = t[nome];
    o.acao = "urn:NFSE#" + operacao;
    o.elemento = "ns1:" + operacao + "Request xmlns:ns1=\"urn:NFSE\"";
    o.entrada = "inputXML";
    o.respostas = {"outputXML", RespostasAbrasfV1().at(nome)};
  }
  return t;
}

class TRUDaNFSeProvidergeNFe : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().Identificador = "id";
    ConfigGeral().UseCertificateHTTP = false;
    auto& a = ConfigAssinar();
    a.LoteRps = a.ConsultarSituacao = a.ConsultarLote = a.ConsultarNFSeRps = a.CancelarNFSe = true;
    SetXmlNameSpace("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
    SetSchema("nfse.xsd");
  }

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesgeNFe();
    return t;
  }
  // The layout's schema has no signature in its queries: a signed query is validated
  // without it, and sent with it.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    const bool consulta = metodo == tmConsultarSituacao || metodo == tmConsultarLote || metodo == tmConsultarNFSePorRps;
    if (!consulta) return TRUDaNFSeProviderABRASFv1::ValidarSchema(r, metodo);
    ValidarSemAssinatura(r, [&] { TRUDaNFSeProviderABRASFv1::ValidarSchema(r, metodo); });
  }
};

}  // namespace

NFSE_PROVEDOR(geNFe) { return RegistrarProvider<TRUDaNFSeProvidergeNFe>(progeNFe); }

}  // namespace nfse
