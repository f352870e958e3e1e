// SpeedGov: ABRASF 1.00 on the service's own schemas of version 1 (one namespace per
// message under the table's root, the messages prefixed "p" and their contents "p1"), the
// version 1 header and the message escaped in "header" and "parameters"; nothing signed.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Builds SpeedGov requests on the ABRASF v1 base classes and cleans the replies. The provider's
// settings derive the header and the message schemas from one namespace root, read from the
// environment's configuration. For a call, the provider creates a SOAP 1.1 client and hands it the
// operation table, which gives the request element, its two arguments and the reply elements. The
// client then unwraps the reply to plain markup without prefixes. A separate generator writes the
// RPS with the same "p1" prefix that the provider sets for message contents.
class TNFSeW_SpeedGov : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    PrefixoPadrao = "p1";
  }
};

std::map<std::string, TOperacaoServico> OperacoesSpeedGov() {
  // Both names are written out because the reply cannot always be derived by adding "Resposta":
  // ConsultarNfsePorRps is answered by ConsultarNfseRpsResposta. The outer keys become the keys of
  // the returned table.
  static const std::map<std::string, std::pair<std::string, std::string>> operacoes = {
      {"Recepcionar", {"RecepcionarLoteRps", "RecepcionarLoteRpsResposta"}},
      {"ConsultarLote", {"ConsultarLoteRps", "ConsultarLoteRpsResposta"}},
      {"ConsultarSituacao", {"ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsResposta"}},
      {"ConsultarNFSePorRps", {"ConsultarNfsePorRps", "ConsultarNfseRpsResposta"}},
      {"ConsultarNFSe", {"ConsultarNfse", "ConsultarNfseResposta"}},
      {"Cancelar", {"CancelarNfse", "CancelarNfseResposta"}}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, op] : operacoes) {
    auto& o = t[nome];
    o.elemento = "nfse:" + op.first;
    o.cabecalho = "header";
    o.entrada = "parameters";
    o.respostas = {"return", op.second};
    o.namespaces = {"xmlns:nfse=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\""};
  }
  return t;
}

class TRUDaNFSeXWebserviceSpeedGov : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    const std::string r = TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml);
    // Runs from the inside out: entities are decoded first, so that an escaped reply becomes
    // markup whose declaration and prefixes the outer calls can find.
    return TirarPrefixosNs(TirarDeclaracaoXml(DecodificarEntidades(r), true));
  }
};

class TRUDaNFSeProviderSpeedGov : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    // The base settings go first, so that the values below prevail over them.
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().UseCertificateHTTP = false;
    auto& m = ConfigMsgDados();
    m.Prefixo = "p";
    m.PrefixoTS = "p1";
    const std::string r = XmlNameSpaceDoAmbiente("");
    // With root R the header's namespace is R/cabecalho_v1.xsd. Only the prefix p is bound to it,
    // so the unprefixed versaoDados stays outside that namespace.
    m.DadosCabecalho = "<p:cabecalho versao=\"1\" xmlns:p=\"" + r + "/cabecalho_v1.xsd\"><versaoDados>1</versaoDados>"
                       "</p:cabecalho>";
    UmSchemaPorMensagem(r, {"tipos_v1.xsd", "enviar_lote_rps_envio_v1.xsd", "consultar_situacao_lote_rps_envio_v1.xsd",
                            "consultar_lote_rps_envio_v1.xsd", "consultar_nfse_rps_envio_v1.xsd",
                            "consultar_nfse_envio_v1.xsd", "cancelar_nfse_envio_v1.xsd"});
    // The service publishes none of these schemas.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_SpeedGov>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    // Configuracao accepts an empty root and would build names such as "/cabecalho_v1.xsd"; the
    // exception here stops the call before a client exists.
    if (XmlNameSpaceDoAmbiente("").empty())
      throw fiscal::ERUDaDFeException("O município " + std::to_string(Owner().Configuracoes().Geral().CodigoMunicipio()) +
                                      " não tem a raiz dos schemas do serviço: falta a configuração XMLNameSpace"
                                      " na tabela de municípios.");
    auto t = std::make_unique<TRUDaNFSeXWebserviceSpeedGov>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesSpeedGov();
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(SpeedGov) { return RegistrarProvider<TRUDaNFSeProviderSpeedGov>(proSpeedGov); }

}  // namespace nfse
