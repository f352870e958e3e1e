// ISSCamacari: ABRASF 2.01 on the ABRASF "Request" operations, the answer escaped or in
// CDATA under "outputXML"; the service item's code sent as entered.
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TNFSeW_ISSCamacari201 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    // Set after the base configuration, so that nothing the base assigns can replace it; the
    // service item's code keeps the form it has in the note on its way into the XML.
    FormatoItemListaServico = filsNaoSeAplica;
  }
};

class TRUDaNFSeXWebserviceISSCamacari201 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    // The calls work from the inside out: the base class treats the reply first, escaped text is
    // then turned into markup, and a CDATA wrapper is removed last. An answer in either form thus
    // reaches the provider as plain XML.
    return TirarCDATA(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }
};

class TRUDaNFSeProviderISSCamacari201 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& a = ConfigAssinar();
    // One chained assignment switches on signing for the single RPS, the lot, the cancellation and
    // the RPS inside the generate and substitute requests, after the base has set its own choices.
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.01";
    ConfigWebServices().AtribVerLote = "versao";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-01.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    return std::make_unique<TNFSeW_ISSCamacari201>(*this);
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceISSCamacari201>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2Request({"outputXML"});
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(ISSCamacari) { return RegistrarProvider<TRUDaNFSeProviderISSCamacari201>(proISSCamacari); }

}  // namespace nfse
