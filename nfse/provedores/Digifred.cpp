// Digifred: ABRASF 2.00 on the ABRASF operations and actions, the dates of issue and
// competence written with their time.
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TNFSeW_Digifred200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoEmissao = FormatoCompetencia = fiscal::tcDatHor;
    FormatoAliq = fiscal::tcDe2;
    NrOcorrCodigoPaisServico = NrOcorrCodigoPaisTomador = -1;
  }
};

class TRUDaNFSeProviderDigifred200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().ConsultaPorFaixaPreencherNumNfseFinal = true;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = true;
    // The layout's header, of the layout's version.
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    // No 2.00 schema was published, and the 2.01 one takes the RPS's dates without their
    // time, which this service wants: nothing is validated before it is sent.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Digifred200>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2Request("ns2:", std::string(kRaizAcoesAbrasf) + "/",
                                            "xmlns:ns2=\"" + std::string(kRaizAcoesAbrasf) + "\"");
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Digifred) { return RegistrarProvider<TRUDaNFSeProviderDigifred200>(proDigifred); }

}  // namespace nfse
