// Horus: ABRASF 1.00 with each message escaped in "xml" of an operation element named after
// the message, under a service address made of the city's alias (from the municipality's
// Params; "teste" in homologation) and the service's domain (the table's namespace).
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Builds the table that TRUDaNFSeXWebserviceHorus works from, one entry per operation name. The
// same uri is used twice, as the prefix of the SOAP action and as the "ser" namespace: for
// ConsultarLote the action is uri + "#ConsultarLoteRpsEnvio" and the element is
// "ser:ConsultarLoteRpsEnvio".
std::map<std::string, TOperacaoServico> OperacoesHorus(const std::string& uri) {
  static const std::map<std::string, std::string> mensagens = {
      {"Recepcionar", "EnviarLoteRpsEnvio"},   {"ConsultarLote", "ConsultarLoteRpsEnvio"},
      {"ConsultarSituacao", "ConsultarSituacaoLoteRpsEnvio"}, {"ConsultarNFSePorRps", "ConsultarNfseRpsEnvio"},
      {"ConsultarNFSe", "ConsultarNfseEnvio"}, {"Cancelar", "CancelarNfseEnvio"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, mensagem] : mensagens) {
    auto& o = t[nome];
    o.acao = uri + "#" + mensagem;
    o.elemento = "ser:" + mensagem;
    o.entrada = "xml";
    // The names on the left of mensagens are also keys of RespostasAbrasfV1(). at() throws on a
    // name it lacks, so a new operation has to exist in both tables.
    o.respostas = {"return", RespostasAbrasfV1().at(nome)};
    o.namespaces = {"xmlns:ser=\"" + uri + "\""};
  }
  return t;
}

class TRUDaNFSeXWebserviceHorus : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    // The base class takes its part of the answer out first. Entities are decoded before blanks
    // are removed, because the escaped message has no real tags until then.
    const std::string r = TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml);
    return TirarDeclaracaoXml(TirarEspacosEntreTags(DecodificarEntidades(r)), true);
  }
};

class TRUDaNFSeProviderHorus : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    // The inherited settings come first, so that the values below replace them and are not
    // themselves overwritten.
    TRUDaNFSeProviderABRASFv1::Configuracao();
    SetXmlNameSpace("http://www.abrasf.org.br/nfse.xsd");
    auto& w = ConfigWebServices();
    w.VersaoDados = w.VersaoAtrib = "1.00";
    w.AtribVerLote = "versao";
    SetSchema("nfse.xsd");
  }

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    const bool homologacao = Owner().Configuracoes().WebServices().AmbienteCodigo() == 2;
    const std::string alias = homologacao ? "teste" : ConfigGeral().Params.ValorParametro("AliasCidade");
    auto t = std::make_unique<TRUDaNFSeXWebserviceHorus>(Owner(), metodo, GetWebServiceURL(metodo));
    // This text must match the service's namespace exactly, "/service?wsdl" included, since
    // OperacoesHorus copies it into the action and the declaration.
    t->Operacoes = OperacoesHorus("http://" + alias + "." + NameSpaceDoAmbiente() + "/service?wsdl");
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Horus) { return RegistrarProvider<TRUDaNFSeProviderHorus>(proHorus); }

}  // namespace nfse
