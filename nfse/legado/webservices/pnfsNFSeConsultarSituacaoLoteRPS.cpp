/*
 * Asks a provider how a lot stands, repeats the question while the lot is pending, and reports the
 * outcome. Executar drives it: ConsultarEnquantoEmProcessamento makes the calls, TratarResposta
 * reads each answer into retSit_, and ProcessarSituacaoLote then works on the last answer alone. A
 * true from TratarResposta means "ask again", not success, so the result of the whole service
 * comes from ProcessarSituacaoLote.
 */
#include "nfse/legado/webservices/pnfsNFSeConsultarSituacaoLoteRPS.h"

#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/legado/pnfsConversao.h"
#include "nfse/legado/webservices/pnfsTextosRetorno.h"
#include "platform/os/paths.h"

namespace nfse::legado {

namespace {

const char* const kCRLF = "\r\n";

// Equiplano and EL number situations their own way: "3" is success for Equiplano but a lot with
// warnings for EL, and "4" is the reverse. Only the first character counts; an empty or unknown
// situation gives an empty description.
std::string DescricaoSituacao(TnfseProvedor p, const std::string& situacao) {
  if (p == proEquiplano || p == proEL) {
    switch (situacao.empty() ? '\0' : situacao[0]) {
      case '1': return "Aguardando processamento";
      case '2': return "Não Processado, lote com erro";
      case '3': return p == proEL ? "Lote Processado com avisos" : "Lote Processado com sucesso";
      case '4': return p == proEL ? "Lote Processado com sucesso" : "Lote Processado com avisos";
      default: return "";
    }
  }
  bool ok = false;
  // The conversion returns an enum value even for a code it does not know, so ok has to confirm it
  // before the description is used.
  switch (StrToSituacaoLoteRps(ok, situacao)) {
    case sLoteNaoProcessado: return ok ? "Lote não Processado." : "Lote não Recebido.";
    case sLoteProcessadoErro: return ok ? "Lote Processado com Erro." : "Lote não Recebido.";
    case sLoteProcessadoSucesso: return ok ? "Lote Processado com Sucesso." : "Lote não Recebido.";
    default: return "Lote não Recebido.";
  }
}

}  // namespace

void TNFSeConsultarSituacaoLoteRPS::Clear() {
  TNFSeWebService::Clear();
  Status = stNFSeConsultaSituacao;
  Layout = LayNfseConsultaSitLoteRps;
  ArqEnv = "con-sit";
  ArqResp = "sit";
  Situacao.clear();
}

void TNFSeConsultarSituacaoLoteRPS::DefinirServicoEAction() {
  Servico = "NFSeConsSitLoteRPS";
  SoapAction = Geral().ConfigSoapAction().ConsSit;
  TNFSeWebService::DefinirServicoEAction();
}

std::string TNFSeConsultarSituacaoLoteRPS::PrefixoArquivo() { return os::safeFileName(Protocolo); }

void TNFSeConsultarSituacaoLoteRPS::DefinirDadosMsg() {
  TGeralConfNFSe& g = Geral();
  const TParamEnvelope& env = g.ConfigEnvelope().ConsSit;
  CopiarEnvelope(env);
  xsdServico = g.ConfigSchemas().ServicoConSit;
  PrepararDadosMsg(env.IncluiEncodingCab);
  if (!TagGrupo.empty()) TagGrupo = Prefixo3 + TagGrupo;
  if (!DocElemento.empty()) DocElemento = Prefixo3 + DocElemento;
  DefinirTagsLote();

  TNFSeG gerador;
  ConfigurarGerador(gerador);
  gerador.Protocolo = Protocolo;
  gerador.NumeroLote = NumeroLote;
  AjustarOpcoesGerador(gerador.Gerador.Opcoes);
  DadosMsg = TagI + gerador.Gera_DadosMsgConsSitLote() + TagF;

  DefinirNoAssinatura(TagGrupo);
  if (g.ConfigAssinar().ConsSit && !DadosMsg.empty())
    AssinarDadosMsg(DadosMsg, TagGrupo, InfElemento, "Falha ao Assinar - Consultar Situação do Lote: ");
  AjustarDeclaracaoXML(env.IncluiEncodingDados);
  DadosEnvelope = env.Envelope;

  // In Publica's message Protocolo follows the signature. The element is cut from where the
  // generator put it, and whatever stood after the signature's end tag is replaced by it and the
  // request's closing tag. This has to come after signing, since it looks for that end tag.
  if (Provedor == proPublica) {
    const std::string protocolo = "<Protocolo>" + Protocolo + "</Protocolo>";
    TrocarTodas(DadosMsg, protocolo, "");
    const auto fim = DadosMsg.find("</Signature>");
    if (fim != std::string::npos)
      DadosMsg = DadosMsg.substr(0, fim) + "</Signature>" + protocolo + "</ConsultarSituacaoLoteRpsEnvio>";
  }
  if (Provedor == proDSFSJC) TrocarTodas(DadosMsg, "http://www.abrasf.org.br", "http:/www.abrasf.org.br");

  if (DadosMsg.empty() || DadosEnvelope.empty())
    LancarErro("A funcionalidade [Consultar Situação do Lote] não foi disponibilizada pelo provedor: " +
               g.xProvedor());
}

bool TNFSeConsultarSituacaoLoteRPS::TratarResposta() {
  Msg.clear();
  aMsg.clear();
  RetWS = ExtrairRetorno(Geral().ConfigGrupoMsgRet().ConsSit);
  retSit_ = std::make_unique<TretSitLote>();
  retSit_->Leitor.Arquivo = RetWS;
  retSit_->Provedor = Provedor;
  retSit_->LerXml();
  Situacao = retSit_->InfSit.Situacao;
  // Pending is "1" for Equiplano and EL and "2" for the others; another value, an empty one
  // included, stops the repetition.
  return Situacao == (Provedor == proEquiplano || Provedor == proEL ? "1" : "2");
}

bool TNFSeConsultarSituacaoLoteRPS::Executar() {
  Consultas = 0;
  Componente().SetStatus(stNFSeConsultaSituacao);
  std::string recibo = Protocolo;
  try {
    ConsultarEnquantoEmProcessamento(recibo, Consultas);
  } catch (const std::exception&) {
    // The status goes back to idle before the error travels on, as on the other ways out.
    Componente().SetStatus(stNFSeIdle);
    throw;
  } catch (...) {
    // An error the log handler took: the query ends unanswered.
    Componente().SetStatus(stNFSeIdle);
    return false;
  }
  Componente().SetStatus(stNFSeIdle);
  return ProcessarSituacaoLote();
}

bool TNFSeConsultarSituacaoLoteRPS::ProcessarSituacaoLote() {
  Msg.clear();
  aMsg.clear();
  // Null until a first answer has been read.
  if (!retSit_) return false;
  const TInfSit& s = retSit_->InfSit;
  if (s.MsgRetorno.empty()) {
    TNotasFiscais& notas = Componente().NotasFiscais();
    for (std::size_t i = 0; i < notas.Count(); ++i) notas.Items(i).NFSe().Situacao = Situacao;
    aMsg = std::string("Método........ : ") + LayOutToDescricao(Layout) + kCRLF + "Numero do Lote : " +
           s.NumeroLote + kCRLF + "Situação...... : " + Situacao + "-" + DescricaoSituacao(Provedor, Situacao) +
           kCRLF;
    return true;
  }
  for (const auto& m : s.MsgRetorno) {
    // Msg also decides the result below. Messages from Infiscv11, or with situation "4", go into
    // aMsg alone and do not fail the call; one in another case adds at least two line breaks to
    // Msg, which makes the result false.
    if (Provedor != proInfiscv11 && s.Situacao != "4") Msg += m.Mensagem + kCRLF + m.Correcao + kCRLF;
    aMsg += BlocoMensagem(LayOutToDescricao(Layout), m.Codigo, m.Mensagem, m.Correcao, Geral().xProvedor());
  }
  return Msg.empty();
}

}  // namespace nfse::legado
