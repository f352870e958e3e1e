// SH3: ABRASF 2.00 on the ABRASF "Request" operations, the lot alone signed; the element
// that holds each answer is named by the municipality's Params "ResponseTag" (without it,
// the answer is the Body's own element).
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// The tax value and rate always written.
class TNFSeW_SH3200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrValorIss = NrOcorrAliquota = 1;
  }
};

// The answer comes as markup, in CDATA sections, with blanks and declarations between its
// tags.
class TRUDaNFSeXWebserviceSH3200 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    const std::string corpo = TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml);
    return LimparQuebras(TirarDeclaracaoXml(TirarCDATA(TirarEspacosEntreTags(corpo)), true));
  }
};

class TRUDaNFSeProviderSH3200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().QuebradeLinha = "&lt;br&gt";
    ConfigAssinar().LoteRps = true;
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v202.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_SH3200>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSH3200>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2Request({ConfigGeral().Params.ValorParametro("ResponseTag")});
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(SH3) { return RegistrarProvider<TRUDaNFSeProviderSH3200>(proSH3); }

}  // namespace nfse
