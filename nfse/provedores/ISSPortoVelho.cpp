// ISSPortoVelho: ABRASF 2.00 on the ABRASF "Request" operations, the answer escaped under
// "outputXML"; every RPS, lot, cancellation and substitution signed; the special tax regime
// always written, by the service's own table of codes.
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

constexpr TCodigoRegime kRegimes[] = {
    {retNenhum, "", ""},
    {retMovimentoMensal, "1", "1 - Movimento Mensal"},
    {retEstimativa, "2", "2 - Estimativa"},
    {retSociedadeProfissionais, "3", "3 - Sociedade de profissionais"},
    {retCooperativa, "4", "4 - Cooperativa"},
    {retMicroempresarioEmpresaPP, "6", "6 - Microempresário e Empresa de Pequeno Porte (ME EPP)"},
    {retMicroempresarioIndividual, "7", "7 - Microempresário Individual (MEI)"},
    {retISSQNAutonomos, "8", "8 - ISSQN Profissionais Autônomos"},
    {retISSQNSociedade, "9", "9 - ISSQN de Sociedade de Profissionais PJ"}};

class TNFSeW_ISSPortoVelho200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrRegimeEspecialTributacao = 1;
  }
};

class TRUDaNFSeXWebserviceISSPortoVelho200 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

class TRUDaNFSeProviderISSPortoVelho200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = true;
    // The service's own schema is not published, and the ABRASF one has none of its regime
    // codes from 7 on: its messages go unvalidated.
    ConfigSchemas().Validar = false;
  }
  std::string RegimeEspecialTributacaoToStr(TnfseRegimeEspecialTributacao v) override {
    return CodigoDoRegime(kRegimes, v);
  }
  std::string RegimeEspecialTributacaoDescricao(TnfseRegimeEspecialTributacao v) override {
    return DescricaoDoRegime(kRegimes, v);
  }
  TnfseRegimeEspecialTributacao StrToRegimeEspecialTributacao(bool& ok, const std::string& s) override {
    return RegimeDoCodigo(kRegimes, ok, s);
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    return std::make_unique<TNFSeW_ISSPortoVelho200>(*this);
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceISSPortoVelho200>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2Request({"outputXML"});
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(ISSPortoVelho) { return RegistrarProvider<TRUDaNFSeProviderISSPortoVelho200>(proISSPortoVelho); }

}  // namespace nfse
