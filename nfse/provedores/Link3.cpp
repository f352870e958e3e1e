// Link3: ABRASF 2.00 on RPC operations named from a lower-case letter, each holding the
// message escaped right inside it, the operation's name as the SOAP action, no header; the
// answer under "return" and "outputXML".
#include <cctype>
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

constexpr const char* kRaizLink3 = "http://nfse.link3.com.br";

class TNFSeW_Link3200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrValorIss = NrOcorrAliquota = 1;
  }
};

std::map<std::string, TOperacaoServico> OperacoesLink3() {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : OperacoesAbrasfV2()) {
    std::string rpc = operacao;
    rpc[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(rpc[0])));
    auto& o = t[nome];
    o.acao = rpc;
    o.elemento = "tns:" + rpc;
    o.mensagemEscapada = true;
    o.respostas = {"return", "outputXML", RespostasAbrasfV2().at(nome)};
    o.namespaces = {"xmlns:tns=\"" + std::string(kRaizLink3) + "/\""};
  }
  t["ConsultarNFSePorFaixa"].respostas.back() = "ConsultarNfsePorFaixaResposta";
  return t;
}

class TRUDaNFSeProviderLink3200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = true;
    // No ABRASF 2.00 schema is published; the 2.01 one holds the same messages.
    SetSchema("nfse_v2-01.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Link3200>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesLink3();
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Link3) { return RegistrarProvider<TRUDaNFSeProviderLink3200>(proLink3); }

}  // namespace nfse
