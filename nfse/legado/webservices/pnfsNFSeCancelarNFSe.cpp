/*
 * Builds and signs the cancellation request of issued notes, then reads the provider's answer.
 * DefinirDadosMsg copies the envelope settings, settles the note number, URI and prefixes, has a
 * TNFSeG write the message, then signs and wraps it. Its order matters, since each step reads
 * fields such as NumeroNFSe, TagGrupo and DadosMsg that earlier ones set. TratarResposta reads the
 * answer into retCanc_ and leaves its text in RetWS, which SalvarRetorno writes to disk. Loaded
 * notes take part when there are some; otherwise the caller's own fields describe the note.
 */
#include "nfse/legado/webservices/pnfsNFSeCancelarNFSe.h"

#include <cstdio>

#include "fiscal/base/ERUDaDFeException.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/legado/layouts/pnfsLeituraCampos.h"
#include "nfse/legado/pnfsConversao.h"
#include "nfse/legado/webservices/pnfsTextosRetorno.h"
#include "platform/os/paths.h"
#include "platform/rtl/text.h"

namespace nfse::legado {

namespace {

const char* const kCRLF = "\r\n";

}  // namespace

// The base reset runs first, so the values set here stand. The caller's inputs, such as
// NumeroNFSe, are left as they are for DefinirDadosMsg to use.
void TNFSeCancelarNFSe::Clear() {
  TNFSeWebService::Clear();
  Status = stNFSeCancelamento;
  Layout = LayNfseCancelaNfse;
  ArqEnv = "ped-can";
  ArqResp = "can";
  DataHora = {};
}

void TNFSeCancelarNFSe::DefinirServicoEAction() {
  Servico = "CancelarNFSe";
  SoapAction = Geral().ConfigSoapAction().Cancelar;
  TNFSeWebService::DefinirServicoEAction();
}

std::string TNFSeCancelarNFSe::PrefixoArquivo() { return os::safeFileName(NumeroNFSe); }

// The notes part of the request of the providers that list the notes to cancel.
std::string TNFSeCancelarNFSe::NotasDoPedido() {
  TNotasFiscais& notas = Componente().NotasFiscais();
  fiscal::TGerador g;
  AjustarOpcoesGerador(g.Opcoes);
  if (ProvedorEm(Provedor, {proIssDSF, proCTA, proSiat})) {
    auto nota = [&](const std::string& numero, const std::string& digitos, const std::string& codigo) {
      g.wGrupo("Nota Id=\"nota:" + numero + "\"");
      g.wCampo(fiscal::tcStr, "", "InscricaoMunicipalPrestador", 1, 11, 1, Geral().Emitente.InscMun);
      g.wCampo(fiscal::tcStr, "#1", "NumeroNota", 1, 12, 1, digitos);
      g.wCampo(fiscal::tcStr, "", "CodigoVerificacao", 1, 255, 1, codigo);
      g.wCampo(fiscal::tcStr, "", "MotivoCancelamento", 1, 80, 1, MotivoCancelamento);
      g.wGrupo("/Nota");
    };
    // With no note loaded, the caller's number and verification code make the single entry and the
    // loop adds nothing. A loaded note passes its number through Digitos for NumeroNota only; the
    // Id keeps it as written.
    if (notas.Count() == 0) nota(NumeroNFSe, NumeroNFSe, CodigoVerificacao);
    for (std::size_t i = 0; i < notas.Count(); ++i) {
      const TNFSe& n = notas.Items(i).NFSe();
      nota(n.Numero, Digitos(n.Numero), n.CodigoVerificacao);
    }
  } else if (Provedor == proGoverna) {
    // Unlike the branch above, this one has no fallback to the caller's number: an empty list is
    // an error.
    if (notas.Count() == 0) LancarErro("ERRO: Nenhuma NFS-e carregada ao componente");
    for (std::size_t i = 0; i < notas.Count(); ++i) {
      const TNFSe& n = notas.Items(i).NFSe();
      g.wGrupo(Prefixo4 + "NotCan");
      g.wGrupo(Prefixo4 + "InfNotCan");
      g.wCampo(fiscal::tcStr, "", Prefixo3 + "NumNot", 1, 10, 1, Digitos(n.Numero));
      g.wCampo(fiscal::tcStr, "", Prefixo3 + "CodVer", 1, 255, 1, n.CodigoVerificacao);
      g.wCampo(fiscal::tcStr, "", Prefixo3 + "DesMotCan", 1, 80, 1, MotivoCancelamento);
      g.wGrupo("/" + Prefixo4 + "InfNotCan");
      g.wGrupo("/" + Prefixo4 + "NotCan");
    }
  } else {
    return "";
  }
  return g.ArquivoFormatoXML;
}

void TNFSeCancelarNFSe::DefinirDadosMsg() {
  // The providers whose request needs parts this build does not write.
  if (ProvedorEm(Provedor, {proInfisc, proInfiscv11, proSigIss, proSP, proNotaBlu, proSigep}))
    LancarErro("A funcionalidade [Cancelar NFSe] não está disponível para o provedor: " + Geral().xProvedor());

  TGeralConfNFSe& g = Geral();
  const TParamEnvelope& env = g.ConfigEnvelope().Cancelar;
  CopiarEnvelope(env);
  xsdServico = g.ConfigSchemas().ServicoCancelar;
  PrepararDadosMsg(env.IncluiEncodingCab);

  // An empty TagGrupo or DocElemento has to stay empty: a prefix alone would pass for an element
  // name in the steps that follow.
  if (!TagGrupo.empty() && !ProvedorEm(Provedor, {proGINFES, proDSFSJC})) TagGrupo = Prefixo3 + TagGrupo;
  if (!DocElemento.empty() && !ProvedorEm(Provedor, {proGINFES, proBetha, proDSFSJC})) DocElemento = Prefixo3 + DocElemento;

  TNotasFiscais& notas = Componente().NotasFiscais();
  const bool comNotas = notas.Count() > 0;
  if (comNotas) {
    const TNFSe& primeira = notas.Items(0).NFSe();
    // The caller's number wins over the first note's, while the verification code below is
    // replaced by the note's even when the caller gave one. Both must be settled before the URI,
    // the note list and the generator read them.
    if (NumeroNFSe.empty()) NumeroNFSe = primeira.Numero;
    if (ProvedorEm(Provedor, {proIssDSF, proSiat})) CodigoVerificacao = primeira.CodigoVerificacao;
  }

  const std::string cnpj = g.Emitente.CNPJ, im = g.Emitente.InscMun;
  if (ProvedorEm(Provedor, {proISSNet, proISSIntel, proEquiplano, proIssCuritiba, proSP, proNotaBlu, proSMARAPD, proIPM,
                    proGiap, proSigIss, proSmarAPDv23})) {
    URI.clear();
  } else if (ProvedorEm(Provedor, {proRecife, proRJ, proFriburgo})) {
    URI = "Cancelamento_NF" + NumeroNFSe;
  } else if (ProvedorEm(Provedor, {proPublica, proDigifred, proPronimv2})) {
    URI = "CANC" + NumeroNFSe;
  } else if (Provedor == proSaatri) {
    URI = "Cancelamento_" + cnpj;
  } else if (ProvedorEm(Provedor, {proGovDigital, ProTecnos})) {
    URI = NumeroNFSe;
  } else if (Provedor == proCONAM) {
    URI = "Sdt_cancelanfe";
  } else if (Provedor == proABase) {
    char b[24];
    // Pads the number with zeros to sixteen digits: note 123 gives "2", the CNPJ, then
    // 0000000000000123.
    std::snprintf(b, sizeof b, "%016d", ComoInteiro(NumeroNFSe));
    URI = "2" + cnpj + b;
  } else if (Provedor == proCenti) {
    URI = comNotas ? notas.Items(0).NFSe().InfID.ID : "";
  } else if (Provedor == proAdm) {
    URI = NumeroLote;
  } else {
    // CNPJ 111, registration 22 and note 3 give "Canc_111223".
    URI = "Canc_" + cnpj + im + NumeroNFSe;
  }

  DefinirTagsLote();
  vNotas = NotasDoPedido();

  TNFSeG gerador;
  ConfigurarGerador(gerador);
  // These codes are set after ConfigurarGerador, so they stand whatever municipality it chose.
  if (Provedor == proISSNet && Homologacao()) {
    gerador.CodMunicipio = 999;
  } else if (ProvedorEm(Provedor, {proBetha, proBethav2}) && comNotas) {
    gerador.CodMunicipio = ComoInteiro(notas.Items(0).NFSe().PrestadorServico.Endereco.CodigoMunicipio);
  } else if (Provedor == proFiorilli && comNotas) {
    gerador.CodMunicipio = notas.Items(0).NFSe().Servico.MunicipioIncidencia;
  }
  gerador.NumeroNFSe = NumeroNFSe;
  gerador.CodigoCanc = CodigoCancelamento;
  gerador.MotivoCanc = MotivoCancelamento;
  gerador.SerieNFSe = SerieNFSe;
  gerador.NumeroRps = NumeroRps;
  gerador.SerieRps = SerieRps;
  gerador.ValorNota = Decimal::fromDouble(ValorNFSe);
  // The first loaded note overrides the series, RPS and value taken from the caller just above;
  // those count only when no note is loaded.
  if (comNotas) {
    const TNFSe& primeira = notas.Items(0).NFSe();
    gerador.SerieNFSe = primeira.SeriePrestacao;
    gerador.NumeroRps = primeira.IdentificacaoRps.Numero;
    gerador.SerieRps = primeira.IdentificacaoRps.Serie;
    gerador.ValorNota = primeira.Servico.Valores.ValorLiquidoNfse;
  }
  gerador.Transacao = notas.Transacao;
  gerador.Notas = vNotas;
  gerador.NumeroLote = notas.NumeroLote.empty() ? NumeroLote : notas.NumeroLote;
  if (Provedor == proEgoverneISS && comNotas) gerador.Transacao = notas.Items(0).NFSe().Producao == snNao;
  gerador.ChaveAcessoPrefeitura = g.Emitente.WebChaveAcesso;
  gerador.CodVerificacaoRPS = CodigoVerificacao;
  AjustarOpcoesGerador(gerador.Gerador.Opcoes);

  std::string msg = gerador.Gera_DadosMsgCancelarNFSe();
  // The marker begins with the ">" that closes the parent's start tag, so text inserted at its
  // position lands inside that tag, as an attribute. A message without the marker stays unchanged.
  auto inserirAntes = [&](const std::string& marca) {
    const auto p = msg.find(marca);
    if (p != std::string::npos) msg.insert(p, NameSpaceCan);
  };
  if (Provedor == proISSNet) {
    inserirAntes("><tc:InfPedido");
    DadosMsg = msg;
  } else if (ProvedorEm(Provedor, {proISSe, ProTecnos})) {
    inserirAntes("><InfPedido");
    DadosMsg = msg;
  } else if (Provedor == proAEG) {
    DadosMsg = TagI + msg + DadosSenha + TagF;
  } else {
    DadosMsg = TagI + msg + TagF;
  }
  IDLote = gerador.IdLote;
  // NFSeBrasil's whole message is the note number. It replaces the generated XML, though IDLote
  // above still comes from the generator.
  if (Provedor == proNFSeBrasil) DadosMsg = NumeroNFSe;

  DefinirNoAssinatura(TagGrupo);
  DadosMsg = notas.AssinarXML(DadosMsg, DocElemento, InfElemento, g.ConfigAssinar().Cancelar, xSignatureNode,
                              xDSIGNSLote, xIdSignature);
  // For these providers the bare request is signed with the namespace in it; only afterwards is
  // its first occurrence taken out and the outer TagI and TagF put round the result. Betha's group
  // element is likewise added after signing.
  if (ProvedorEm(Provedor, {proISSNet, proISSe, ProTecnos})) {
    const auto p = NameSpaceCan.empty() ? std::string::npos : DadosMsg.find(NameSpaceCan);
    if (p != std::string::npos) DadosMsg.erase(p, NameSpaceCan.size());
    DadosMsg = TagI + DadosMsg + TagF;
  } else if (Provedor == proBetha) {
    DadosMsg = "<" + TagGrupo + NameSpaceDad + ">" + DadosMsg + "</" + TagGrupo + ">";
  }
  AjustarDeclaracaoXML(env.IncluiEncodingDados);
  DadosEnvelope = env.Envelope;
  if (Provedor == proDSFSJC) TrocarTodas(DadosMsg, "http://www.abrasf.org.br", "http:/www.abrasf.org.br");
  // For Adm the message itself is the envelope; copied any earlier, it would miss the signature
  // and the adjusted declaration.
  if (Provedor == proAdm) DadosEnvelope = DadosMsg;

  // An empty message or envelope means the provider does not offer the service, except for IPM and
  // Adm, which go on without this error.
  if ((DadosMsg.empty() || DadosEnvelope.empty()) && !ProvedorEm(Provedor, {proIPM, proAdm}))
    LancarErro("A funcionalidade [Cancelar NFSe] não foi disponibilizada pelo provedor: " + g.xProvedor());
}

bool TNFSeCancelarNFSe::TratarResposta() {
  const TGeralConfNFSe& g = Geral();
  RetWS = ExtrairRetorno(g.ConfigGrupoMsgRet().Cancelar);
  // A new reader for each answer keeps dates and messages of an earlier call out of this one.
  // Replacing it invalidates a pointer that RetCancNFSe gave before.
  retCanc_ = std::make_unique<TretCancNFSe>();
  if (Relogio) retCanc_->Relogio = Relogio;
  retCanc_->Leitor.Arquivo = RetWS;
  retCanc_->Provedor = Provedor;
  retCanc_->VersaoXML = VersaoXML;
  retCanc_->LerXml();
  const TInfCanc& c = retCanc_->InfCanc;
  DataHora = c.DataHora;

  Msg.clear();
  aMsg.clear();
  const std::string metodo = LayOutToDescricao(Layout);
  if (c.MsgRetorno.empty()) {
    aMsg = std::string("Método........ : ") + metodo + kCRLF + "Numero da NFSe : " + NumeroNFSe + kCRLF +
           "Data Hora..... : " + TextoDataHora(DataHora) + kCRLF;
    if (Provedor == proGiap) Msg = c.MsgCanc;
  }
  for (const auto& m : c.MsgRetorno) {
    Msg += m.Mensagem + kCRLF + m.Correcao + kCRLF;
    aMsg += BlocoMensagem(metodo, m.Codigo, m.Mensagem, m.Correcao, g.xProvedor());
  }
  // Messages do not decide the result: an answer with a date and a warning still counts as done.
  // The flag "S" must be upper case, "true" may come in either case.
  return !DataHora.isNull() || c.Sucesso == "S" || rtl::UpperCase(c.Sucesso) == "TRUE";
}

void TNFSeCancelarNFSe::SalvarRetorno() {
  TNFSeWebService::SalvarRetorno();
  TArquivosConfNFSe& arq = Conf().Arquivos();
  if (!arq.Salvar) return;
  std::string texto = RetWS;
  // Searching backwards from position 0 tests only the start of the text, so a declaration already
  // there is not doubled. The change is made on a copy; RetWS keeps the answer as read.
  if (texto.rfind("<?xml", 0) != 0) texto = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + texto;
  Componente().fiscal::TRUDaDFe::Gravar(PrefixoArquivo() + "-can.xml", texto, ComBarra(arq.GetPathNFSe()));
}

}  // namespace nfse::legado
