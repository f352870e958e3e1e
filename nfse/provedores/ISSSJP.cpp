// ISSSJP: ABRASF 1.00 on the municipality's own schemas of version 3 (one schema and
// namespace per message, the RPS under the prefix "tipos"), the version 3 header and the
// message escaped in "arg0" and "arg1" of operations whose names end in "V3".
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// The root of the municipality's schemas; the table's XMLNameSpace, when it gives one, wins.
constexpr const char* kRaizISSSJP = "http://nfe.sjp.pr.gov.br";

class TNFSeW_ISSSJP : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    DivAliq100 = true;
    PrefixoPadrao = "tipos";
  }
};

std::map<std::string, TOperacaoServico> OperacoesISSSJP(const std::string& raiz) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : OperacoesAbrasfV1()) {
    auto& o = t[nome];
    o.acao = operacao + "V3";
    o.elemento = "nfse:nfse_" + operacao + "V3";
    o.cabecalho = "arg0";
    o.entrada = "arg1";
    o.respostas = {"return", RespostasAbrasfV1().at(nome)};
    // The prefix the operation element has is the one declared.
    o.namespaces = {"xmlns:nfse=\"" + raiz + "\""};
  }
  return t;
}

class TRUDaNFSeXWebserviceISSSJP : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    const std::string r = TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml);
    return TirarPrefixosNs(TirarEspacosEntreTags(TirarDeclaracaoXml(DecodificarEntidades(r), true)));
  }
};

class TRUDaNFSeProviderISSSJP : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    auto& a = ConfigAssinar();
    a.LoteRps = a.ConsultarSituacao = a.ConsultarLote = a.ConsultarNFSeRps = a.ConsultarNFSe = true;
    auto& m = ConfigMsgDados();
    m.PrefixoTS = "tipos";
    const std::string r = Raiz();
    m.DadosCabecalho = "<ns2:cabecalho versao=\"3\" xmlns:ns2=\"" + r + "/cabecalho_v03.xsd\"><versaoDados>3</versaoDados>"
                       "</ns2:cabecalho>";
    UmSchemaPorMensagem(r, {"tipos_v03.xsd", "servico_enviar_lote_rps_envio_v03.xsd",
                            "servico_consultar_situacao_lote_rps_envio_v03.xsd", "servico_consultar_lote_rps_envio_v03.xsd",
                            "servico_consultar_nfse_rps_envio_v03.xsd", "servico_consultar_nfse_envio_v03.xsd",
                            "servico_cancelar_nfse_envio_v03.xsd"});
  }

 protected:
  std::string Raiz() { return XmlNameSpaceDoAmbiente(kRaizISSSJP); }
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ISSSJP>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    auto t = std::make_unique<TRUDaNFSeXWebserviceISSSJP>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesISSSJP(Raiz());
    return t;
  }
  // The schema has Pedido without namespace, under the message's default one.
  void GerarMsgDadosCancelaNFSe(TNFSeCancelaNFSeResponse& r, const TNFSeParamsResponse& p) override {
    TRUDaNFSeProviderABRASFv1::GerarMsgDadosCancelaNFSe(r, p);
    TrocarTodas(r.ArquivoEnvio, "<Pedido>", "<Pedido xmlns=\"\">");
  }
};

}  // namespace

NFSE_PROVEDOR(ISSSJP) { return RegistrarProvider<TRUDaNFSeProviderISSSJP>(proISSSJP); }

}  // namespace nfse
