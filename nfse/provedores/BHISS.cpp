// BHISS: ABRASF 1.00 with the header and the message in CDATA sections, the service's root
// from the municipality's table, and the issue of up to three RPS at once (GerarNfseEnvio).
#include <map>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv1.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

// ABRASF 1.00 writer with this service's differences set as options; the writing itself is
// inherited.
class TNFSeW_BHISS : public TNFSeW_ABRASFv1 {
 public:
  using TNFSeW_ABRASFv1::TNFSeW_ABRASFv1;
  void Configuracao() override {
    TNFSeW_ABRASFv1::Configuracao();
    NrOcorrCodigoPaisTomador = -1;
    FormatoItemListaServico = filsComFormatacaoSemZeroEsquerda;
    DivAliq100 = true;
  }
};

// Each operation "ws:...Request" with the header and the message in CDATA; the answer,
// escaped, in outputXML.
std::map<std::string, TOperacaoServico> OperacoesBHISS(const std::string& raiz) {
  // Each row links the name under which the operation is stored to its request element and its
  // SOAP action. The three do not always follow from one another: "ConsultarNFSe" sends
  // "ConsultarNfsePorFaixaRequest" under the action "ConsultarNfse".
  struct Op { const char *nome, *elemento, *acao; };
  static const Op ops[] = {{"Recepcionar", "RecepcionarLoteRpsRequest", "RecepcionarLoteRps"},
                           {"GerarNFSe", "GerarNfseRequest", "GerarNfse"},
                           {"ConsultarLote", "ConsultarLoteRpsRequest", "ConsultarLoteRps"},
                           {"ConsultarSituacao", "ConsultarSituacaoLoteRpsRequest", "ConsultarSituacaoLoteRps"},
                           {"ConsultarNFSePorRps", "ConsultarNfsePorRpsRequest", "ConsultarNfsePorRps"},
                           {"ConsultarNFSe", "ConsultarNfsePorFaixaRequest", "ConsultarNfse"},
                           {"Cancelar", "CancelarNfseRequest", "CancelarNfse"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    o.acao = raiz + "/" + op.acao;
    o.elemento = std::string("ws:") + op.elemento;
    o.cabecalho = "nfseCabecMsg";
    o.entrada = "nfseDadosMsg";
    o.cdata = true;
    o.respostas = {"outputXML"};
    // The same root serves the "ws" namespace and the action above, so both change together with
    // the municipality's table.
    o.namespaces = {"xmlns:ws=\"" + raiz + "\""};
    o.respostaEscapada = true;
  }
  return t;
}

// Provider built on the ABRASF 1.00 base; it replaces the settings, the SOAP operations and the
// NFS-e query, and inherits the rest.
class TRUDaNFSeProviderBHISS : public TRUDaNFSeProviderABRASFv1 {
 public:
  using TRUDaNFSeProviderABRASFv1::TRUDaNFSeProviderABRASFv1;
  // The base settings come first, so that the ones below prevail over them.
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv1::Configuracao();
    ConfigGeral().NumMaxRpsGerar = 3;
    ConfigGeral().ServicosDisponibilizados.EnviarUnitario = true;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.LoteGerarNFSe = true;
    SetXmlNameSpace(std::string(kRaizNsAbrasfV1) + "/nfse.xsd");
    auto& m = ConfigMsgDados();
    m.ConsultarNFSe.DocElemento = "ConsultarNfseFaixaEnvio";
    // The immediate issue also wraps its RPS in a "LoteRps", even for a single one, which is why
    // both the RPS and the batch are flagged for signing in that message.
    m.GerarNFSe.InfElemento = "LoteRps";
    m.GerarNFSe.DocElemento = "GerarNfseEnvio";
    m.DadosCabecalho = GetCabecalho();
    ConfigWebServices().AtribVerLote = "versao";
    ConfigWebServices().VersaoDados = "1.00";
    SetSchema("nfse.xsd");
  }

 protected:
  static constexpr const char* kRaizNsAbrasfV1 = "http://www.abrasf.org.br";
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_BHISS>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    // The root is asked for whenever a client is created, and the operations table is rebuilt with
    // it.
    const std::string raiz = NameSpaceDoAmbiente();
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesBHISS(raiz);
    return t;
  }
  // The NFS-e query is the range query of the given numbers (by number, the number as
  // both ends); the service takes no other.
  void PrepararConsultaNFSe(TNFSeConsultaNFSeResponse& r) override {
    const auto& i = r.InfConsultaNFSe;
    // Range and taken-service queries are turned down before any message is built.
    if (i.tpConsulta == tcPorFaixa || i.tpConsulta == tcServicoTomado) return NaoDisponivel(r);
    r.Metodo = tmConsultarNFSe;
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    const std::string& ns = ConfigMsgDados().ConsultarNFSe.xmlns;
    const std::string P = ConfigMsgDados().Prefixo.empty() ? "" : ConfigMsgDados().Prefixo + ":";
    // The declaration follows the configured prefix: with prefix "p" and namespace "N" the root
    // becomes "p:ConsultarNfseFaixaEnvio" with xmlns:p="N"; without a prefix it gets xmlns="N";
    // with no namespace, nothing is declared.
    const std::string declaracao =
        ns.empty() ? "" : (P.empty() ? " xmlns=\"" : " xmlns:" + ConfigMsgDados().Prefixo + "=\"") + ns + "\"";
    // Only the root element takes the prefix; the inner ones are written without it. The closing
    // tag must repeat the same prefix as the opening one.
    r.ArquivoEnvio = "<" + P + "ConsultarNfseFaixaEnvio" + declaracao + "><Prestador><Cnpj>" + Digitos(e.CNPJ) +
                     "</Cnpj><InscricaoMunicipal>" + Digitos(e.InscMun) + "</InscricaoMunicipal></Prestador><Faixa>"
                     "<NumeroNfseInicial>" + Digitos(i.NumeroIniNFSe) + "</NumeroNfseInicial><NumeroNfseFinal>" +
                     Digitos(i.NumeroFinNFSe) + "</NumeroNfseFinal></Faixa><Pagina>" + std::to_string(i.Pagina) +
                     "</Pagina></" + P + "ConsultarNfseFaixaEnvio>";
  }
  void TratarRetornoConsultaNFSe(TNFSeConsultaNFSeResponse& r) override {
    // The service's messages are read before the notes, and either step can end the treatment
    // early, leaving Sucesso untouched. Success is set only after both pass and no error has been
    // recorded.
    if (!LerMensagens(r, r.ArquivoRetorno)) return;
    if (!LerNotas(r, r.ArquivoRetorno)) return;
    r.Sucesso = r.Erros.Count() == 0;
  }
};

}  // namespace

// Ties the proBHISS identifier to this provider class.
NFSE_PROVEDOR(BHISS) { return RegistrarProvider<TRUDaNFSeProviderBHISS>(proBHISS); }

}  // namespace nfse
