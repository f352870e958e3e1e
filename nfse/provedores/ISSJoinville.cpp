// ISSJoinville: ABRASF 2.04 in the city's own namespace, the message itself the SOAP body;
// production and test with roots of their own for the namespaces and the actions, and
// schema folders of their own; lots sent to be processed later; the lot query's answer with
// its situation and the notes.
#include <map>

#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

// The hosts of the service in production and in test, and the test actions' own host.
constexpr const char* kHostProducao = "nfemws.joinville.sc.gov.br";
constexpr const char* kHostTeste = "nfemwshomologacao.joinville.sc.gov.br";
constexpr const char* kHostAcoesTeste = "homologacao.joinville.sc.gov.br";

struct RaizesJoinville {
  std::string mensagens, envelope, acoes;
};

// Production only with the environment code 1.
RaizesJoinville Raizes(bool producao) {
  const std::string host = producao ? kHostProducao : kHostTeste;
  return {"http://" + host, "https://" + host + "/",
          producao ? "https://" + host + "/" : std::string("http://") + kHostAcoesTeste + "/"};
}

class TNFSeW_ISSJoinville204 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoItemListaServico = filsComFormatacaoSemZeroEsquerda;
    FormatoAliq = fiscal::tcDe2;
    NrOcorrCodigoPaisServico = NrOcorrCodigoPaisTomador = -1;
    TagTomador = "TomadorServico";
    GerarIDRps = true;
  }
};

class TRUDaNFSeXWebserviceISSJoinville204 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return TirarPrefixosNs(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

std::map<std::string, TOperacaoServico> OperacoesJoinville(const RaizesJoinville& r) {
  static const std::map<std::string, std::pair<std::string, std::string>> t = {
      {"Recepcionar", {"EnviarLoteRpsEnvio", "EnviarLoteRpsResposta"}},
      {"ConsultarLote", {"ConsultarLoteRpsEnvio", "ConsultarLoteRpsResposta"}},
      {"ConsultarNFSePorRps", {"ConsultarNfseRpsEnvio", "ConsultarNfseRpsResposta"}},
      {"Cancelar", {"CancelarNfseEnvio", "CancelarNfseResposta"}}};
  std::map<std::string, TOperacaoServico> ops;
  for (const auto& [nome, op] : t) {
    auto& o = ops[nome];
    o.acao = r.acoes + op.first;
    o.respostas = {op.second};
    o.namespaces = {"xmlns=\"" + r.envelope + "\""};
  }
  return ops;
}

class TRUDaNFSeProviderISSJoinville204 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.QuebradeLinha = "\\n";
    g.ModoEnvio = meLoteAssincrono;
    g.ConsultaNFSe = false;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteSincrono = s.EnviarUnitario = s.ConsultarFaixaNfse = s.ConsultarServicoPrestado =
        s.ConsultarServicoTomado = s.SubstituirNfse = false;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.04";
    SetXmlNameSpace(Raizes(Producao()).mensagens);
    ConfigMsgDados().GerarPrestadorLoteRps = true;
    SetSchema("nfse_v2-04.xsd");
  }
  // The schemas of production and of homologation in folders of their own.
  std::string GetSchemaPath() override {
    return TRUDaNFSeProviderABRASFv2::GetSchemaPath() +
           (ConfigGeral().Ambiente == fiscal::taHomologacao ? "Homologacao/" : "Producao/");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    return std::make_unique<TNFSeW_ISSJoinville204>(*this);
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceISSJoinville204>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesJoinville(Raizes(Producao()));
    return t;
  }
  // The message's namespace follows the environment in use when the message is built, as the
  // transport's roots do.
  void PrepararEmitir(TNFSeEmiteResponse& r) override {
    SetXmlNameSpace(Raizes(Producao()).mensagens);
    TRUDaNFSeProviderABRASFv2::PrepararEmitir(r);
  }
  void PrepararConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    SetXmlNameSpace(Raizes(Producao()).mensagens);
    TRUDaNFSeProviderABRASFv2::PrepararConsultaLoteRps(r);
  }
  void PrepararConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    SetXmlNameSpace(Raizes(Producao()).mensagens);
    TRUDaNFSeProviderABRASFv2::PrepararConsultaNFSeporRps(r);
  }
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    SetXmlNameSpace(Raizes(Producao()).mensagens);
    TRUDaNFSeProviderABRASFv2::PrepararCancelaNFSe(r);
  }
  // The city's schema has no namespace: the message is checked without it and sent with it.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    const std::string enviado = r.ArquivoEnvio;
    r.ArquivoEnvio = TirarNamespacePadrao(enviado, Raizes(Producao()).mensagens);
    TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
    r.ArquivoEnvio = enviado;
  }

  // The lot's situation and its messages at the root, the notes' messages in ListaNfse; a
  // list without notes is an error (X203), never a success.
  void TratarRetornoConsultaLoteRps(TNFSeConsultaLoteRpsResponse& r) override {
    if (rtl::Trim(r.ArquivoRetorno).empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    r.Situacao = "3";
    try {
      const auto documento = DocumentoDe(r.ArquivoRetorno);
      const auto* raiz = documento->Raiz();
      LerMensagensRetorno(raiz, r, "ListaMensagemRetornoLote", "MensagemRetornoLote");
      r.Situacao = rtl::Trim(xml::Texto(raiz, "Situacao"));
      const auto* lista = xml::Filho(raiz, "ListaNfse");
      if (!lista) return Erro(r, "X202", "Lista de NFSe não encontrada! (ListaNfse)");
      LerMensagensRetorno(lista, r, "ListaMensagemRetorno", "MensagemRetorno");
      if (!xml::Filho(lista, "CompNfse")) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      for (const auto* c = lista->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE || fiscal::NomeLocal(c) != "CompNfse") continue;
        if (!ProcessarNFSeRetornada(c, r)) break;
        r.Situacao = "4";
      }
    } catch (const std::exception& e) {
      return Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    }
    r.Sucesso = r.Erros.Count() == 0;
  }

 private:
  bool Producao() { return Owner().Configuracoes().WebServices().AmbienteCodigo() == 1; }
};

}  // namespace

NFSE_PROVEDOR(ISSJoinville) { return RegistrarProvider<TRUDaNFSeProviderISSJoinville204>(proISSJoinville); }

}  // namespace nfse
