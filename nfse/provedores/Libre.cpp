// Libre: ABRASF 2.04 with its messages as 2.00 under the namespace
// "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd", lots sent to be processed later
// only, without Id or version attributes; each operation a "nfse:" element in the
// municipality table's NameSpace (refused before sending without it), the message escaped
// in "xml", no SOAP action and no header; the answer escaped under "return". The service's
// own error answer (ErroWebServiceResposta with CodigoErro and MensagemErro) is read as the
// lot's message list.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TNFSeW_Libre204 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    TagTomador = "TomadorServico";
    FormatoAliq = fiscal::tcDe2;
    NrOcorrCodigoPaisTomador = -1;
  }
};

std::map<std::string, TOperacaoServico> OperacoesLibre(const std::string& ns) {
  static const std::map<std::string, std::pair<std::string, std::string>> t = {
      {"Recepcionar", {"RecepcionarLoteRps", "EnviarLoteRpsResposta"}},
      {"ConsultarLote", {"ConsultarLoteRps", "ConsultarLoteRpsResposta"}},
      {"ConsultarNFSePorFaixa", {"ConsultarNfsePorFaixa", "ConsultarNfseFaixaResposta"}},
      {"ConsultarNFSePorRps", {"ConsultarNfsePorRps", "ConsultarNfseRpsResposta"}},
      {"ConsultarNFSeServicoPrestado", {"ConsultarNfseServicoPrestado", "ConsultarNfseServicoPrestadoResposta"}},
      {"ConsultarNFSeServicoTomado", {"ConsultarNfseServicoTomado", "ConsultarNfseServicoTomadoResposta"}},
      {"Cancelar", {"CancelarNfse", "CancelarNfseResposta"}},
      {"SubstituirNFSe", {"SubstituirNfse", "SubstituirNfseResposta"}}};
  std::map<std::string, TOperacaoServico> r;
  for (const auto& [nome, op] : t) {
    auto& o = r[nome];
    o.elemento = "nfse:" + op.first;
    o.entrada = "xml";
    o.respostas = {"return", op.second};
    o.namespaces = {"xmlns:nfse=\"" + ns + "\""};
  }
  return r;
}

class TRUDaNFSeXWebserviceLibre204 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  // The service's error answer reaches the readers under the lot's answer element.
  std::string TratarXmlRetornado(const std::string& xml) override {
    std::string r = MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
    TrocarTodas(r, "ErroWebServiceResposta", "EnviarLoteRpsResposta");
    return r;
  }
};

class TRUDaNFSeProviderLibre204 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.ConsultaPorFaixaPreencherNumNfseFinal = true;
    g.ModoEnvio = meLoteAssincrono;
    g.Identificador.clear();
    g.ServicosDisponibilizados.EnviarLoteSincrono = g.ServicosDisponibilizados.EnviarUnitario = false;
    // The lot has no version attribute; the messages are of version 2.00.
    ConfigWebServices().VersaoDados = "2.00";
    ConfigWebServices().VersaoAtrib.clear();
    ConfigWebServices().AtribVerLote.clear();
    ConfigMsgDados().GerarPrestadorLoteRps = true;
    SetXmlNameSpace("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
    // No schema is published for these messages: the ABRASF ones have another namespace
    // and require the lot's version.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Libre204>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceLibre204>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesLibre(NameSpaceDoAmbiente());
    return t;
  }

  // An error answer in the service's own form (CodigoErro and MensagemErro beside an empty
  // message list) becomes that list with its one message; any other answer is read as it
  // came.
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    std::string& t = r.ArquivoRetorno;
    if (t.find("CodigoErro") != std::string::npos) {
      try {
        const auto documento = DocumentoDe(t);
        const auto* raiz = documento->Raiz();
        const auto* lista = xml::Filho(raiz, "ListaMensagemRetorno");
        if (xml::Filho(raiz, "CodigoErro") && lista && !xml::Achar(lista, "MensagemRetorno"))
          t = "<EnviarLoteRpsResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>" +
              EscaparTags(xml::Texto(raiz, "CodigoErro")) + "</Codigo><Mensagem>" +
              EscaparTags(xml::Texto(raiz, "MensagemErro")) +
              "</Mensagem><Correcao></Correcao></MensagemRetorno></ListaMensagemRetorno></EnviarLoteRpsResposta>";
      } catch (const std::exception&) {
        // Not XML: the base reports it.
      }
    }
    TRUDaNFSeProviderABRASFv2::TratarRetornoEmitir(r);
  }
};

}  // namespace

NFSE_PROVEDOR(Libre) { return RegistrarProvider<TRUDaNFSeProviderLibre204>(proLibre); }

}  // namespace nfse
