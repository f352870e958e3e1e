// A municipal provider on the ABRASF v1 layout, written as every municipal provider file
// is: its settings as data, its SOAP 1.1 operations as data, and its registration.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "nfse/tests/ProvidersTeste.h"

namespace nfse {
namespace {

// The service's operations as data: each an element named after it, the message escaped in
// inputXML, the answer escaped in outputXML.
std::map<std::string, TOperacaoServico> OperacoesTesteV1() {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : std::map<std::string, std::string>{{"Recepcionar", "RecepcionarLoteRps"},
                                                                         {"ConsultarSituacao", "ConsultarSituacaoLoteRps"},
                                                                         {"ConsultarLote", "ConsultarLoteRps"},
                                                                         {"ConsultarNFSePorRps", "ConsultarNfsePorRps"},
                                                                         {"Cancelar", "CancelarNfse"}}) {
    auto& o = t[nome];
    o.acao = "http://ws.teste.gov/" + operacao;
    o.elemento = "ws:" + operacao;
    o.entrada = "inputXML";
    o.respostas = {operacao + "Response", "outputXML"};
    o.namespaces = {"xmlns:ws=\"http://ws.teste.gov\""};
    o.respostaEscapada = true;
  }
  return t;
}

class TRUDaNFSeProviderTesteV1 : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    SetXmlNameSpace("http:/www.abrasf.org.br/nfse.xsd");
    ConfigAssinar().Rps = true;
    ConfigAssinar().LoteRps = true;
    SetSchema("nfse.xsd");
  }

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesTesteV1();
    return t;
  }
};

const bool registrado = RegistrarProvider<TRUDaNFSeProviderTesteV1>(kProvedorTesteV1, {ve100});

}  // namespace
}  // namespace nfse
