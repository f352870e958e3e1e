// Futurize: ABRASF 2.02 on the ABRASF "Request" operations, the answer under "outputXML";
// no client certificate on the connection; the synchronous lot under the asynchronous
// lot's root, and its answer too; answers lose only their CDATA sections and line breaks,
// their entities kept.
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TRUDaNFSeXWebserviceFuturize202 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparQuebras(TirarCDATA(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }
};

class TRUDaNFSeProviderFuturize202 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& a = ConfigAssinar();
    a.Rps = a.CancelarNFSe = a.RpsGerarNFSe = true;
    ConfigGeral().UseCertificateHTTP = false;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.02";
    ConfigMsgDados().LoteRpsSincrono.DocElemento = "EnviarLoteRpsEnvio";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-02.xsd");
  }

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceFuturize202>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2Request({"outputXML"});
    t->Operacoes["RecepcionarSincrono"].respostas.back() = "EnviarLoteRpsResposta";
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Futurize) { return RegistrarProvider<TRUDaNFSeProviderFuturize202>(proFuturize); }

}  // namespace nfse
