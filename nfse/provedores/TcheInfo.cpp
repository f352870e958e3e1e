// TcheInfo: ABRASF 2.04, one RPS per call without a client certificate;
// "nfse:NfseWebService." operations with the header and the message escaped; the header
// names the municipality (9999999 in homologation) and carries the company's web-service
// user and password; the one-RPS issue, the query by RPS and the cancellation.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

constexpr const char* kNamespace = "http://www.abrasf.org.br/nfse.xsd";

class TNFSeW_TcheInfo204 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoAliq = fiscal::tcDe2;
    NrOcorrInformacoesComplemetares = 0;
    NrOcorrCodigoPaisServico = NrOcorrCodigoPaisTomador = -1;
    TagTomador = "TomadorServico";
  }
};

std::map<std::string, TOperacaoServico> OperacoesTcheInfo() {
  struct Op { const char *nome, *operacao, *resposta; };
  static const Op ops[] = {{"GerarNFSe", "GERARNFSE", "GerarNfseResposta"},
                           {"ConsultarNFSePorRps", "CONSULTARNFSERPS", "ConsultarNfseRpsResposta"},
                           {"Cancelar", "CANCELARNFSE", "CancelarNfseResposta"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    o.acao = std::string(kNamespace) + "action/ANFSEWEBSERVICE." + op.operacao;
    o.elemento = std::string("nfse:NfseWebService.") + op.operacao;
    o.cabecalho = "nfse:Nfsecabecmsg";
    o.entrada = "nfse:Nfsedadosmsg";
    o.respostas = {"Outputxml", op.resposta};
    o.namespaces = {"xmlns:nfse=\"" + std::string(kNamespace) + "\""};
  }
  return t;
}

class TRUDaNFSeXWebserviceTcheInfo204 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return LimparQuebras(MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml)));
  }
};

class TRUDaNFSeProviderTcheInfo204 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    g.ModoEnvio = meUnitario;
    g.ConsultaNFSe = false;
    g.Autenticacao.RequerLogin = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.EnviarLoteSincrono = s.ConsultarLote = s.ConsultarFaixaNfse =
        s.ConsultarServicoPrestado = s.ConsultarServicoTomado = s.SubstituirNfse = false;
    auto& a = ConfigAssinar();
    // The RPS and the cancellation are signed by their Ids: without them a signature could
    // refer only to the whole document, which for the RPS is the message around it.
    a.CancelarNFSe = a.RpsGerarNFSe = true;
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.04";
    ConfigMsgDados().GerarPrestadorLoteRps = true;
    SetSchema("nfse_v2-04.xsd");
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_TcheInfo204>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    // The header names the environment, user and password of this call: a company that
    // changes them while the program runs sends the new ones at once.
    ConfigMsgDados().DadosCabecalho = Cabecalho();
    auto t = std::make_unique<TRUDaNFSeXWebserviceTcheInfo204>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesTcheInfo();
    return t;
  }

 private:
  // The user and password are XML text there, escaped once (and the header escaped once
  // more as the call's parameter).
  std::string Cabecalho() {
    auto& c = Owner().Configuracoes();
    const auto& e = c.Geral().Emitente;
    const std::string municipio =
        c.WebServices().AmbienteCodigo() == 1 ? std::to_string(c.Geral().CodigoMunicipio()) : "9999999";
    return "<cabecalho versao=\"1.00\" xmlns=\"" + std::string(kNamespace) + "\"><versaoDados>2.04</versaoDados><CodigoIBGE>" +
           municipio + "</CodigoIBGE><CpfCnpj>" + EscaparTags(e.WSUser) + "</CpfCnpj><Token>" + EscaparTags(e.WSSenha) +
           "</Token></cabecalho>";
  }
};

}  // namespace

NFSE_PROVEDOR(TcheInfo) { return RegistrarProvider<TRUDaNFSeProviderTcheInfo204>(proTcheInfo); }

}  // namespace nfse
