// Virtual: ABRASF 2.02 on the ABRASF "Request" operations with the actions of its one
// service ("awsnfsebarradogarcas." and the operation in capitals), the answer as markup
// under "return" and "outputXML"; no client certificate on the connection; the tax values always
// written; every declaration's Id two double quotes.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

class TNFSeW_Virtual202 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll = NrOcorrValorIss =
        NrOcorrOutrasRet = NrOcorrAliquota = NrOcorrDescIncond = NrOcorrDescCond = NrOcorrInscEstInter =
            NrOcorrRespRetencao = NrOcorrCodigoPaisServico = NrOcorrMunIncid = NrOcorrRazaoSocialInterm = 1;
  }

 protected:
  // The service's fixed Id, two double quotes, written as the attribute's XML text.
  void DefinirIDRps() override { NFSe->InfID.ID = "&quot;&quot;"; }
  void DefinirIDDeclaracao() override { NFSe->InfID.ID = "&quot;&quot;"; }
};

class TRUDaNFSeProviderVirtual202 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().UseCertificateHTTP = false;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.02";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-02.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Virtual202>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2Request({"return", "outputXML"});
    const std::string acao = std::string(kRaizAcoesAbrasf) + "action/awsnfsebarradogarcas.";
    for (auto& [nome, o] : t->Operacoes) o.acao = acao + rtl::UpperCase(OperacoesAbrasfV2().at(nome));
    // The range query's action and answer by the service's own names.
    t->Operacoes["ConsultarNFSePorFaixa"].acao = acao + "CONSULTARNFSEFAIXA";
    t->Operacoes["ConsultarNFSePorFaixa"].respostas.back() = "ConsultarNfsePorFaixaResposta";
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Virtual) { return RegistrarProvider<TRUDaNFSeProviderVirtual202>(proVirtual); }

}  // namespace nfse
