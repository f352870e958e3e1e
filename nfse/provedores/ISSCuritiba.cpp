// ISSCuritiba: ABRASF 1.00 on SOAP 1.2 with the signed message itself in each operation
// element (no header), the service's root and the municipality's schema root from the
// municipality's table.
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TNFSeW_ISSCuritiba : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    FormatoItemListaServico = filsSemFormatacao;
    DivAliq100 = true;
  }
};

// Each operation element declares the service's root as its namespace and holds the
// message as it is; the answer below "...Result".
class TRUDaNFSeXWebserviceISSCuritiba : public TRUDaNFSeXWebserviceSoap12 {
 public:
  TRUDaNFSeXWebserviceISSCuritiba(TRUDaNFSeX& o, TMetodo m, std::string url, std::string raiz)
      : TRUDaNFSeXWebserviceSoap12(o, m, std::move(url), "POST", "application/soap+xml"), raiz_(std::move(raiz)) {}
  std::string Recepcionar(const std::string&, const std::string& m) override { return Chamar("RecepcionarLoteRps", m); }
  std::string ConsultarLote(const std::string&, const std::string& m) override { return Chamar("ConsultarLoteRps", m); }
  std::string ConsultarSituacao(const std::string&, const std::string& m) override {
    return Chamar("ConsultarSituacaoLoteRps", m);
  }
  std::string ConsultarNFSePorRps(const std::string&, const std::string& m) override {
    return Chamar("ConsultarNfsePorRps", m);
  }
  std::string ConsultarNFSe(const std::string&, const std::string& m) override { return Chamar("ConsultarNfse", m); }
  std::string Cancelar(const std::string&, const std::string& m) override { return Chamar("CancelarNfse", m); }

 private:
  std::string Chamar(const std::string& operacao, const std::string& msg) {
    msgOrig_ = msg;
    return Executar(raiz_ + "/" + operacao, "<" + operacao + " xmlns=\"" + raiz_ + "/\">" + msg + "</" + operacao + ">",
                    {operacao + "Result"}, {});
  }
  std::string raiz_;
};

class TRUDaNFSeProviderISSCuritiba : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().Identificador = "id";
    // The municipality's schema root: its XMLNameSpace, else the service's root. Its schema
    // is not published, so the messages go unvalidated.
    const auto& w = ConfigWebServices();
    const bool homologacao = Owner().Configuracoes().WebServices().AmbienteCodigo() == 2;
    SetXmlNameSpace(XmlNameSpaceDoAmbiente(homologacao ? w.Homologacao.NameSpace : w.Producao.NameSpace) + "/iss/nfse.xsd");
    ConfigSchemas().Validar = false;
    ConfigAssinar().LoteRps = true;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ISSCuritiba>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceISSCuritiba>(Owner(), metodo, GetWebServiceURL(metodo),
                                                             NameSpaceDoAmbiente());
  }
};

}  // namespace

NFSE_PROVEDOR(ISSCuritiba) { return RegistrarProvider<TRUDaNFSeProviderISSCuritiba>(proISSCuritiba); }

}  // namespace nfse
