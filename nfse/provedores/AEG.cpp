// AEG: ABRASF 2.02 without certificate; every message is sent again under a root named
// after its method, with a MetodoInfo block that carries the access and authorization
// keys; the answers report their messages in "Resultado" elements.
#include <map>

#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

constexpr const char* kUrnAEG = "urn:uWSPortalInteg-IWSPortalInteg";

// Each operation "urn:<operation>" with the message escaped in nfseDadosMsg and no header;
// the answer below return / DocumentElement.
std::map<std::string, TOperacaoServico> OperacoesAEG() {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : OperacoesAbrasfV2()) {
    auto& o = t[nome];
    o.acao = std::string(kUrnAEG) + "#" + operacao;
    o.elemento = "urn:" + operacao;
    o.entrada = "nfseDadosMsg";
    o.respostas = {"return", "DocumentElement"};
    o.namespaces = {"xmlns:urn=\"" + std::string(kUrnAEG) + "\""};
  }
  return t;
}

class TRUDaNFSeProviderAEG202 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    g.Autenticacao.RequerCertificado = false;
    g.Autenticacao.RequerChaveAcesso = g.Autenticacao.RequerChaveAutorizacao = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.02";
    ConfigMsgDados().GerarNSLoteRps = true;
    SetSchema("nfse_v2-02.xsd");
  }

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAEG();
    return t;
  }

  // The message is validated as the layout writes it, then sent under the method's root
  // with the keys and the method's version.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
    if (r.Erros.Count() > 0) return;
    static const std::map<TMetodo, std::pair<const char*, const char*>> metodos = {
        {tmRecepcionar, {"EnviarLoteRpsEnvio", "EnviarLoteRpsEnvio"}},
        {tmRecepcionarSincrono, {"EnviarLoteRpsSincronoEnvio", "EnviarLoteRpsSincronoEnvio"}},
        {tmGerar, {"GerarNfseEnvio", "GerarNfseEnvio"}},
        {tmConsultarLote, {"ConsultarLoteRpsEnvio", "ConsultarLoteRpsEnvio"}},
        {tmConsultarNFSePorRps, {"ConsultarNfseRpsEnvio", "ConsultarNfseRpsEnvio"}},
        {tmConsultarNFSePorFaixa, {"ConsultarNfseFaixaEnvio", "ConsultarNfsePorFaixaEnvio"}},
        {tmConsultarNFSeServicoPrestado, {"ConsultarNfseServicoPrestadoEnvio", "ConsultarNfseServicoPrestadoEnvio"}},
        {tmConsultarNFSeServicoTomado, {"ConsultarNfseServicoTomadoEnvio", "ConsultarNfseServicoTomadoEnvio"}},
        {tmCancelarNFSe, {"CancelarNfseEnvio", "CancelarNfseEnvio"}},
        {tmSubstituirNFSe, {"SubstituirNfseEnvio", "SubstituirNfseEnvio"}}};
    const auto m = metodos.find(metodo);
    if (m == metodos.end()) return;  // a test send goes as it is
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    const std::string metodoNome = m->second.second;
    const std::string conteudo = SepararConteudoTag(r.ArquivoEnvio, m->second.first, false, true);
    r.ArquivoEnvio = "<" + metodoNome + " xmlns=\"http://www.abrasf.org.br/nfse.xsd\">" + conteudo +
                     "<MetodoInfo><Seguranca><ChaveAcesso>" + EscaparTags(e.WSChaveAcesso) +
                     "</ChaveAcesso><ChaveAutorizacao>" + EscaparTags(e.WSChaveAutoriz) +
                     "</ChaveAutorizacao></Seguranca><Versao><VersaoNumero>2.02</VersaoNumero><VersaoMetodo>" +
                     metodoNome + "</VersaoMetodo></Versao></MetodoInfo></" + metodoNome + ">";
  }

  // Each "Resultado" directly below the answer is one error: its code and its text. An
  // answer that words its messages in the layout's lists instead is read as the layout's.
  void LerMensagensRetorno(const _xmlNode* raiz, TNFSeWebserviceResponse& r, const std::string& lista,
                           const std::string& mensagem) override {
    bool achou = false;
    for (const xmlNode* c = raiz ? raiz->children : nullptr; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "Resultado") continue;
      achou = true;
      auto& item = r.Erros.New();
      item.Codigo = xml::Texto(c, "ResultadoCodigo");
      item.Descricao = xml::Texto(c, "ResultadoErro");
    }
    if (!achou) TRUDaNFSeProviderABRASFv2::LerMensagensRetorno(raiz, r, lista, mensagem);
  }
};

}  // namespace

NFSE_PROVEDOR(AEG) { return RegistrarProvider<TRUDaNFSeProviderAEG202>(proAEG); }

}  // namespace nfse
