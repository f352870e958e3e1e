// SiapNet: ABRASF 2.00 on the ABRASF "Request" operations, each RPS and the lot signed; the
// answer escaped under "outputXML", its lot's receipt named RecepcionarLoteRpsResposta.
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// The escaped answer taken in as markup, then its line breaks and the blanks between its
// tags taken out.
class TRUDaNFSeXWebserviceSiapNet200 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return TirarEspacosEntreTags(LimparQuebras(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml))));
  }
};

class TRUDaNFSeProviderSiapNet200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigAssinar().Rps = ConfigAssinar().LoteRps = true;
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-01.xsd");
  }

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSiapNet200>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2Request({"outputXML"});
    t->Operacoes["Recepcionar"].respostas.back() = "RecepcionarLoteRpsResposta";
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(SiapNet) { return RegistrarProvider<TRUDaNFSeProviderSiapNet200>(proSiapNet); }

}  // namespace nfse
