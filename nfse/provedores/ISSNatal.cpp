// ISSNatal: ABRASF 1.00 with the header (data version "1") and the message escaped in
// "nfseCabecMsg" and "nfseDadosMsg", an empty SOAP action, and a service root of each
// environment with its own port.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Registers a provider that adapts the shared ABRASF 1 classes by overriding only what differs.
// Its Configuracao fixes signing, versions, namespace and schema; CriarServiceClient then picks
// the root by environment and fills the client's operation table, which decides how each call is
// wrapped and where its answer is found.
constexpr const char* kRaizHomologacao = "https://wsnfsev1homologacao.natal.rn.gov.br:8443";
constexpr const char* kRaizProducao = "https://wsnfsev1.natal.rn.gov.br:8444";

class TNFSeW_ISSNatal : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    // The base runs first, so the two values below stand over whatever it sets.
    TNFSeW_ABRASFv1::Configuracao();
    NrOcorrBaseCalc = 1;
    DivAliq100 = true;
  }
};

// Keeps the base table's operation names as keys and gives each element the wsn prefix and the
// suffix Request. An operation with no entry in RespostasAbrasfV1 makes at() throw.
std::map<std::string, TOperacaoServico> OperacoesISSNatal(const std::string& raiz) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, elemento] : OperacoesAbrasfV1()) {
    auto& o = t[nome];
    o.elemento = "wsn:" + elemento + "Request";
    o.cabecalho = "nfseCabecMsg";
    o.entrada = "nfseDadosMsg";
    o.respostas = {"outputXML", RespostasAbrasfV1().at(nome)};
    o.namespaces = {"xmlns:wsn=\"" + raiz + "\""};
  }
  return t;
}

class TRUDaNFSeXWebserviceISSNatal : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    // Decoding comes after the base's own treatment, since the answer arrives as escaped text.
    return DecodificarEntidades(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

class TRUDaNFSeProviderISSNatal : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = true;
    // Both versions are set before GetCabecalho is called below.
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "1";
    SetXmlNameSpace("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ISSNatal>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    // Only environment code 2 selects the homologation root; any other value selects production.
    const bool homologacao = Owner().Configuracoes().WebServices().AmbienteCodigo() == 2;
    auto t = std::make_unique<TRUDaNFSeXWebserviceISSNatal>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesISSNatal(homologacao ? kRaizHomologacao : kRaizProducao);
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(ISSNatal) { return RegistrarProvider<TRUDaNFSeProviderISSNatal>(proISSNatal); }

}  // namespace nfse
