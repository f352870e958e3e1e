// GovBR: ABRASF 1.00 with each message escaped in "tem:xmlEnvio" under the default service
// namespace of a common SOAP toolkit, each RPS and the cancellation signed, and no client
// certificate.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Adapts the ABRASF v1 base classes and registers the result as one provider. Configuracao sets
// the defaults, then the two factory methods hand out the RPS writer and a SOAP 1.1 client. That
// client works from a table keyed by operation name, and the table takes its namespace from this
// constant, not from the municipality's settings.
constexpr const char* kRaizServicoPadrao = "http://tempuri.org";

class TNFSeW_GovBr : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    // The base call comes first, since the assignments below replace values it may set.
    TNFSeW_ABRASFv1::Configuracao();
    NrOcorrAliquota = 1;
    NrOcorrValorISSRetido_1 = -1;
    NrOcorrValorISSRetido_2 = 0;
  }
};

std::map<std::string, TOperacaoServico> OperacoesGovBr() {
  static const std::map<std::string, std::string> caminhos = {
      {"Recepcionar", "INFSEGeracao/RecepcionarLoteRps"},
      {"ConsultarLote", "INFSEConsultas/ConsultarLoteRps"},
      {"ConsultarSituacao", "INFSEConsultas/ConsultarSituacaoLoteRps"},
      {"ConsultarNFSePorRps", "INFSEConsultas/ConsultarNfsePorRps"},
      {"ConsultarNFSe", "INFSEConsultas/ConsultarNfse"},
      {"Cancelar", "INFSEGeracao/CancelarNfse"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, caminho] : caminhos) {
    auto& o = t[nome];
    o.acao = std::string(kRaizServicoPadrao) + "/" + caminho;
    // The action keeps the whole path and the element what follows the slash:
    // INFSEGeracao/RecepcionarLoteRps gives tem:RecepcionarLoteRps.
    o.elemento = "tem:" + caminho.substr(caminho.find('/') + 1);
    o.entrada = "tem:xmlEnvio";
    // at() throws for an unknown name, so the keys above must be spelled as in RespostasAbrasfV1.
    o.respostas = {"outputXML", RespostasAbrasfV1().at(nome)};
    // The declared namespace ends in a slash that the constant lacks; the action adds its own
    // above.
    o.namespaces = {"xmlns:tem=\"" + std::string(kRaizServicoPadrao) + "/\""};
  }
  return t;
}

class TRUDaNFSeProviderGovBr : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().Identificador = "id";
    ConfigGeral().UseCertificateHTTP = false;
    ConfigAssinar().Rps = ConfigAssinar().CancelarNFSe = true;
    SetXmlNameSpace("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
    SetSchema("nfse.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_GovBr>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesGovBr();
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(GovBR) { return RegistrarProvider<TRUDaNFSeProviderGovBr>(proGovBR); }

}  // namespace nfse
