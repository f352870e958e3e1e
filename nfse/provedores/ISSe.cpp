// ISSe: ABRASF 2.01; each operation a "ws:" element whose namespace and SOAP action come
// from the municipality table's SoapAction (refused before sending without it), the
// message escaped in "xml", no header; the answer escaped under "return".
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Every tax value and the rate written even when zero; the service item in digits only.
class TNFSeW_ISSe201 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll = NrOcorrValorIss =
        NrOcorrAliquota = 1;
    FormatoItemListaServico = filsSemFormatacao;
  }
};

// The operations in the service's `raiz`: its action `raiz` + "#" + the operation. The
// lot sent to be processed later is answered under the synchronous lot's answer element.
std::map<std::string, TOperacaoServico> OperacoesISSe(const std::string& raiz) {
  static const std::map<std::string, std::pair<std::string, std::string>> t = {
      {"Recepcionar", {"EnviarLoteRps", "EnviarLoteRpsSincronoResposta"}},
      {"RecepcionarSincrono", {"EnviarLoteRpsSincrono", "EnviarLoteRpsSincronoResposta"}},
      {"GerarNFSe", {"GerarNfse", "GerarNfseResposta"}},
      {"ConsultarLote", {"ConsultarLoteRps", "ConsultarLoteRpsResposta"}},
      {"ConsultarNFSePorFaixa", {"ConsultarNfseFaixa", "ConsultarNfseFaixaResposta"}},
      {"ConsultarNFSePorRps", {"ConsultarNfseRps", "ConsultarNfseRpsResposta"}},
      {"ConsultarNFSeServicoPrestado", {"ConsultarNfseServicoPrestado", "ConsultarNfseServicoPrestadoResposta"}},
      {"ConsultarNFSeServicoTomado", {"ConsultarNfseServicoTomado", "ConsultarNfseServicoTomadoResposta"}},
      {"Cancelar", {"CancelarNfse", "CancelarNfseResposta"}},
      {"SubstituirNFSe", {"SubstituirNfse", "SubstituirNfseResposta"}}};
  std::map<std::string, TOperacaoServico> r;
  for (const auto& [nome, op] : t) {
    auto& o = r[nome];
    o.acao = raiz + "#" + op.first;
    o.elemento = "ws:" + op.first;
    o.entrada = "xml";
    o.respostas = {"return", op.second};
    o.namespaces = {"xmlns:ws=\"" + raiz + "\""};
  }
  return r;
}

class TRUDaNFSeXWebserviceISSe201 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparQuebras(
        TirarEspacosEntreTags(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml))));
  }
};

class TRUDaNFSeProviderISSe201 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().QuebradeLinha = "\\s\\n";
    ConfigGeral().ConsultaPorFaixaPreencherNumNfseFinal = true;
    auto& a = ConfigAssinar();
    a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.01";
    SetSchema("nfse_v2-01.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ISSe201>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceISSe201>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesISSe(SoapActionDoAmbiente());
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(ISSe) { return RegistrarProvider<TRUDaNFSeProviderISSe201>(proISSe); }

}  // namespace nfse
