// A municipal provider on the ABRASF v1 layout, written as every municipal provider file
// is: its settings as data, its SOAP 1.1 transport, and its registration.
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "nfse/tests/ProvidersTeste.h"

namespace nfse {
namespace {

class TTesteV1Webservice : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string Recepcionar(const std::string&, const std::string& msg) override { return Chamar("RecepcionarLoteRps", msg); }
  std::string ConsultarSituacao(const std::string&, const std::string& msg) override {
    return Chamar("ConsultarSituacaoLoteRps", msg);
  }
  std::string ConsultarLote(const std::string&, const std::string& msg) override { return Chamar("ConsultarLoteRps", msg); }
  std::string ConsultarNFSePorRps(const std::string&, const std::string& msg) override {
    return Chamar("ConsultarNfsePorRps", msg);
  }
  std::string Cancelar(const std::string&, const std::string& msg) override { return Chamar("CancelarNfse", msg); }

 private:
  std::string Chamar(const std::string& operacao, const std::string& msg) {
    const std::string corpo = "<ws:" + operacao + "><inputXML>" + Escapar(msg) + "</inputXML></ws:" + operacao + ">";
    return ConteudoTexto(Executar("http://ws.teste.gov/" + operacao, corpo, {operacao + "Response", "outputXML"},
                                  {"xmlns:ws=\"http://ws.teste.gov\""}));
  }
};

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
    return std::make_unique<TTesteV1Webservice>(Owner(), metodo, GetWebServiceURL(metodo));
  }
};

const bool registrado = RegistrarProvider<TRUDaNFSeProviderTesteV1>(kProvedorTesteV1, {ve100});

}  // namespace
}  // namespace nfse
