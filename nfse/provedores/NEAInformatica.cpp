// NEAInformatica: ABRASF 2.00; each operation a "nfse:" element holding the message, as it
// stands, in a CDATA section of an inner "...Envio" element; no SOAP action and no header;
// the answer under "outputXML" and the operation's Response.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// Every tax value written even when zero.
class TNFSeW_NEAInformatica200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrValorPis = NrOcorrValorCofins = NrOcorrValorInss = NrOcorrValorIr = NrOcorrValorCsll = NrOcorrValorIss = 1;
  }
};

std::map<std::string, TOperacaoServico> OperacoesNEA() {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : OperacoesAbrasfV2()) {
    auto& o = t[nome];
    o.elemento = "nfse:" + operacao;
    o.entrada = (operacao == "RecepcionarLoteRps"           ? std::string("EnviarLoteRps")
                 : operacao == "RecepcionarLoteRpsSincrono" ? std::string("EnviarLoteRpsSincrono")
                                                            : operacao) +
                "Envio";
    o.cdata = true;
    o.respostas = {"outputXML", operacao + "Response"};
    o.namespaces = {"xmlns:nfse=\"" + std::string(kRaizAcoesAbrasf) + "\""};
  }
  return t;
}

class TRUDaNFSeProviderNEAInformatica200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().QuebradeLinha = "|";
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = true;
    // No ABRASF 2.00 schema is published; the 2.01 one holds the same messages.
    SetSchema("nfse_v2-01.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override {
    return std::make_unique<TNFSeW_NEAInformatica200>(*this);
  }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesNEA();
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(NEAInformatica) { return RegistrarProvider<TRUDaNFSeProviderNEAInformatica200>(proNEAInformatica); }

}  // namespace nfse
