// ABase: ABRASF 2.01 with the service's own root for its operations and actions (the
// table's NameSpace), the asynchronous lot, the lot and RPS queries and the
// cancellation, everything signed.
#include <map>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXWebservice.h"

namespace nfse {
namespace {

constexpr const char* kRaizNsAbrasf = "http://www.abrasf.org.br";


// Each operation "nfs:" + its name with the header and the message escaped in its
// prefixed children; the answer, escaped, in "...Result".
std::map<std::string, TOperacaoServico> OperacoesABase(const std::string& raiz) {
  std::map<std::string, TOperacaoServico> t;
  for (const auto& [nome, operacao] : std::map<std::string, std::string>{{"Recepcionar", "RecepcionarLoteRps"},
                                                                         {"ConsultarLote", "ConsultaLoteRps"},
                                                                         {"ConsultarNFSePorRps", "ConsultaNfseRps"},
                                                                         {"Cancelar", "CancelaNfse"}}) {
    auto& o = t[nome];
    o.acao = raiz + "/NFSeWS/" + operacao;
    o.elemento = "nfs:" + operacao;
    o.cabecalho = "nfs:nfseCabecMsg";
    o.entrada = "nfs:nfseDadosMsg";
    o.respostas = {operacao + "Result"};
    o.namespaces = {"xmlns:nfs=\"" + raiz + "/NFSeWS\""};
    o.respostaEscapada = true;
  }
  return t;
}

class TRUDaNFSeProviderABase201 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.UseCertificateHTTP = false;
    g.ModoEnvio = meLoteAssincrono;
    g.ConsultaNFSe = false;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteSincrono = s.EnviarUnitario = s.ConsultarFaixaNfse = s.ConsultarServicoPrestado =
        s.ConsultarServicoTomado = s.SubstituirNfse = false;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = a.RpsSubstituirNFSe = true;
    SetXmlNameSpace(XmlNameSpaceDoAmbiente(kRaizNsAbrasf + std::string("/nfse.xsd")));
    ConfigWebServices().VersaoDados = ConfigWebServices().VersaoAtrib = "2.01";
    ConfigMsgDados().DadosCabecalho = GetCabecalho();
    SetSchema("nfse_v2-01.xsd");
  }

 protected:
  // The framework's writer: the published 2.01 schema has no OutrasInformacoes, and a
  // sale's RPS always has some (written, every sale was refused by the schema before it
  // was sent).
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_ABRASFv2>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    const std::string raiz = NameSpaceDoAmbiente();
    auto t = std::make_unique<TRUDaNFSeXWebserviceSoap11>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesABase(raiz);
    return t;
  }

  // The service has no NFS-e query but the one by RPS, nor substitution.
  void PrepararConsultaNFSe(TNFSeConsultaNFSeResponse& r) override { NaoDisponivel(r); }
  void PrepararSubstituiNFSe(TNFSeSubstituiNFSeResponse& r) override { NaoDisponivel(r); }

  // The answer to the query by RPS: the note (under ListaNfse or directly under the
  // root), its cancellation when it has one, stored in the note of its number or else of
  // its RPS. A cancellation without its confirmation, or a note without InfNfse, is an
  // answer cut short: an error, and nothing is stored.
  void TratarRetornoConsultaNFSeporRps(TNFSeConsultaNFSeporRpsResponse& r) override {
    if (r.ArquivoRetorno.empty()) return Erro(r, "X201", "WebService retornou um XML vazio.");
    try {
      fiscal::TDocumentoXml doc(r.ArquivoRetorno);
      LerMensagensRetorno(doc.Raiz(), r, "ListaMensagemRetorno", "MensagemRetorno");
      r.Sucesso = r.Erros.Count() == 0;
      const auto* lista = xml::Filho(doc.Raiz(), "ListaNfse");
      const auto* comp = xml::Filho(lista ? lista : doc.Raiz(), "CompNfse");
      if (!comp) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      if (const auto* canc = xml::Filho(comp, "NfseCancelamento")) {
        const auto* conf = xml::Filho(canc, "Confirmacao");
        if (!conf) conf = xml::Filho(canc, "ConfirmacaoCancelamento");
        if (!conf) return Erro(r, "X204", "Confirmação do Cancelamento não encontrada.");
        r.DataCanc = xml::DataHora(conf, "DataHora");
        r.DescSituacao = r.DataCanc.isNull() ? "" : "Nota Cancelada";
      }
      const auto* nfse = xml::Filho(comp, "Nfse");
      if (!nfse) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      const auto* inf = xml::Filho(nfse, "InfNfse");
      if (!inf) return Erro(r, "X203", "Não foi retornado nenhuma NFSe.");
      TNotaFiscal* nota = Owner().NotasFiscais().FindByNFSe(xml::Texto(inf, "Numero"));
      if (!nota) {
        ProcessarNFSeRetornada(comp, r);
      } else {
        SalvarXmlNfse(*CarregarXmlNfse(nota, fiscal::XmlDe(comp)));
        r.NumeroNota = xml::Texto(inf, "Numero");
        r.CodigoVerificacao = xml::Texto(inf, "CodigoVerificacao");
        r.Data = xml::DataHora(inf, "DataEmissao");
      }
    } catch (const std::exception& e) {
      Erro(r, "X999", std::string("Erro de Conexão: ") + e.what());
    }
  }
};

}  // namespace

NFSE_PROVEDOR(ABase) { return RegistrarProvider<TRUDaNFSeProviderABase201>(proABase); }

}  // namespace nfse
