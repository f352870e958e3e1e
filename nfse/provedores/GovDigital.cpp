// GovDigital: ABRASF 2.00 and 2.01, both sent as 2.00, on the ABRASF "Request" operations,
// the answer escaped under "outputXML"; the rate divided by 100 unless the municipality's
// Params hold "NaoDividir100".
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Adapts the ABRASF v2 base classes to one service and registers them for two layout versions. The
// provider's Configuracao sets signing, versions and schema, and its factories create the RPS
// writer and the SOAP client. The writer reads the provider's Params, while the client turns each
// answer into plain markup before the provider reads it.
class TNFSeW_GovDigital200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    // The mere presence of the parameter switches the division off.
    DivAliq100 = !provider_.ConfigGeral().Params.TemParametro("NaoDividir100");
  }
};

class TRUDaNFSeXWebserviceGovDigital200 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    // Read from the inside out: the escaped text must become markup before prefixes are removed,
    // since until then it holds no real tags.
    return TirarPrefixosNs(LimparQuebras(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml))));
  }
};

class TRUDaNFSeProviderGovDigital200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.00";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-01.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    return std::make_unique<TNFSeW_GovDigital200>(*this);
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceGovDigital200>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2Request({"outputXML"});
    // Replaces the last step of the answer path for this one operation. The table must already
    // hold the key with a non-empty list, because back() on an empty one is undefined.
    t->Operacoes["ConsultarNFSePorFaixa"].respostas.back() = "ConsultarNfsePorFaixaResposta";
    return t;
  }
};

}  // namespace

// 2.01 municipalities run the 2.00 service unchanged.
NFSE_PROVEDOR(GovDigital) { return RegistrarProvider<TRUDaNFSeProviderGovDigital200>(proGovDigital, {ve200, ve201}); }

}  // namespace nfse
