// A municipal provider on the ABRASF v1 layout, written as every municipal provider file
// is: its settings as data, its SOAP 1.1 operations as data, the one message and the one
// answer step its service has otherwise, and its registration.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "nfse/tests/ProvidersTeste.h"

namespace nfse {
namespace {

// The service's operations as data: each an element named after it, the message escaped in
// inputXML, the answer escaped in outputXML.
std::map<std::string, TOperacaoServico> OperacoesTesteV1() {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : std::map<std::string, std::string>{{"Recepcionar", "RecepcionarLoteRps"},
                                                                         {"ConsultarSituacao", "ConsultarSituacaoLoteRps"},
                                                                         {"ConsultarLote", "ConsultarLoteRps"},
                                                                         {"ConsultarNFSePorRps", "ConsultarNfsePorRps"},
                                                                         {"Cancelar", "CancelarNfse"}}) {
    auto& o = t[nome];
    o.acao = "http://ws.teste.gov/" + operacao;
    o.elemento = "ws:" + operacao;
    o.entrada = "inputXML";
    o.respostas = {operacao + "Response", "outputXML"};
    o.namespaces = {"xmlns:ws=\"http://ws.teste.gov\""};
    o.respostaEscapada = true;
  }
  return t;
}

class TRUDaNFSeProviderTesteV1 : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    SetXmlNameSpace("http:/www.abrasf.org.br/nfse.xsd");
    ConfigAssinar().Rps = true;
    ConfigAssinar().LoteRps = true;
    SetSchema("nfse.xsd");
    // The 1.00 schema requires the lot's version.
    ConfigWebServices().AtribVerLote = "versao";
    ConfigWebServices().VersaoDados = "1.00";
  }

 protected:
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesTesteV1();
    return t;
  }
  // The service reads the lot number as a number: the lot goes out with its digits, no
  // leading zeros ("0009" as "9"); the rest of the message is the layout's.
  void GerarMsgDadosEmitir(TNFSeEmiteResponse& r, const TNFSeParamsResponse& p) override {
    const std::string numero = r.NumeroLote;
    const auto digitos = numero.find_first_not_of('0');
    r.NumeroLote = digitos == std::string::npos ? "0" : numero.substr(digitos);
    TRUDaNFSeProviderABRASFv1::GerarMsgDadosEmitir(r, p);
    r.NumeroLote = numero;
  }
  // The lot's answer lists the RPS still being processed as NfseEmProcessamento beside the
  // issued notes: each becomes a summary of its RPS, situation "EmProcessamento".
  bool ProcessarNFSeRetornada(const _xmlNode* item, TNFSeWebserviceResponse& r) override {
    const auto* pendente = xml::Filho(item, "NfseEmProcessamento");
    if (!pendente) return TRUDaNFSeProviderABRASFv1::ProcessarNFSeRetornada(item, r);
    auto& resumo = r.Resumos.New();
    resumo.NumeroRps = xml::Texto(pendente, "NumeroRps");
    resumo.Situacao = "EmProcessamento";
    return true;
  }
};

const bool registrado = RegistrarProvider<TRUDaNFSeProviderTesteV1>(kProvedorTesteV1, {ve100});

}  // namespace
}  // namespace nfse
