/*
 * Talks to two SOAP services, one that registers a title and one that issues tickets, and reads
 * the replies of both. DefinirServicoEAction chooses address, namespace and action from the
 * operation; GerarDados writes the registration body through Gerador, and DefinirEnvelopeSoap
 * wraps DadosMsg using the namespaces chosen before, so the service has to be settled before the
 * envelope is built. On the way back, LerRetorno looks for either reply and turns faults into
 * rejections.
 */
#include "boleto/webservice/RUDaBoletoW_Santander.h"

namespace boleto::ws {
namespace {

constexpr const char* kCobrancaPadrao = "https://ymbcash.santander.com.br:443/ymbsrv/CobrancaV3EndpointService";
constexpr const char* kTicketPadrao = "https://ymbdlb.santander.com.br:443/dl-ticket-services/TicketEndpointService";
constexpr const char* kNsCobrancaPadrao = "http://impl.webservice.ymb.app.bsbr.altec.com/";
constexpr const char* kNsTicketPadrao = "http://impl.webservice.dl.app.bsbr.altec.com/";
constexpr const char* kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";

}  // namespace

void TBoletoW_Santander::DefinirServicoEAction() {
  const bool ticket = Operacao() == TOperacao::tpTicket;
  PURL = ticket ? Endereco(kEnderecoTicket, kTicketPadrao) : Endereco(kEnderecoCobranca, kCobrancaPadrao);
  const std::string ns =
      ticket ? Endereco(kNamespaceTicket, kNsTicketPadrao) : Endereco(kNamespaceCobranca, kNsCobrancaPadrao);
  // The impl prefix declared here is the one GerarDados writes in its tags, and the envelope
  // prefix is the PSoapVersion that DefinirEnvelopeSoap uses; they must change together.
  PSoapEnvelopeAtributtes = "xmlns:impl=\"" + ns + "\" xmlns:" + PSoapVersion + "=\"" + kSoap11 + "\" ";
  PServico = PURL;
  PSoapAction = Operacao() == TOperacao::tpInclui || ticket ? OperacaoToString(Operacao()) : std::string();
}

void TBoletoW_Santander::DefinirURL() {
  PURL.clear();
  DefinirServicoEAction();
  PVersaoServico = Config().VersaoDF;
}

void TBoletoW_Santander::DefinirEnvelopeSoap() {
  const std::string& p = PSoapVersion;
  // An XML declaration may stand only at the start of a document, so it is stripped from the body
  // before nesting.
  PEnvelopeSoap = "<" + p + ":Envelope " + PSoapEnvelopeAtributtes + "><" + p + ":Header/><" + p + ":Body>" +
                  SemDeclaracaoXml(DadosMsg) + "</" + p + ":Body></" + p + ":Envelope>";
  PMimeType = "text/xml; charset=utf-8";
}

void TBoletoW_Santander::GerarDados() {
  const TOperacao op = Operacao();
  if (op != TOperacao::tpInclui && op != TOperacao::tpTicket) OperacaoNaoImplementada();
  if (op != TOperacao::tpInclui || !Titulo) return;
  const TRUDaTitulo& t = *Titulo;
  using namespace fiscal;
  Gerador.wGrupo("impl:registraTitulo");
  Gerador.wGrupo("dto");
  // The date goes as eight digits without separators: 5 March 2024 is "05032024".
  Gerador.wCampo(tcStr, "#1", "dtNsu", 8, 8, 1, FormatDate(t.DataDocumento, "ddmmyyyy"));
  Gerador.wCampo(tcStr, "#2", "estacao", 1, 256, 1, Boleto().Cedente().CedenteWS.ClientID);
  // The instalment is appended to the document number, so instalments sharing a number differ:
  // "123" with instalment 2 gives "1232".
  Gerador.wCampo(tcStr, "#3", "nsu", 1, 256, 1, t.NumeroDocumento + std::to_string(t.Parcela()));
  // The ticket is taken from the title's message lines, joined with nothing between them so that a
  // ticket split over several lines becomes whole again.
  Gerador.wCampo(tcStr, "#4", "ticket", 1, 256, 1, Join(t.Mensagem, ""));
  Gerador.wCampo(tcStr, "#5", "tpAmbiente", 1, 1, 1, Config().Ambiente == TfscTipoAmbiente::taProducao ? "P" : "T");
  Gerador.wGrupo("/dto");
  Gerador.wGrupo("/impl:registraTitulo");
}

// Succeeds only with an HTTP status from 200 to 202, no SOAP fault, a known reply element and an
// empty rejection list. The status and the sent text are stored first, so they are there after a
// failure too.
bool TRetornoEnvio_Santander::LerRetorno(TRUDaBoletoRetornoWS& r) {
  r.HTTPResultCode = HTTPResultCode;
  r.JSONEnvio = EnvWS;
  r.Header.Operacao = Operacao();
  try {
    const TXmlResposta x(MapearEntidades(RetWS));
    if (const std::string falha = x.Falha(); !falha.empty() || HTTPResultCode < 200 || HTTPResultCode > 202) {
      RejeitarFalha(r, falha);
      return false;
    }
    bool achou = false;
    if (xmlNode* g = x.Elemento("registraTituloResponse")) {
      achou = true;
      r.DadosRet.ControleNegocial.NSU = x.Texto("nsu", g);
      r.DadosRet.IDBoleto.NossoNum = x.Texto("nossoNumero", g);
      r.DadosRet.IDBoleto.LinhaDig = x.Texto("linDig", g);
      r.DadosRet.IDBoleto.CodBarras = x.Texto("cdBarra", g);
      r.DadosRet.Excecao = x.Texto("descricaoErro", g);
      // The bank can report an error inside a normal reply; adding it as a rejection is what makes
      // the final result false.
      if (!r.DadosRet.Excecao.empty()) {
        TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
        rej.Mensagem = r.DadosRet.Excecao;
      }
    }
    if (xmlNode* g = x.Elemento("TicketResponse")) {
      achou = true;
      r.CodRetorno = x.Texto("retCode", g);
      r.DadosRet.ControleNegocial.Retorno = x.Texto("ticket", g);
    }
    if (!achou) RejeitarFalha(r, "Resposta sem os dados do banco");
    return achou && r.ListaRejeicao().Count() == 0;
  } catch (const ErroLeituraXml& e) {
    // A reply that cannot be read as XML becomes a rejection; other exceptions pass through to the
    // caller.
    RejeitarFalha(r, e.what());
    return false;
  }
}

}  // namespace boleto::ws
