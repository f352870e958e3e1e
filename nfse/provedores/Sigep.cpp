// Sigep: ABRASF 2.00 on a service that takes each message escaped in a parameter named after
// its root, in operations of the municipality table's NameSpace (refused before sending
// without it) and without SOAP action; the company's user, password and private key travel
// inside the message, in a credentials block first under its root; its own RPS status
// ("CO") and type ("R1"); the synchronous lot, the one-RPS issue, the lot query, the query
// by RPS and the cancellation, which carries the verification code and the reason.
#include <map>

#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXABRASFv2.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/RUDaNFSeXWebservice.h"
#include "platform/rtl/text.h"

namespace nfse {
namespace {

// Dates with their times; the item without its leading zero; the taker's street as
// Logradouro after its type; neither competence, RPS series, ISS value or retention, country
// codes, municipality of incidence, special regime, Simples Nacional nor incentive.
class TNFSeW_Sigep200 : public TNFSeW_ABRASFv2 {
 public:
  using TNFSeW_ABRASFv2::TNFSeW_ABRASFv2;
  void Configuracao() override {
    TNFSeW_ABRASFv2::Configuracao();
    FormatoEmissao = FormatoCompetencia = fiscal::tcDatHor;
    FormatoItemListaServico = filsComFormatacaoSemZeroEsquerda;
    NrMinExigISS = NrMaxExigISS = 2;
    NrOcorrTipoLogradouro = NrOcorrLogradouro = NrOcorrDDD = NrOcorrTipoTelefone = NrOcorrInscEstTomador_1 = 0;
    NrOcorrCompetencia = NrOcorrEndereco = NrOcorrSerieRPS = NrOcorrValorIss = NrOcorrIssRetido = NrOcorrRespRetencao =
        NrOcorrCodigoPaisServico = NrOcorrCodigoPaisTomador = NrOcorrMunIncid = NrOcorrRegimeEspecialTributacao =
            NrOcorrOptanteSimplesNacional = NrOcorrIncentCultural = -1;
  }

 protected:
  // The service's own codes, whatever the note's status and type.
  void GerarStatus() override { Gerador.wCampo(fiscal::tcStr, "#5", "Status", 2, 2, 1, "CO", "Indicador de Status"); }
  void GerarTipoRps() override { Gerador.wCampo(fiscal::tcStr, "#3", "Tipo", 2, 2, 1, "R1", "Tipo do RPS"); }
};

std::map<std::string, TOperacaoServico> OperacoesSigep(const std::string& ns) {
  struct Op { const char *nome, *elemento, *mensagem, *resultado, *resposta; };
  static const Op ops[] = {
      {"RecepcionarSincrono", "enviarLoteRpsSincrono", "EnviarLoteRpsSincronoEnvio", "EnviarLoteRpsSincronoResposta",
       "EnviarLoteRpsSincronoResposta"},
      {"GerarNFSe", "gerarNfse", "GerarNfseEnvio", "GerarNfseRetorno", "GerarNfseResposta"},
      {"ConsultarLote", "consultarLoteRps", "ConsultarLoteRpsEnvio", "ConsultarLoteRpsResposta",
       "EnviarLoteRpsSincronoResposta"},
      {"ConsultarNFSePorRps", "consultarNfseRps", "ConsultarNfseRpsEnvio", "ConsultarNfseRpsResposta",
       "ConsultarNfseRpsResposta"},
      {"Cancelar", "cancelarNfse", "CancelarNfseEnvio", "CancelarNfseResposta", "CancelarNfseResposta"}};
  std::map<std::string, TOperacaoServico> t;
  for (const auto& op : ops) {
    auto& o = t[op.nome];
    o.elemento = std::string("ws:") + op.elemento;
    o.entrada = op.mensagem;
    o.respostas = {op.resultado, op.resposta};
    o.namespaces = {"xmlns:ws=\"" + ns + "\""};
  }
  return t;
}

// The answer's escaped document taken in as markup (its references decoded once, so a
// text's own escaped "<" stays text), without its declaration, the blanks between its tags,
// its line breaks and its prefixes. The answers are read as UTF-8, never recoded through an
// 8-bit code page.
class TRUDaNFSeXWebserviceSigep200 : public TRUDaNFSeXWebserviceSoap11 {
 public:
  using TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11;
  std::string TratarXmlRetornado(const std::string& xml) override {
    const std::string r = MarcacaoDoTextoEscapado(TRUDaNFSeXWebserviceSoap11::TratarXmlRetornado(xml));
    return TirarPrefixosNs(LimparQuebras(TirarEspacosEntreTags(r)));
  }
};

class TRUDaNFSeProviderSigep200 : public TRUDaNFSeProviderABRASFv2 {
 public:
  using TRUDaNFSeProviderABRASFv2::TRUDaNFSeProviderABRASFv2;
  void Configuracao() override {
    TRUDaNFSeProviderABRASFv2::Configuracao();
    auto& g = ConfigGeral();
    g.ConsultaNFSe = false;
    g.CancPreencherMotivo = g.CancPreencherCodVerificacao = true;
    g.Autenticacao.RequerLogin = g.Autenticacao.RequerChaveAcesso = true;
    auto& s = g.ServicosDisponibilizados;
    s.EnviarLoteAssincrono = s.ConsultarFaixaNfse = s.ConsultarServicoPrestado = s.ConsultarServicoTomado =
        s.SubstituirNfse = false;
    auto& a = ConfigAssinar();
    a.Rps = a.LoteRps = a.CancelarNFSe = a.RpsGerarNFSe = true;
    a.IncluirURI = false;
    // The signatures name the "ID" attribute: the messages carry it under that name.
    g.Identificador = "ID";
    // No schema of the service is published; its status and type codes and its credentials
    // are outside the ABRASF ones.
    ConfigSchemas().Validar = false;
  }

 protected:
  std::unique_ptr<TNFSeWClass> CriarGeradorXml(TNFSe&) override { return std::make_unique<TNFSeW_Sigep200>(*this); }
  std::unique_ptr<TRUDaNFSeXWebservice> CriarServiceClient(TMetodo metodo) override {
    const std::string ns = NameSpaceDoAmbiente();
    auto t = std::make_unique<TRUDaNFSeXWebserviceSigep200>(Owner(), metodo, GetWebServiceURL(metodo));
    t->Operacoes = OperacoesSigep(ns);
    return t;
  }

  // The cancellation as the service takes it: the note with its verification code and no
  // municipality, the reason as DescricaoCancelamento. Written so before it is signed: the
  // signature covers what is sent.
  void PrepararCancelaNFSe(TNFSeCancelaNFSeResponse& r) override {
    const auto& i = r.InfCancelamento;
    if (i.NumeroNFSe.empty()) return Erro(r, "X108", "Número da NFSe não informado");
    if (i.CodCancelamento.empty()) return Erro(r, "X109", "Código de Cancelamento não informado");
    const std::string motivo = rtl::Trim(i.MotCancelamento);
    if (motivo.empty()) return Erro(r, "X110", "Motivo do Cancelamento não informado.");
    if (rtl::Trim(i.CodVerificacao).empty())
      return Erro(r, "X117", "Código de Verificação/Validação não informado.");
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    auto el = [](const std::string& nome, const std::string& valor) {
      return "<" + nome + ">" + EscaparTags(valor) + "</" + nome + ">";
    };
    r.ArquivoEnvio = "<CancelarNfseEnvio" + NameSpace(ConfigMsgDados().CancelarNFSe) + "><Pedido><InfPedidoCancelamento" +
                     GerarIdCancelamento(Digitos(e.CNPJ), Digitos(e.InscMun), Digitos(i.NumeroNFSe)) +
                     "><IdentificacaoNfse>" + el("Numero", i.NumeroNFSe) + "<CpfCnpj>" + GetCpfCnpj(e.CNPJ) +
                     "</CpfCnpj>" + GetInscMunic(e.InscMun) + el("CodigoVerificacao", i.CodVerificacao) +
                     "</IdentificacaoNfse>" + el("CodigoCancelamento", i.CodCancelamento) +
                     el("DescricaoCancelamento", motivo) + "</InfPedidoCancelamento></Pedido></CancelarNfseEnvio>";
  }
  // The credentials go in last, outside what is signed, first under the message's root;
  // the query by RPS names the RPS without its series.
  void ValidarSchema(TNFSeWebserviceResponse& r, TMetodo metodo) override {
    const auto& e = Owner().Configuracoes().Geral().Emitente;
    if (rtl::Trim(e.WSUser).empty()) return Erro(r, "X119", "Emitente.WSUser não informado.");
    if (rtl::Trim(e.WSSenha).empty()) return Erro(r, "X120", "Emitente.WSSenha não informada.");
    std::string raiz;
    switch (metodo) {
      case tmConsultarLote: raiz = "ConsultarLoteRpsEnvio"; break;
      case tmConsultarNFSePorRps: raiz = "ConsultarNfseRpsEnvio"; break;
      case tmCancelarNFSe: raiz = "CancelarNfseEnvio"; break;
      case tmGerar: raiz = "GerarNfseEnvio"; break;
      case tmRecepcionarSincrono: raiz = "EnviarLoteRpsSincronoEnvio"; break;
      default: return TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
    }
    std::string& t = r.ArquivoEnvio;
    const std::string inicio = "<" + raiz + " xmlns=\"" + ConfigMsgDados().XmlRps.xmlns + "\">";
    if (t.rfind(inicio, 0) != 0 || t.find("</" + raiz + ">") == std::string::npos)
      return Erro(r, "X999", "A mensagem não começa por " + inicio + ".");
    if (metodo == tmConsultarNFSePorRps) {
      const auto serie = t.find("<Serie>"), tipo = t.find("<Tipo>", serie == std::string::npos ? 0 : serie);
      if (serie == std::string::npos || tipo == std::string::npos)
        return Erro(r, "X999", "A consulta por RPS não tem a série e o tipo do RPS.");
      t.erase(serie, tipo - serie);
    }
    auto el = [](const std::string& nome, const std::string& valor) {
      return "<" + nome + ">" + EscaparTags(valor) + "</" + nome + ">";
    };
    t.insert(inicio.size(), "<credenciais>" + el("usuario", e.WSUser) + el("senha", e.WSSenha) +
                                el("chavePrivada", e.WSChaveAcesso) + "</credenciais>");
    TRUDaNFSeProviderABRASFv2::ValidarSchema(r, metodo);
  }
};

}  // namespace

NFSE_PROVEDOR(Sigep) { return RegistrarProvider<TRUDaNFSeProviderSigep200>(proSigep); }

}  // namespace nfse
