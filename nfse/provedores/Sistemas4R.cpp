// Sistemas4R: ABRASF 2.00 on "Execute" operations named per environment (an "h" before
// the homologation ones), each taking the message alone escaped in "Entrada": the
// synchronous lot, the lot query, the query by RPS and the cancellation. Each RPS signed by
// the Id of its inner Rps, the lot and the cancellation too.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

class TNFSeW_Sistemas4R200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoEmissao = FormatoCompetencia = fiscal::tcDatHor;
    GerarIDDeclaracao = false;
    GerarIDRps = true;
  }
};

// The operations of the environment in use: production's, or homologation's with "h"
// before the element and "AH" for "A" in the action. The lot query lives in another
// namespace, its action without "/".
std::map<std::string, TOperacaoServico> OperacoesSistemas4R(bool producao) {
  struct Op { const char *nome, *elemento, *ns, *acao, *resposta; };
  static const Op ops[] = {
      {"RecepcionarSincrono", "RecepcionarLoteRpsSincrono", "Abrasf2", "Abrasf2action/A", "EnviarLoteRpsSincronoResposta"},
      {"ConsultarLote", "ConsultarLoteRps", "AbrasfNFSe", "AbrasfNFSeactionA", "ConsultarLoteRpsResposta"},
      {"ConsultarNFSePorRps", "ConsultarNfsePorRps", "Abrasf2", "Abrasf2action/A", "ConsultarNfseRpsResposta"},
      {"Cancelar", "CancelarNfse", "Abrasf2", "Abrasf2action/A", "CancelarNfseResposta"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    const std::string elemento = std::string(producao ? "" : "h") + op.elemento;
    o.elemento = elemento + ".Execute xmlns=\"" + op.ns + "\"";
    o.acao = op.acao + std::string(producao ? "" : "H") + rtl::UpperCase(op.elemento) + ".Execute";
    o.entrada = "Entrada";
    o.respostas = {"Resposta", op.resposta};
  }
  return t;
}

// The escaped answer taken in as markup, then its line breaks and the blanks between its
// tags taken out: in that order an escaped "<" inside a text survives the clean-up.
class TRUDaNFSeXWebserviceSistemas4R200 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return TirarEspacosEntreTags(LimparQuebras(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml))));
  }
};

class TRUDaNFSeProviderSistemas4R200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.QuebradeLinha = "&lt;br&gt;";
    g.ConsultaNFSe = false;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.EnviarUnitario = s.ConsultarFaixaNfse = s.ConsultarServicoPrestado =
        s.ConsultarServicoTomado = s.SubstituirNfse = false;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = true;
    ConfigMsgDados().XmlRps.DocElemento = ConfigMsgDados().XmlRps.InfElemento = "Rps";
    // No schema of the service is published, and its RPS dates carry their times, which
    // the ABRASF schemas refuse: the messages go as written.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    return std::make_unique<TNFSeW_Sistemas4R200>(*this);
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSistemas4R200>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesSistemas4R(Owner().Configuracoes().WebServices().AmbienteCodigo() == 1);
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Sistemas4R) { return RegistrarProvider<TRUDaNFSeProviderSistemas4R200>(proSistemas4R); }

}  // namespace nfse
