// A municipal provider on the ABRASF v2 layout, written as every municipal provider file
// is: its settings as data, its SOAP 1.2 operations as data, and its registration.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "nfse/tests/ProvidersTeste.h"

namespace nfse {
namespace {

// The service's operations as data: each a "...Request" element carrying the header and
// the message escaped, the answer escaped in outputXML.
std::map<std::string, TOperacaoServico> OperacoesTesteV2() {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : std::map<std::string, std::string>{
           {"GerarNFSe", "GerarNfse"},
           {"RecepcionarSincrono", "RecepcionarLoteRpsSincrono"},
           {"Recepcionar", "RecepcionarLoteRps"},
           {"ConsultarLote", "ConsultarLoteRps"},
           {"ConsultarNFSePorRps", "ConsultarNfsePorRps"},
           {"ConsultarNFSePorFaixa", "ConsultarNfsePorFaixa"},
           {"Cancelar", "CancelarNfse"},
           {"SubstituirNFSe", "SubstituirNfse"},
           {"ConsultarNFSeServicoPrestado", "ConsultarNfseServicoPrestado"},
           {"ConsultarNFSeServicoTomado", "ConsultarNfseServicoTomado"}}) {
    auto& o = t[nome];
    o.acao = "http://nfse.abrasf.org.br/" + operacao;
    o.elemento = "nfse:" + operacao + "Request";
    o.cabecalho = "nfseCabecMsg";
    o.entrada = "nfseDadosMsg";
    o.respostas = {operacao + "Response", "outputXML"};
    o.namespaces = {"xmlns:nfse=\"http://nfse.abrasf.org.br\""};
    o.respostaEscapada = true;
  }
  return t;
}

class TRUDaNFSeProviderTesteV2 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigAssinar().Rps = true;
    ConfigAssinar().RpsGerarNFSe = true;
    ConfigAssinar().LoteRps = true;
    ConfigAssinar().CancelarNFSe = true;
    ConfigAssinar().RpsSubstituirNFSe = true;
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-04.xsd");
  }

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap12>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesTesteV2();
    return t;
  }
};

// A provider whose municipality answers the query by number.
class TRUDaNFSeProviderTesteV2PorNumero : public TRUDaNFSeProviderTesteV2 {
 public:
  using TRUDaNFSeProviderTesteV2::TRUDaNFSeProviderTesteV2;

 protected:
  void PrepararConsultaNFSe(TNFSeConsultaNFSeResponse& r) override {
    if (r.InfConsultaNFSe.tpConsulta == tcPorNumero) return PrepararConsultaNFSeporFaixa(r);
    TRUDaNFSeProviderTesteV2::PrepararConsultaNFSe(r);
  }
};

const bool registrado = RegistrarProvider<TRUDaNFSeProviderTesteV2>(kProvedorTesteV2, {ve204});

}  // namespace

bool RegistrarProviderTesteV2(TnfseProvedor provedor, TVersaoNFSe versao, bool porNumero) {
  return porNumero ? RegistrarProvider<TRUDaNFSeProviderTesteV2PorNumero>(provedor, {versao})
                   : RegistrarProvider<TRUDaNFSeProviderTesteV2>(provedor, {versao});
}
}  // namespace nfse
