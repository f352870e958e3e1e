// Lexsom: ABRASF 1.00 with each message itself in "xml" of an operation element under the
// default service namespace of a common SOAP toolkit; no client certificate.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Registers a provider that layers its own settings, XML writer and SOAP 1.1 client over the
// ABRASF v1 base classes. The provider's configuration sets signing, namespace and schema; its two
// factory methods then supply the writer and, for each requested method, a client loaded with the
// operation table built here.
constexpr const char* kRaizServicoPadrao = "http://tempuri.org";

class TNFSeW_Lexsom : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    // The base runs first so that the service item format set below is the one that remains.
    TNFSeW_ABRASFv1::Configuracao();
    FormatoItemListaServico = filsComFormatacaoSemZeroEsquerda;
  }
};

std::map<std::string, TOperacaoServico> OperacoesLexsom() {
  static const std::map<std::string, std::string> operacoes = {
      {"Recepcionar", "RecebeLoteRPS"},     {"ConsultarLote", "ConsultarLoteRPS"},
      {"ConsultarSituacao", "ConsultarSituacaoLoteRPS"}, {"ConsultarNFSePorRps", "ConsultarNFSEPorRPS"},
      {"ConsultarNFSe", "ConsultaNFSE"},    {"Cancelar", "CancelamentoNFSE"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : operacoes) {
    auto& o = t[nome];
    // The root constant has no trailing slash, so it is added here and in the namespace below;
    // "Recepcionar" gets an action ending in "/RecebeLoteRPS".
    o.acao = std::string(kRaizServicoPadrao) + "/" + operacao;
    o.elemento = operacao + " xmlns=\"" + kRaizServicoPadrao + "/\"";
    o.entrada = "xml";
    o.entradaComoEsta = true;
    // For "Recepcionar" the list starts with "RecebeLoteRPSResult", followed by the ABRASF v1
    // entry of the same key. A key absent from that table makes at() throw, so new operations must
    // use its names.
    o.respostas = {operacao + "Result", RespostasAbrasfV1().at(nome)};
  }
  return t;
}

class TRUDaNFSeProviderLexsom : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().UseCertificateHTTP = false;
    ConfigGeral().Identificador = "id";
    ConfigAssinar().LoteRps = ConfigAssinar().CancelarNFSe = true;
    SetXmlNameSpace("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
    SetSchema("NFSE.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Lexsom>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesLexsom();
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Lexsom) { return RegistrarProvider<TRUDaNFSeProviderLexsom>(proLexsom); }

}  // namespace nfse
