// Tiplan: ABRASF 1.00 with each message escaped in "inputXML" of an operation element
// "...Request" under Tiplan's own root, and 2.03 on the ABRASF actions with the header and
// the message escaped, up to three RPS issued at once and each RPS's declaration in the
// ABRASF namespace; both answer in "outputXML".
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// The scheme and host of Tiplan's service namespace and actions.
constexpr const char* kRaizTiplan = "http://www.nfe.com.br";

class TNFSeW_Tiplan : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    FormatoItemListaServico = filsSemFormatacao;
  }
};

// 2.03: the answer's line breaks cleaned before it is taken in as markup.
class TRUDaNFSeXWebserviceTiplan203 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return DecodificarEntidades(LimparQuebras(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }
};

class TRUDaNFSeProviderTiplan : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigAssinar().LoteRps = true;
    SetXmlNameSpace("http://www.abrasf.org.br/nfse.xsd");
    ConfigWebServices().AtribVerLote = "versao";
    ConfigWebServices().VersaoDados = "1.00";
    SetSchema("nfse.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Tiplan>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceInputXml>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesInputXml(kRaizTiplan);
    return t;
  }
};

// 2.03: each RPS's declaration carries the ABRASF namespace itself.
class TNFSeW_Tiplan203 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;

 protected:
  std::string ObterNameSpaceDeclaracao() override { return "http://www.abrasf.org.br/nfse.xsd"; }
};

// The 2.03 operations: the ABRASF ones, each answered under its reply root.
std::map<std::string, TOperacaoServico> OperacoesTiplan203() {
  static const std::map<std::string, std::string> respostas = {
      {"Recepcionar", "EnviarLoteRpsResposta"},
      {"RecepcionarSincrono", "EnviarLoteRpsSincronoResposta"},
      {"GerarNFSe", "GerarNfseResposta"},
      {"ConsultarLote", "ConsultarLoteRpsResposta"},
      {"ConsultarNFSePorFaixa", "ConsultarNfseFaixaResposta"},
      {"ConsultarNFSePorRps", "ConsultarNfseRpsResposta"},
      {"ConsultarNFSeServicoPrestado", "ConsultarNfseServicoPrestadoResposta"},
      {"ConsultarNFSeServicoTomado", "ConsultarNfseServicoTomadoResposta"},
      {"Cancelar", "CancelarNfseResposta"},
      {"SubstituirNFSe", "SubstituirNfseResposta"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : OperacoesAbrasfV2()) {
    auto& o = t[nome];
    o.acao = std::string(kRaizAcoesAbrasf) + "/" + operacao;
    o.elemento = "nfse:" + operacao + "Request";
    o.cabecalho = "nfseCabecMsg";
    o.entrada = "nfseDadosMsg";
    o.respostas = {"outputXML", respostas.at(nome)};
    // Unlike the other services of this layout, the prefix's root ends in "/".
    o.namespaces = {"xmlns:nfse=\"" + std::string(kRaizAcoesAbrasf) + "/\""};
  }
  return t;
}

class TRUDaNFSeProviderTiplan203 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    ConfigGeral().NumMaxRpsGerar = 3;
    ConfigGeral().QuebradeLinha = "\\s\\n";
    auto& a = ConfigAssinar();
    a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.03";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-03.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Tiplan203>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceTiplan203>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesTiplan203();
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(Tiplan) {
  return RegistrarProvider<TRUDaNFSeProviderTiplan>(proTiplan, {ve100}) &&
         RegistrarProvider<TRUDaNFSeProviderTiplan203>(proTiplan, {ve203});
}

}  // namespace nfse
