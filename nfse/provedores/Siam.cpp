// Siam: ABRASF 2.00 in the Siam namespace (the municipality table's XMLNameSpace, refused
// before sending without it) on a generic SOAP service that takes only the message,
// escaped in "tem:param": the synchronous lot, the lot query and the cancellation; no
// client certificate on the connection.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

constexpr const char* kNamespaceServico = "http://tempuri.org";

std::map<std::string, TOperacaoServico> OperacoesSiam() {
  struct Op { const char *nome, *operacao, *resposta; };
  static const Op ops[] = {
      {"RecepcionarSincrono", "EnviarLoteRpsSincronoEnvio", "EnviarLoteRpsSincronoResposta"},
      {"ConsultarLote", "ConsultarLoteRpsEnvio", "ConsultarLoteRpsResposta"},
      {"Cancelar", "CancelarNfseEnvio", "CancelarNfseResposta"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    o.acao = std::string(kNamespaceServico) + "/INfse/" + op.operacao;
    o.elemento = std::string("tem:") + op.operacao;
    o.entrada = "tem:param";
    o.respostas = {"return", "outputXML", op.resposta};
    o.namespaces = {"xmlns:tem=\"" + std::string(kNamespaceServico) + "/\""};
  }
  return t;
}

class TRUDaNFSeProviderSiam200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.EnviarUnitario = s.ConsultarRps = s.ConsultarFaixaNfse = s.ConsultarServicoPrestado =
        s.ConsultarServicoTomado = s.SubstituirNfse = false;
    SetXmlNameSpace(XmlNameSpaceDoAmbiente(""));
    // No schema of the Siam namespace is published: the messages go as written.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    XmlNameSpaceExigido();
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesSiam();
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Siam) { return RegistrarProvider<TRUDaNFSeProviderSiam200>(proSiam); }

}  // namespace nfse
