// Giss: ABRASF 2.04 on SOAP 1.2, the action in the content type; each operation a
// "nfse:...Request" with the header and the message escaped, on the ABRASF actions; the
// answer element under "return" and "outputXML"; the batch carries the whole provider group.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TNFSeW_Giss204 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    NrOcorrCodigoPaisServico = NrOcorrCodigoPaisTomador = -1;
    TagTomador = "TomadorServico";
  }
};

class TRUDaNFSeProviderGiss204 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigAssinar().LoteRps = ConfigAssinar().CancelarNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.04";
    ConfigMsgDados().GerarPrestadorLoteRps = true;
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-04.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Giss204>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap12>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2Request({"return", "outputXML"});
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Giss) { return RegistrarProvider<TRUDaNFSeProviderGiss204>(proGiss); }

}  // namespace nfse
