// SafeWeb: ABRASF 2.00 on a generic SOAP service whose every operation takes its own header
// (CabecalhoEnvio: the environment, the web-service user and the municipality) and the
// message, both escaped; lots are answered later; no one-RPS issue, synchronous lot nor
// services queries.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

constexpr const char* kNamespaceServico = "http://tempuri.org/";

// The dates with their times, the rate always written; the inner Rps's Id is "rps"
// followed by the RPS's digits and series. The declaration carries an Id of its own, "dec"
// and the same digits: the signature of each RPS refers to it, and without one it could
// refer only to the whole document, which inside a lot is the lot.
class TNFSeW_SafeWeb200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoEmissao = FormatoCompetencia = fiscal::tcDatHor;
    FormatoAliq = fiscal::tcDe2;
    NrOcorrAliquota = 1;
    GerarIDRps = true;
  }

 protected:
  void DefinirIDRps() override {
    NFSe->InfID.ID = "rps" + Digitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie;
  }
  void DefinirIDDeclaracao() override {
    NFSe->InfID.ID = "dec" + Digitos(NFSe->IdentificacaoRps.Numero) + NFSe->IdentificacaoRps.Serie;
  }
};

// Each operation's element (in the service's namespace) with the header in "cabecalho" and
// the message in its own child, the answer below the operation's "Result".
std::map<std::string, TOperacaoServico> OperacoesSafeWeb() {
  struct Op { const char *nome, *operacao, *dados, *resposta; };
  static const Op ops[] = {
      {"Recepcionar", "RecepcionarLoteRps", "enviarLoteRpsEnvio", "EnviarLoteRpsResposta"},
      {"ConsultarLote", "ConsultarLoteRps", "consultarLoteRpsEnvio", "ConsultarLoteRpsResposta"},
      {"ConsultarNFSePorFaixa", "ConsultarNfseFaixa", "consultarNfseFaixaEnvio", "ConsultarNfseFaixaResposta"},
      {"ConsultarNFSePorRps", "ConsultarNfsePorRps", "consultarNfseRpsEnvio", "ConsultarNfseRpsResposta"},
      {"Cancelar", "CancelarNfse", "cancelarNfseEnvio", "CancelarNfseResposta"},
      {"SubstituirNFSe", "SubstituirNfse", "substituirNfseEnvio", "SubstituirNfseResposta"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    o.acao = std::string(kNamespaceServico) + op.operacao;
    o.elemento = std::string(op.operacao) + " xmlns=\"" + kNamespaceServico + "\"";
    o.cabecalho = "cabecalho";
    o.entrada = op.dados;
    o.respostas = {std::string(op.operacao) + "Result", op.resposta};
  }
  return t;
}

class TRUDaNFSeXWebserviceSafeWeb200 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    return MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
  }
};

class TRUDaNFSeProviderSafeWeb200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.ModoEnvio = meLoteAssincrono;
    g.Autenticacao.RequerLogin = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteSincrono = s.EnviarUnitario = s.ConsultarServicoPrestado = s.ConsultarServicoTomado = false;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = true;
    // No schema of the service is published, and its RPS dates carry their times, which
    // the ABRASF schemas refuse: the messages go as written.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_SafeWeb200>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    // The header names the environment, user and municipality of this call: a company that
    // changes them while the program runs sends the new ones at once.
    ConfigMsgDados().DadosCabecalho = Cabecalho();
    auto t = std::make_unique<TRUDaNFSeXWebserviceSafeWeb200>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesSafeWeb();
    return t;
  }

 private:
  std::string Cabecalho() {
    auto& c = Owner().Configuracoes();
    return "<CabecalhoEnvio versao=\"2\" xmlns=\"" + ConfigMsgDados().XmlRps.xmlns + "\"><versaoDados>2</versaoDados><TpAmb>" +
           std::to_string(c.WebServices().AmbienteCodigo()) + "</TpAmb><Cnpj>" + EscaparTags(c.Geral().Emitente.WSUser) +
           "</Cnpj><CodigoIbge>" + std::to_string(c.Geral().CodigoMunicipio()) + "</CodigoIbge></CabecalhoEnvio>";
  }
};

}  // namespace

NFSE_PROVEDOR(SafeWeb) { return RegistrarProvider<TRUDaNFSeProviderSafeWeb200>(proSafeWeb); }

}  // namespace nfse
