// Sintese: ABRASF 2.04, every RPS, the lot, the one-RPS issue and the cancellation signed;
// the header and the message escaped under operation elements named after the messages,
// the actions on the service's host (the municipality table's SoapAction, refused before
// sending without it); the answer escaped under "outputXML".
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TNFSeW_Sintese204 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  // The base configuration runs first: the two settings after it are this layout's departures and
  // would be lost if the base assigned them later.
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    TagTomador = "TomadorServico";
    // A count of -1 leaves the element out, so the taker's country code is not written.
    NrOcorrCodigoPaisTomador = -1;
  }
};

// Each operation's element is named after its message, its action after the service's
// own operation name.
std::map<std::string, TOperacaoServico> OperacoesSintese(const std::string& host) {
  // nome is the key the operation is filed under in the resulting map, elemento the message
  // element without its prefix, and acao the last part of the SOAP action.
  struct Op { const char *nome, *elemento, *acao; };
  static const Op ops[] = {{"Recepcionar", "EnviarLoteRpsEnvio", "RecepcionarLoteRps"},
                           {"RecepcionarSincrono", "EnviarLoteRpsSincronoEnvio", "RecepcionarLoteRpsSincrono"},
                           {"GerarNFSe", "GerarNfseEnvio", "GerarNfse"},
                           {"ConsultarLote", "ConsultarLoteRpsEnvio", "ConsultarLoteRps"},
                           {"ConsultarNFSePorFaixa", "ConsultarNfseFaixaEnvio", "ConsultarNfseFaixa"},
                           {"ConsultarNFSePorRps", "ConsultarNfseRpsEnvio", "ConsultarNfseRps"},
                           {"ConsultarNFSeServicoPrestado", "ConsultarNfseServicoPrestadoEnvio", "ConsultarNfseServicoPrestado"},
                           {"ConsultarNFSeServicoTomado", "ConsultarNfseServicoTomadoEnvio", "ConsultarNfseServicoTomado"},
                           {"Cancelar", "CancelarNfseEnvio", "CancelarNfse"},
                           {"SubstituirNFSe", "SubstituirNfseEnvio", "SubstituirNfse"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    // Element and action come from different columns. With a host H, ConsultarLote is posted as
    // nfse:ConsultarLoteRpsEnvio under the action H/ConsultarLoteRps. The "/" is added here, so
    // the host is expected without one at its end.
    o.acao = host + "/" + op.acao;
    o.elemento = std::string("nfse:") + op.elemento;
    o.cabecalho = "nfseCabecMsg";
    o.entrada = "nfseDadosMsg";
    // The answer is looked for inside outputXML first, then under the ABRASF response name. The
    // lookup uses at(), which does not insert: a row added to ops needs a nome that
    // RespostasAbrasfV2() knows too.
    o.respostas = {"outputXML", RespostasAbrasfV2().at(op.nome)};
    o.namespaces = {"xmlns:nfse=\"" + std::string(kRaizAcoesAbrasf) + "\""};
  }
  return t;
}

class TRUDaNFSeXWebserviceSintese204 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  // The base class takes the answer out of its envelope first. What is left is escaped text, which
  // is then turned into markup so that the response element can be found as an element.
  std::string TratarXmlRetornado(const std::string& xml) override {
    return MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

class TRUDaNFSeProviderSintese204 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.RpsGerarNFSe = a.CancelarNFSe = true;
    auto& w = ConfigWebServices();
    w.VersaoDados = w.VersaoAtrib = "2.04";
    w.AtribVerLote = "versao";
    ConfigMsgDados().GerarPrestadorLoteRps = true;
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-04.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Sintese204>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    // The host is read again for each client, so the actions follow the environment in force when
    // the client is made. It is read before the client is built.
    const std::string host = SoapActionDoAmbiente();
    auto t = std::make_unique<TRUDaNFSeXWebserviceSintese204>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesSintese(host);
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Sintese) { return RegistrarProvider<TRUDaNFSeProviderSintese204>(proSintese); }

}  // namespace nfse
