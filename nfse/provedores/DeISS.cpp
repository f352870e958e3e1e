// DeISS: ABRASF 2.03 on the ABRASF operations whose namespace and action root are the
// municipality's of the environment in use; its Params "NaoGerarTag:ValorIss" leaves the
// ISS value out of the RPS.
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TNFSeW_DeISS203 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    NrOcorrValTotTrib = NrOcorrDescCond = NrOcorrDescIncond = NrOcorrValorDeducoes = NrOcorrValorPis =
        NrOcorrValorCofins = NrOcorrValorIr = NrOcorrValorCsll = NrOcorrValorInss = NrOcorrOutrasRet =
            NrOcorrCodigoPaisTomador = NrOcorrValorIss = 1;
    if (provider_.ConfigGeral().Params.ParamTemValor("NaoGerarTag", "ValorIss")) NrOcorrValorIss = -1;
  }
};

class TRUDaNFSeProviderDeISS203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = a.SubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2.0.3.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_DeISS203>(*this); }
  // The namespace and the action root read when the operation is made, from the
  // environment then in use.
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2Request("tns:", SoapActionDoAmbiente(), "xmlns:tns=\"" + NameSpaceDoAmbiente() + "\"");
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(DeISS) { return RegistrarProvider<TRUDaNFSeProviderDeISS203>(proDeISS); }

}  // namespace nfse
