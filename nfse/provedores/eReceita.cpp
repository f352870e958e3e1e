// eReceita: ABRASF 2.02 without client certificate on the connection, the namespace and
// the action root of each environment from the municipality's table, and no query of
// the services rendered or taken (refused before anything is sent).
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Adapts the ABRASF v2 layout to one provider: a writer with its own rate and service-code
// settings, and a provider that signs the RPS, the lot, the single issue and the cancellation,
// sets the version and builds a SOAP 1.1 client per operation. Both Configuracao methods call the
// base first and then overwrite its settings, so the order matters. The two unsupported queries
// are closed in three places that must agree: the offered-services flags, the operation table and
// the preparation steps.
class TNFSeW_eReceita202 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    NrOcorrAliquota = 1;
    FormatoItemListaServico = filsComFormatacaoSemZeroEsquerda;
  }
};

class TRUDaNFSeProvidereReceita202 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = true;
    ConfigGeral().UseCertificateHTTP = false;
    ConfigGeral().ServicosDisponibilizados.ConsultarServicoPrestado = false;
    ConfigGeral().ServicosDisponibilizados.ConsultarServicoTomado = false;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.02";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-02.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_eReceita202>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    // The third argument binds the prefix nfs: to the environment's namespace; the element names
    // and the header and data entries rely on that declaration.
    t->Operacoes = OperacoesAbrasfV2Request("nfs:", SoapActionDoAmbiente() + "/",
                                            "xmlns:nfs=\"" + NameSpaceDoAmbiente() + "/soap/NfseWebService\"",
                                            "nfs:nfseCabecMsg", "nfs:nfseDadosMsg");
    t->Operacoes.erase("ConsultarNFSeServicoPrestado");
    t->Operacoes.erase("ConsultarNFSeServicoTomado");
    // at() throws when the table has no such key, where [] would add an empty operation. Element
    // and action are replaced together, since both must name ConsultarNfseFaixa.
    auto& faixa = t->Operacoes.at("ConsultarNFSePorFaixa");
    faixa.elemento = "nfs:ConsultarNfseFaixaRequest";
    faixa.acao = SoapActionDoAmbiente() + "/ConsultarNfseFaixa";
    return t;
  }
  // The queries the service does not offer go no further than here.
  void PrepararConsultaNFSeServicoPrestado(TNFSeConsultaNFSeResponse& r) override { NaoOferecida(r); }
  void PrepararConsultaNFSeServicoTomado(TNFSeConsultaNFSeResponse& r) override { NaoOferecida(r); }

 private:
  // Leaves X001 in the response, so the caller finds the refusal where it finds other errors.
  void NaoOferecida(TNFSeConsultaNFSeResponse& r) { Erro(r, "X001", "Serviço não implementado pelo Provedor."); }
};

}  // namespace

NFSE_PROVEDOR(eReceita) { return RegistrarProvider<TRUDaNFSeProvidereReceita202>(proeReceita); }

}  // namespace nfse
