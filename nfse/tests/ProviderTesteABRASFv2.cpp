// A municipal provider on the ABRASF v2 layout, written as every municipal provider file
// is: its settings as data, its SOAP 1.2 transport, and its registration.
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "nfse/tests/ProvidersTeste.h"

namespace nfse {
namespace {

class TTesteV2Webservice : public TRUDaNFSeXWebserviceSoap12 {
 public:
  using TRUDaNFSeXWebserviceSoap12::TRUDaNFSeXWebserviceSoap12;
  std::string GerarNFSe(const std::string& cab, const std::string& msg) override { return Chamar("GerarNfse", cab, msg); }
  std::string RecepcionarSincrono(const std::string& cab, const std::string& msg) override {
    return Chamar("RecepcionarLoteRpsSincrono", cab, msg);
  }
  std::string Recepcionar(const std::string& cab, const std::string& msg) override {
    return Chamar("RecepcionarLoteRps", cab, msg);
  }
  std::string ConsultarLote(const std::string& cab, const std::string& msg) override {
    return Chamar("ConsultarLoteRps", cab, msg);
  }
  std::string ConsultarNFSePorRps(const std::string& cab, const std::string& msg) override {
    return Chamar("ConsultarNfsePorRps", cab, msg);
  }
  std::string ConsultarNFSePorFaixa(const std::string& cab, const std::string& msg) override {
    return Chamar("ConsultarNfsePorFaixa", cab, msg);
  }
  std::string Cancelar(const std::string& cab, const std::string& msg) override { return Chamar("CancelarNfse", cab, msg); }
  std::string SubstituirNFSe(const std::string& cab, const std::string& msg) override {
    return Chamar("SubstituirNfse", cab, msg);
  }
  std::string ConsultarNFSeServicoPrestado(const std::string& cab, const std::string& msg) override {
    return Chamar("ConsultarNfseServicoPrestado", cab, msg);
  }
  std::string ConsultarNFSeServicoTomado(const std::string& cab, const std::string& msg) override {
    return Chamar("ConsultarNfseServicoTomado", cab, msg);
  }

 private:
  std::string Chamar(const std::string& operacao, const std::string& cab, const std::string& msg) {
    const std::string corpo = "<nfse:" + operacao + "Request><nfseCabecMsg>" + Escapar(cab) + "</nfseCabecMsg><nfseDadosMsg>" +
                              Escapar(msg) + "</nfseDadosMsg></nfse:" + operacao + "Request>";
    return ConteudoTexto(Executar("http://nfse.abrasf.org.br/" + operacao, corpo, {operacao + "Response", "outputXML"},
                                  {"xmlns:nfse=\"http://nfse.abrasf.org.br\""}));
  }
};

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
    return std::make_unique<TTesteV2Webservice>(Owner(), metodo, GetWebServiceURL(metodo));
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
