/*
 * Asks a provider for the public link of an issued note and keeps it. DefinirDadosMsg writes the
 * request and signs it where configured; TratarResposta hands the answer to a fresh TretURL, whose
 * LerXml fills the link that URLNFSe returns. The call succeeds only when that link is not empty.
 */
#include "nfse/legado/webservices/pnfsNFSeConsultarURL.h"

#include "nfse/legado/webservices/pnfsLeituraRetorno.h"
#include "platform/os/paths.h"

namespace nfse::legado {

bool TretURL::LerXml() {
  LimparRetorno(Leitor, Provedor);
  try {
    // Either root name will do, and the second is tried only when the first is not found. An
    // answer with neither still counts as read, with URL left empty.
    if (Leitor.rExtrai(1, "ConsultarUrlVisualizacaoNfseResposta").empty() &&
        Leitor.rExtrai(1, "ConsultarUrlVisualizacaoNfseResult").empty())
      return true;
    URL = fiscal::LerTexto(Leitor.rCampo(fiscal::tcStr, "UrlVisualizacao"));
    return true;
  } catch (const fiscal::EConvertError&) {
    return false;
  }
}

void TNFSeConsultarURL::Clear() {
  TNFSeWebService::Clear();
  Status = stNFSeConsulta;
  Layout = LayNfseConsultaURL;
  ArqEnv = "cons-url-nfse";
  ArqResp = "url";
}

void TNFSeConsultarURL::DefinirServicoEAction() {
  Servico = "NFSeConsURL";
  SoapAction = Geral().ConfigSoapAction().ConsURL;
  TNFSeWebService::DefinirServicoEAction();
}

std::string TNFSeConsultarURL::PrefixoArquivo() { return os::safeFileName(CNPJPrestador + "_" + NumeroNFSe); }

void TNFSeConsultarURL::DefinirDadosMsg() {
  TGeralConfNFSe& g = Geral();
  const TParamEnvelope& env = g.ConfigEnvelope().ConsURL;
  CopiarEnvelope(env);
  xsdServico = g.ConfigSchemas().ServicoConURL;
  PrepararDadosMsg(env.IncluiEncodingCab);
  // Empty names stay empty, so a prefix never stands alone as a tag.
  if (!TagGrupo.empty()) TagGrupo = Prefixo3 + TagGrupo;
  if (!DocElemento.empty()) DocElemento = Prefixo3 + DocElemento;
  DefinirTagsLote();

  TNFSeG gerador;
  ConfigurarGerador(gerador);
  // The note asked about is the caller's provider's: its CNPJ and registration go in the
  // message, the configured issuer's only when the caller gives none.
  if (!CNPJPrestador.empty()) gerador.SetCNPJ(CNPJPrestador);
  if (!IMPrestador.empty()) gerador.IM = IMPrestador;
  gerador.CodigoTribMun = CodigoTribMun;
  gerador.NumeroNFSe = NumeroNFSe;
  gerador.NumeroLote = NumeroLote;
  AjustarOpcoesGerador(gerador.Gerador.Opcoes);
  DadosMsg = TagI + gerador.Gera_DadosMsgConsURLNFSe() + TagF;
  IDLote = gerador.IdLote;

  DefinirNoAssinatura(TagGrupo);
  if (g.ConfigAssinar().ConsURL && !DadosMsg.empty())
    AssinarDadosMsg(DadosMsg, TagGrupo, InfElemento, "Falha ao Assinar - Consultar URL: ");
  AjustarDeclaracaoXML(env.IncluiEncodingDados);
  DadosEnvelope = env.Envelope;
  if (DadosMsg.empty() || DadosEnvelope.empty())
    LancarErro("A funcionalidade [Consultar URL] não foi disponibilizada pelo provedor: " + g.xProvedor());
}

bool TNFSeConsultarURL::TratarResposta() {
  Msg.clear();
  RetWS = ExtrairRetorno(Geral().ConfigGrupoMsgRet().ConsURL);
  // A new reader drops the link of an earlier call. The result of LerXml can be ignored, since a
  // failed read leaves URL empty.
  ret_ = TretURL{};
  ret_.Leitor.Arquivo = RetWS;
  ret_.Provedor = Provedor;
  ret_.LerXml();
  return !ret_.URL.empty();
}

}  // namespace nfse::legado
