// Tributus: ABRASF 2.04 on "api:" operations of the service's API (the municipality
// table's NameSpace followed by "/nfse/api/", refused before sending without it), the
// header and the message in CDATA, the answer under "outputXML"; the company's
// authorisation key goes in the address as "tokenAuth", URL-encoded, masked wherever the
// component saves or logs, and a company without one is refused before anything is sent.
#include <algorithm>
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

class TNFSeW_Tributus204 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    NrOcorrCodigoPaisTomador = -1;
    TagTomador = "TomadorServico";
    GerarIDRps = true;
  }
};

// The layout's "Request" operations under "api:", both texts in CDATA; the queries, the
// cancellation and the substitution declare the signature namespace too.
std::map<std::string, TOperacaoServico> OperacoesTributus(const std::string& api) {
  auto t = OperacoesAbrasfV2RequestPorCaminho("api:", api, "xmlns:api=\"" + api + "\"", {"outputXML"});
  for (auto& [nome, o] : t) {
    o.cdata = true;
    if (nome.rfind("Consultar", 0) == 0 || nome == "Cancelar" || nome == "SubstituirNFSe")
      o.namespaces.push_back("xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\"");
  }
  return t;
}

class TRUDaNFSeProviderTributus204 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().Identificador = "id";
    ConfigGeral().Autenticacao.RequerChaveAutorizacao = true;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.04";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    ConfigMsgDados().GerarPrestadorLoteRps = true;
    // Its Id attributes are named "id", which the ABRASF 2.04 schema refuses, and the
    // service publishes none of its own: the messages go as written.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Tributus204>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    const std::string api = NameSpaceDoAmbiente() + "/nfse/api/";
    std::string url = GetWebServiceURL(metodo);
    // An operation without its address is refused by the transport, naming the setting.
    if (!url.empty()) {
      const std::string chave = rtl::Trim(Owner().Configuracoes().Geral().Emitente.WSChaveAutoriz);
      if (chave.empty())
        throw fiscal::ERUDaDFeException("O provedor Tributus necessita que a propriedade: "
                                        "Configuracoes.Geral.Emitente.WSChaveAutoriz seja informada.");
      const std::string codificada = CodificarUrl(chave);
      const auto& segredos = Owner().SegredosRecebidos();
      if (std::find(segredos.begin(), segredos.end(), codificada) == segredos.end()) Owner().AcrescentarSegredo(codificada);
      url += "?tokenAuth=" + codificada;
    }
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, url);
    t->Operacoes = OperacoesTributus(api);
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Tributus) { return RegistrarProvider<TRUDaNFSeProviderTributus204>(proTributus); }

}  // namespace nfse
