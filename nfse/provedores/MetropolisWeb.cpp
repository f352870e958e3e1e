// MetropolisWeb: ABRASF 1.00 with the layout's namespace and header, both escaped in
// "nfseCabecMsg" and "nfseDadosMsg" of a request element inside each operation, an empty
// SOAP action, the service's root from the table, no client certificate.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TNFSeW_MetropolisWeb : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    // The base runs first because the two assignments after it must have the last word over
    // whatever it sets.
    TNFSeW_ABRASFv1::Configuracao();
    NrOcorrAliquota = 1;
    DivAliq100 = true;
  }
};

std::map<std::string, TOperacaoServico> OperacoesMetropolisWeb(const std::string& raiz) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : OperacoesAbrasfV1()) {
    auto& o = t[nome];
    o.elemento = "end:" + operacao;
    o.agrupador = operacao + "Request";
    o.cabecalho = "nfseCabecMsg";
    o.entrada = "nfseDadosMsg";
    // The names go from the outermost element of the answer inwards. The at() throws if an
    // operation has no entry in the table of answers, so both tables must hold the same keys.
    o.respostas = {operacao + "Response", "outputXML", RespostasAbrasfV1().at(nome)};
    o.namespaces = {"xmlns:end=\"" + raiz + "/\""};
  }
  return t;
}

class TRUDaNFSeXWebserviceMetropolisWeb : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  // Entities are decoded before the XML declaration is removed: inside an escaped answer the
  // declaration reads "&lt;?xml" and could not be recognised as one until then.
  std::string TratarXmlRetornado(const std::string& xml) override {
    return TirarDeclaracaoXml(DecodificarEntidades(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)), true);
  }
};

class TRUDaNFSeProviderMetropolisWeb : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().UseCertificateHTTP = false;
    ConfigGeral().Identificador = "id";
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = true;
    SetXmlNameSpace("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_MetropolisWeb>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceMetropolisWeb>(Owner(), metodo, GetWebServiceURL(metodo));
    // The table is built anew for each client because the namespace depends on the root of the
    // environment in use.
    t->Operacoes = OperacoesMetropolisWeb(NameSpaceDoAmbiente());
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(MetropolisWeb) { return RegistrarProvider<TRUDaNFSeProviderMetropolisWeb>(proMetropolisWeb); }

}  // namespace nfse
