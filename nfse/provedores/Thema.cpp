// Thema: ABRASF 1.00 with every RPS, lot and cancellation signed (Id attribute "id"), the
// synchronous lot under EnviarLoteRpsEnvio answered with its notes, and up to three RPS
// sent by the service's "limited" operation. The operations are in the service's root
// from the municipality's table (NameSpace), refused before sending without it.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// The messages' namespace: the table's XMLNameSpace, else the one of the published schema.
constexpr const char* kNsThema = "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd";
// Up to this many RPS go to the limited operation.
constexpr std::size_t kMaxRpsLimitado = 3;

// The tax values and the rate always written, the rate as a fraction; the building-work
// group keeps the layout's spelling "ContrucaoCivil".
class TNFSeW_Thema : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    NrOcorrAliquota = NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll =
        NrOcorrValorIss = 1;
    DivAliq100 = true;
  }
};

// Each operation in the service's root with the message escaped in "xml"; the answer,
// escaped, in "return". "RecepcionarLimitado" is the lot of a few RPS.
std::map<std::string, TOperacaoServico> OperacoesThema(const std::string& raiz) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, elemento] : std::map<std::string, std::string>{{"Recepcionar", "recepcionarLoteRps"},
                                                                          {"RecepcionarLimitado", "recepcionarLoteRpsLimitado"},
                                                                          {"ConsultarLote", "consultarLoteRps"},
                                                                          {"ConsultarSituacao", "consultarSituacaoLoteRps"},
                                                                          {"ConsultarNFSePorRps", "consultarNfsePorRps"},
                                                                          {"ConsultarNFSe", "consultarNfse"},
                                                                          {"Cancelar", "cancelarNfse"}}) {
    auto& o = t[nome];
    o.acao = "urn:" + elemento;
    o.elemento = elemento;
    o.entrada = "xml";
    o.respostas = {"return"};
    o.namespaces = {"xmlns=\"" + raiz + "\""};
    o.respostaEscapada = true;
  }
  return t;
}

class TRUDaNFSeXWebserviceThema : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string Recepcionar(const std::string& cab, const std::string& msg) override { return Lote(cab, msg); }
  std::string RecepcionarSincrono(const std::string& cab, const std::string& msg) override { return Lote(cab, msg); }

 private:
  std::string Lote(const std::string& cab, const std::string& msg) {
    const bool limitado = owner_.NotasFiscais().Count() <= kMaxRpsLimitado;
    return ExecutarOperacao(Operacoes.at(limitado ? "RecepcionarLimitado" : "Recepcionar"), cab, msg);
  }
};

class TRUDaNFSeProviderThema : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().Identificador = "id";
    ConfigGeral().ServicosDisponibilizados.EnviarLoteSincrono = true;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = true;
    SetXmlNameSpace(XmlNameSpaceDoAmbiente(kNsThema));
    ConfigMsgDados().LoteRpsSincrono.DocElemento = "EnviarLoteRpsEnvio";
    // The service's schema takes the cancellation's signature beside Pedido, not in it.
    ConfigMsgDados().CancelarNFSe.DocElemento = "CancelarNfseEnvio";
    SetSchema("nfse.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Thema>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceThema>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesThema(NameSpaceDoAmbiente());
    return t;
  }
  // The synchronous lot is answered with its notes.
  void TratarRetornoEmitir(TNFSeEmiteResponse& r) override {
    if (r.ModoEnvio != meLoteSincrono) return TRUDaNFSeProviderABRASFv1::TratarRetornoEmitir(r);
    LerRetornoComNotas(r);
  }
};

}  // namespace

NFSE_PROVEDOR(Thema) { return RegistrarProvider<TRUDaNFSeProviderThema>(proThema); }

}  // namespace nfse
