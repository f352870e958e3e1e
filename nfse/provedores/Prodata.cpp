// Prodata: ABRASF 2.01, lots sent to be processed later, everything signed; each operation a
// "ser:...Request" with the header and the message escaped, on the service's own root; the
// answer escaped under "outputXML".
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

constexpr const char* kRaizProdata = "http://services.nfse.prodata.com.br";

// The federal taxes and the rate written even when zero, the ISS value never; the item
// formatted without its leading zero.
class TNFSeW_Prodata201 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll = NrOcorrAliquota = 1;
    NrOcorrValorIss = -1;
    FormatoItemListaServico = filsComFormatacaoSemZeroEsquerda;
  }
};

class TRUDaNFSeXWebserviceProdata201 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return TirarEspacosEntreTags(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }
};

class TRUDaNFSeProviderProdata201 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().ModoEnvio = meLoteAssincrono;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.01";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-01.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Prodata201>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceProdata201>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2RequestPorCaminho("ser:", std::string(kRaizProdata) + "/",
                                                      "xmlns:ser=\"" + std::string(kRaizProdata) + "\"", {"outputXML"});
    t->Operacoes["ConsultarNFSePorFaixa"].respostas.back() = "ConsultarNfsePorFaixaResposta";
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Prodata) { return RegistrarProvider<TRUDaNFSeProviderProdata201>(proProdata); }

}  // namespace nfse
