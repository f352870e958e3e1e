// ISSLegal: ABRASF 2.03 on the ABRASF "Request" operations, the answer escaped under
// "outputXML"; every request carries the company's authorization key in the
// "Authorization" header.
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Adapts the inherited ABRASF 2 provider to a service that authenticates by a key. Configuracao
// fixes the layout version and asks for the key, and CriarServiceClient gives each call a client
// with the shared table of request operations. That client turns the escaped text of the answer
// back into markup, so that the inherited readers can parse it.
class TRUDaNFSeXWebserviceISSLegal203 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

class TRUDaNFSeProviderISSLegal203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().Autenticacao.RequerChaveAutorizacao = true;
    ConfigGeral().UseAuthorizationHeader = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    ConfigWebServices().AtribVerLote = "versao";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2.0.3.xsd");
  }

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceISSLegal203>(Owner(), metodo, GetWebServiceURL(metodo));
    // The name in the list is where the answer is looked for; what it holds is still text until
    // TratarXmlRetornado opens it.
    t->Operacoes = OperacoesAbrasfV2Request({"outputXML"});
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(ISSLegal) { return RegistrarProvider<TRUDaNFSeProviderISSLegal203>(proISSLegal); }

}  // namespace nfse
