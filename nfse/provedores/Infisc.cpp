// Infisc on the ABRASF second layout (2.01 and 2.03): each operation an element of its
// own holding the header and the message as markup, without an action; 2.01's messages in
// no namespace, 2.03's in the ABRASF service's; the answer repaired before it is read.
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

class TNFSeW_Infisc201 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    NrOcorrCodigoPaisTomador = 1;
    GerarNSRps = false;
  }
  // "rps" and the number and series as they stand.
  void DefinirIDRps() override { NFSe->InfID.ID = "rps" + NFSe->IdentificacaoRps.Numero + NFSe->IdentificacaoRps.Serie; }
};

class TNFSeW_Infisc203 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    GerarNSRps = true;
  }
};

// The ABRASF operations under Infisc's element names, the header and the message as they
// stand, no action; the answer element found under the root, its escaped parts decoded,
// its line breaks taken out and the element tags the service leaves broken mended.
class TRUDaNFSeXWebserviceInfisc : public TRUDaNFSeXWebserviceSoap11 {
 public:
  TRUDaNFSeXWebserviceInfisc(TRUDaNFSeX& o, TMetodo m, std::string url) : TRUDaNFSeXWebserviceSoap11(o, m, std::move(url)) {
    for (const auto& [nome, operacao] : OperacoesAbrasfV2()) {
      auto& op = Operacoes[nome];
      op.elemento = nome == "ConsultarNFSePorFaixa" ? "ConsultarNfseFaixa" : operacao;
      op.cabecalho = "nfseCabecMsg";
      op.entrada = "nfseDadosMsg";
      op.cabecalhoComoEsta = op.entradaComoEsta = true;
      op.respostas = {RespostasAbrasfV2().at(nome)};
      op.namespaces = {std::string("xmlns=\"") + kRaizAcoesAbrasf + "\""};
    }
  }
  std::string TratarXmlRetornado(const std::string& xml) override {
    std::string t = LimparQuebras(TirarDeclaracaoXml(DecodificarEntidades(ExtrairConteudoBody(xml))));
    TrocarTodas(t, "<Signature>)", "[Signature])");
    for (const char* r : {"ConsultarNfseFaixa", "ConsultarNfseServicoTomado"})
      TrocarTodas(t, std::string("<") + r + "Resposta></" + r + "Response>",
                  std::string("</") + r + "Resposta></" + r + "Response>");
    return t;
  }
};

class TRUDaNFSeProviderInfisc201 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    Assinaturas();
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.01";
    SetXmlNameSpace("");
    ConfigMsgDados().DadosCabecalho = "<cabecalho versao=\"2.01\"><versaoDados>2.01</versaoDados></cabecalho>";
    // No published schema takes the layout in no namespace.
    ConfigSchemas().Validar = false;
  }

 protected:
  void Assinaturas() {
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.ConsultarLote = a.ConsultarNFSeRps = a.ConsultarNFSePorFaixa = a.ConsultarNFSeServicoPrestado =
        a.ConsultarNFSeServicoTomado = a.CancelarNFSe = true;
  }
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Infisc201>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    return std::make_unique<TRUDaNFSeXWebserviceInfisc>(Owner(), metodo, GetWebServiceURL(metodo));
  }
};

class TRUDaNFSeProviderInfisc203 : public TRUDaNFSeProviderInfisc201 {
 public:
  using TRUDaNFSeProviderInfisc201::TRUDaNFSeProviderInfisc201;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    Assinaturas();
    ConfigAssinar().RpsGerarNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    SetXmlNameSpace(kRaizAcoesAbrasf);
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    // No published schema takes the layout in the service's namespace.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Infisc203>(*this); }
};

}  // namespace

NFSE_PROVEDOR(Infisc) {
  return RegistrarProvider<TRUDaNFSeProviderInfisc201>(proInfisc, {ve201}) &&
         RegistrarProvider<TRUDaNFSeProviderInfisc203>(proInfisc, {ve203});
}

}  // namespace nfse
