// Mitra: ABRASF 2.00 under the namespace of its "rps_importacao_manual.xsd", no client
// certificate on the connection; each operation a "ns2:...Request" in that namespace with
// the header and the message escaped, without SOAP action; the answer under "return" and
// "outputXML".
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

constexpr const char* kNameSpaceMitra = "http://www.mitra.com.br/cruzeiro/nfse/xsd/rps_importacao_manual.xsd";

class TRUDaNFSeProviderMitra200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().UseCertificateHTTP = false;
    SetXmlNameSpace(kNameSpaceMitra);
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    // The service's own schema is not published: its messages go unvalidated.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2RequestPorCaminho("ns2:", "", "xmlns:ns2=\"" + std::string(kNameSpaceMitra) + "\"",
                                                      {"return", "outputXML"});
    for (auto& [nome, o] : t->Operacoes) o.acao.clear();
    t->Operacoes["ConsultarNFSePorFaixa"].respostas.back() = "ConsultarNfsePorFaixaResposta";
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Mitra) { return RegistrarProvider<TRUDaNFSeProviderMitra200>(proMitra); }

}  // namespace nfse
