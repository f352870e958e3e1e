// WebISS: the first ABRASF layout with the header and the message escaped in "cabec" and
// "msg" of operations in the service's root (the municipality's table's NameSpace, refused
// before sending without it) and one schema per message, and ABRASF 2.02 on the ABRASF
// operations and actions.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// ---- first layout -------------------------------------------------------------------------

class TNFSeW_WebISS : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    DivAliq100 = true;
    FormatoItemListaServico = filsSemFormatacao;
    NrOcorrAliquota = 1;
  }
};

// Each operation in the service's root with the header and the message escaped; the
// answer, escaped, in the operation's Result.
std::map<std::string, TOperacaoServico> OperacoesWebISS(const std::string& raiz) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : std::map<std::string, std::string>{{"Recepcionar", "RecepcionarLoteRps"},
                                                                          {"ConsultarSituacao", "ConsultarSituacaoLoteRps"},
                                                                          {"ConsultarLote", "ConsultarLoteRps"},
                                                                          {"ConsultarNFSePorRps", "ConsultarNfsePorRps"},
                                                                          {"ConsultarNFSe", "ConsultarNfse"},
                                                                          {"Cancelar", "CancelarNfse"}}) {
    auto& o = t[nome];
    o.acao = raiz + "/INfseServices/" + operacao;
    o.elemento = operacao;
    o.cabecalho = "cabec";
    o.entrada = "msg";
    o.respostas = {operacao + "Result"};
    o.namespaces = {"xmlns=\"" + raiz + "/\""};
    o.respostaEscapada = true;
  }
  return t;
}

class TRUDaNFSeProviderWebISS : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigAssinar().LoteRps = true;
    SetXmlNameSpace("http://www.abrasf.org.br/nfse");
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SchemasPorMensagem();
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_WebISS>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesWebISS(NameSpaceDoAmbiente());
    return t;
  }
};

// ---- 2.02 ---------------------------------------------------------------------------------

// The rate written for a company of the Simples Nacional.
class TNFSeW_WebISS202 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  // Called by GerarXml with the note in hand: the rate of a company of the Simples
  // Nacional is written even when zero.
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoItemListaServico = filsSemFormatacao;
    if (NFSe->OptanteSimplesNacional == snSim) NrOcorrAliquota = 1;
  }
};

class TRUDaNFSeProviderWebISS202 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = a.SubstituirNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.02";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2_02.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_WebISS202>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesAbrasfV2Request();
    return t;
  }
};

}  // namespace

NFSE_PROVEDOR(WebISS) {
  return RegistrarProvider<TRUDaNFSeProviderWebISS>(proWebISS, {ve100}) &&
         RegistrarProvider<TRUDaNFSeProviderWebISS202>(proWebISS, {ve202});
}

}  // namespace nfse
