// ISSIntel: ABRASF 1.00 on SOAP 1.1 with the signed message itself in each "urn:"
// operation element, the namespace and the action's root from the municipality's table,
// and messages that may come with their elements in lower case.
#include <map>

#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Sets up one municipal provider: a writer that tunes the inherited XML generation, a table that
// maps each service method to its operation, a transport that cleans the answer, and a provider
// that ties them together. For each call CriarServiceClient builds a fresh client and fills its
// table with the namespace and action root of the environment in use. The answer passes through
// TratarXmlRetornado before the provider reads notes or messages from it.
class TNFSeW_ISSIntel : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    DivAliq100 = true;
    FormatoItemListaServico = filsComFormatacaoSemZeroEsquerda;
    // The null test lets the configuration run with no note attached; the rate's occurrence is
    // forced to 1 only for a provider under Simples Nacional.
    if (NFSe && NFSe->OptanteSimplesNacional == snSim) NrOcorrAliquota = 1;
  }
};

std::map<std::string, TOperacaoServico> OperacoesISSIntel(const std::string& ns, const std::string& acao) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, op] : std::map<std::string, std::pair<std::string, std::string>>{
           {"Recepcionar", {"RecepcionarLoteRps", "EnviarLoteRpsResposta"}},
           {"ConsultarLote", {"ConsultarLoteRps", "ConsultarLoteRpsResposta"}},
           {"ConsultarSituacao", {"ConsultarSituacaoLoteRps", "ConsultarSituacaoLoteRpsResposta"}},
           {"ConsultarNFSePorRps", {"ConsultarNfsePorRps", "ConsultarNfseRpsResposta"}},
           {"ConsultarNFSe", {"ConsultarNfse", "ConsultarNfseResposta"}},
           {"Cancelar", {"CancelarNfse", "CancelarNfseResposta"}}}) {
    auto& o = t[nome];
    // Plain concatenation: the action root must bring its own final separator, so that a root
    // ending in "/" gives "/RecepcionarLoteRps".
    o.acao = acao + op.first;
    o.elemento = "urn:" + op.first;
    // The answer's root does not follow from the operation's name: RecepcionarLoteRps is answered
    // by EnviarLoteRpsResposta, and ConsultarNfsePorRps by ConsultarNfseRpsResposta.
    o.respostas = {op.second};
    o.namespaces = {"xmlns:urn=\"" + ns + "\""};
  }
  return t;
}

class TRUDaNFSeXWebserviceISSIntel : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    const std::string r = TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml);
    // Entities are decoded first, so that the steps on tags and prefixes find real markup; the
    // loose "&" is escaped last, because decoding turns "&amp;" into a bare "&" that would break
    // the parsing.
    return EscaparEComercialAvulso(LimparQuebras(TirarPrefixosNs(TirarEspacosEntreTags(DecodificarEntidades(r)))));
  }
};

class TRUDaNFSeProviderISSIntel : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigAssinar().LoteRps = ConfigAssinar().CancelarNFSe = true;
    SetXmlNameSpace("http://www.abrasf.org.br/nfse.xsd");
    ConfigWebServices().AtribVerLote = "versao";
    ConfigWebServices().VersaoDados = "1.00";
    SetSchema("nfse.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ISSIntel>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    const bool homologacao = Owner().Configuracoes().WebServices().AmbienteCodigo() == 2;
    // Only code 2 selects the test settings; any other code falls to production.
    const auto& w = homologacao ? ConfigWebServices().Homologacao : ConfigWebServices().Producao;
    auto t = std::make_unique<TRUDaNFSeXWebserviceISSIntel>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesISSIntel(NameSpaceDoAmbiente(), w.SoapAction);
    return t;
  }
  // The layout's messages, then the same list read again with its elements in lower case.
  void LerMensagensRetorno(const _xmlNode* raiz, TNFSeWebserviceResponse& r, const std::string& lista,
                           const std::string& mensagem) override {
    TRUDaNFSeProviderABRASFv1::LerMensagensRetorno(raiz, r, lista, mensagem);
    const auto* l = xml::Filho(raiz, lista);
    for (const auto* m = l ? l->children : nullptr; m; m = m->next) {
      if (m->type != XML_ELEMENT_NODE || fiscal::NomeLocal(m) != mensagem) continue;
      // An entry with no lower-case "mensagem" adds nothing here, which leaves to the inherited
      // reading the ones it understands.
      if (!xml::Texto(m, "mensagem").empty()) r.Erro(xml::Texto(m, "codigo"), xml::Texto(m, "mensagem"), xml::Texto(m, "correcao"));
    }
  }
};

}  // namespace

NFSE_PROVEDOR(ISSIntel) { return RegistrarProvider<TRUDaNFSeProviderISSIntel>(proISSIntel); }

}  // namespace nfse
