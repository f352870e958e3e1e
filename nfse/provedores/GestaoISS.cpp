// GestaoISS: ABRASF 2.02 on the ABRASF "Request" operations, the answer escaped under
// "outputXML"; every message signed; the service item's code in digits only, and the rate
// always written for a company of the Simples Nacional.
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Adapts the ABRASF v2 writer, transport and provider by running each base step first and then
// changing its result. The provider is the entry point: its two Criar methods hand out the writer
// and a web service client that turns an escaped answer back into compact markup. Both
// Configuracao overrides depend on the base call coming first, so that the values assigned after
// it are the ones that stand.
class TNFSeW_GestaoISS202 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoItemListaServico = filsSemFormatacao;
    // The pointer is tested first because the configuration may run with no note attached; for a
    // company outside the Simples the base's own count stands.
    if (NFSe && NFSe->OptanteSimplesNacional == snSim) NrOcorrAliquota = 1;
  }
};

class TRUDaNFSeXWebserviceGestaoISS202 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    // Works from the inside out: base treatment, escaped text back to markup, spaces between tags,
    // then line breaks.
    return LimparQuebras(
        TirarEspacosEntreTags(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml))));
  }
};

class TRUDaNFSeProviderGestaoISS202 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = a.SubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.02";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-02.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_GestaoISS202>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceGestaoISS202>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2Request({"outputXML"});
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(GestaoISS) { return RegistrarProvider<TRUDaNFSeProviderGestaoISS202>(proGestaoISS); }

}  // namespace nfse
