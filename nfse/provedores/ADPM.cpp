// ADPM: ABRASF 2.03 with every operation on the ABRASF actions, the company's
// authorization key in the "Authorization" header, rates with two decimals.
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {


class TNFSeW_ADPM203 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  // The base runs first so that its own settings cannot overwrite the rate format chosen here.
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
  }
};

class TRUDaNFSeProviderADPM203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  // The base configuration comes first and the lines after it override it; whatever is not
  // assigned here, such as the signing of the lot (LoteRps), keeps the base's value.
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().UseAuthorizationHeader = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    auto& a = ConfigAssinar();
    a.Rps = a.CancelarNFSe = a.RpsGerarNFSe = true;
    SetSchema("nfse_v2.0.3.xsd");
  }

 protected:
  // The note is not used to choose the writer: each call makes a new one tied to this provider and
  // owned by the caller.
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ADPM203>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    // The operation table must be filled before the client is handed over, since it is what maps
    // the methods to the service's operations.
    t->Operacoes = OperacoesAbrasfV2Request();
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(ADPM) { return RegistrarProvider<TRUDaNFSeProviderADPM203>(proADPM); }

}  // namespace nfse
