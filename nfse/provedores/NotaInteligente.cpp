// NotaInteligente: ABRASF 2.00, lots sent to be processed later, five operations; each an
// element of the default namespace the envelope declares from the municipality table's
// NameSpace (refused before sending without it), its SOAP action the operation's name, the
// message escaped in "Body", no header; the whole Body's content is the answer.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TNFSeW_NotaInteligente200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    TagTomador = "TomadorServico";
  }
};

std::map<std::string, TOperacaoServico> OperacoesNotaInteligente(const std::string& ns) {
  static const std::map<std::string, std::string> t = {{"Recepcionar", "RecepcionarLoteRps"},
                                                       {"GerarNFSe", "GerarNfse"},
                                                       {"ConsultarLote", "ConsultarLoteRps"},
                                                       {"Cancelar", "CancelarNfse"},
                                                       {"SubstituirNFSe", "SubstituirNfse"}};
  std::map<std::string, TOperacaoServico> r;
  for (const auto& [nome, operacao] : t) {
    auto& o = r[nome];
    o.acao = o.elemento = operacao;
    o.entrada = "Body";
    o.namespaces = {"xmlns=\"" + ns + "\""};
  }
  return r;
}

class TRUDaNFSeXWebserviceNotaInteligente200 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparQuebras(TirarEspacosEntreTags(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }
};

class TRUDaNFSeProviderNotaInteligente200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.ModoEnvio = meLoteAssincrono;
    g.ConsultaNFSe = false;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteSincrono = s.ConsultarRps = s.ConsultarFaixaNfse = s.ConsultarServicoPrestado =
        s.ConsultarServicoTomado = false;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = true;
    // No published schema takes these messages: the taker as TomadorServico is of 2.04,
    // whose lot names its issuer in a Prestador group this one does not have.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    return std::make_unique<TNFSeW_NotaInteligente200>(*this);
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceNotaInteligente200>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesNotaInteligente(NameSpaceDoAmbiente());
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(NotaInteligente) { return RegistrarProvider<TRUDaNFSeProviderNotaInteligente200>(proNotaInteligente); }

}  // namespace nfse
