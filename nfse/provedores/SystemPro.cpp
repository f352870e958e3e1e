// SystemPro: ABRASF 2.01 on "ns2:" operations of the service's namespace (the municipality
// table's NameSpace, refused before sending without it) and without SOAP action: the
// synchronous lot, the one-RPS issue and the substitution with the header and the message
// in CDATA, the range query and the cancellation escaped; the answer escaped under
// "return". Its RPS has no inner Rps group; the federal taxes, the ISS and the rate are
// always written. A tourism tax and its days are not written: the service's published
// schema has neither.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TNFSeW_SystemPro201 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll = NrOcorrValorIss =
        NrOcorrAliquota = 1;
    GerarTagRps = false;
  }
};

std::map<std::string, TOperacaoServico> OperacoesSystemPro(const std::string& ns) {
  struct Op { const char *nome, *elemento, *resposta; bool cdata; };
  static const Op ops[] = {{"RecepcionarSincrono", "EnviarLoteRpsSincrono", "EnviarLoteRpsSincronoResposta", true},
                           {"GerarNFSe", "GerarNfse", "GerarNfseResposta", true},
                           {"SubstituirNFSe", "SubstituirNfse", "SubstituirNfseResposta", true},
                           {"ConsultarNFSePorFaixa", "ConsultarNfseFaixa", "ConsultarNfseFaixaResposta", false},
                           {"Cancelar", "CancelarNfse", "CancelarNfseResposta", false}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    o.elemento = std::string("ns2:") + op.elemento;
    o.cabecalho = "nfseCabecMsg";
    o.entrada = "nfseDadosMsg";
    o.cdata = op.cdata;
    o.respostas = {"return", op.resposta};
    o.namespaces = {"xmlns:ns2=\"" + ns + "\""};
  }
  return t;
}

// The escaped answer taken in as markup, then its line breaks taken out: in that order an
// escaped "<" inside a text survives the clean-up.
class TRUDaNFSeXWebserviceSystemPro201 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparQuebras(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }
};

class TRUDaNFSeProviderSystemPro201 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.ConsultaPorFaixaPreencherNumNfseFinal = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.ConsultarLote = s.ConsultarRps = s.ConsultarServicoPrestado = s.ConsultarServicoTomado =
        false;
    auto& a = ConfigAssinar();
    a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.01";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2_01.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_SystemPro201>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    const std::string ns = NameSpaceDoAmbiente();
    auto t = std::make_unique<TRUDaNFSeXWebserviceSystemPro201>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesSystemPro(ns);
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(SystemPro) { return RegistrarProvider<TRUDaNFSeProviderSystemPro201>(proSystemPro); }

}  // namespace nfse
