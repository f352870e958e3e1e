/*
 * Builds a lot from the loaded RPS, signs it, and carries the provider's receipt back into the
 * notes. MontarLote does the building, with a flag for the test's variant: it gathers and totals
 * the notes, has a TNFSeG write the message, then signs, validates and measures it. LerRecibo and
 * IncluirMensagens serve both the sending and the test, which differ in what they count as
 * success. TNFSeGerarLoteRPS takes the same lot through its envelope and saves it without a
 * sending step.
 */
#include "nfse/legado/webservices/pnfsNFSeEnviarLoteRPS.h"


#include "platform/os/paths.h"
#include "nfse/RUDaNFSeXTexto.h"
#include "nfse/legado/pnfsConversao.h"
#include "nfse/legado/webservices/pnfsTextosRetorno.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse::legado {

namespace {

const char* const kCRLF = "\r\n";
const char* const kDeclaracaoUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

}  // namespace

void TNFSeEnviarLoteRPS::Clear() {
  TNFSeWebService::Clear();
  Status = stNFSeRecepcao;
  Layout = LayNfseRecepcaoLote;
  ArqEnv = "env-lot";
  ArqResp = "rec";
  Protocolo.clear();
}

void TNFSeEnviarLoteRPS::DefinirServicoEAction() {
  Servico = "EnviarLoteRPS";
  SoapAction = Geral().ConfigSoapAction().Recepcionar;
  TNFSeWebService::DefinirServicoEAction();
}

void TNFSeEnviarLoteRPS::DefinirDadosMsg() { MontarLote(false); }

void TNFSeEnviarLoteRPS::MontarLote(bool teste) {
  TNotasFiscais& notas = Componente().NotasFiscais();
  const std::size_t n = notas.Count();
  // A lot of exactly the limit still passes. The check for an empty lot has to come before the
  // code below, which reads note 0 without asking.
  const int limite = teste ? 50 : qMaxRps;
  if (n == 0) LancarErro("ERRO: Nenhum RPS adicionado ao Lote");
  if (static_cast<int>(n) > limite)
    LancarErro("ERRO: Conjunto de RPS transmitidos (máximo de " + std::to_string(limite) + " RPS)" +
               " excedido. Quantidade atual: " + std::to_string(n));

  TGeralConfNFSe& g = Geral();
  const TParamEnvelope& rec = g.ConfigEnvelope().Recepcionar;
  const TParamEnvelope& env = teste ? g.ConfigEnvelope().Teste : rec;
  CopiarEnvelope(env);
  xsdServico = teste ? g.ConfigSchemas().ServicoTeste : g.ConfigSchemas().ServicoEnviar;
  PrepararDadosMsg(env.IncluiEncodingCab);

  if (!TagGrupo.empty()) TagGrupo = Prefixo3 + TagGrupo;
  // The element of the lot's RPS keeps its own name for the providers whose lot does.
  const bool semPrefixo = teste ? ProvedorEm(Provedor, {proIssDSF, proBetha, proCTA, proSiat})
                                : ProvedorEm(Provedor, {proIssDSF, proBetha, proCTA, proSigIss, proSiat});
  if (!TagElemento.empty() && !semPrefixo) TagElemento = Prefixo3 + TagElemento;

  for (std::size_t i = 0; i < n; ++i) {
    const NotaFiscal& nota = notas.Items(i);
    // This loop only collects XML. With RPS signing configured, each note's XMLAssinado must
    // already be filled.
    if (g.ConfigAssinar().RPS)
      IncluirRpsAssinado(nota.XMLAssinado);
    else
      IncluirRps(nota.XMLOriginal);
  }
  DefinirTagsLote();

  // The lot's totals over every note.
  const TNFSe& primeira = notas.Items(0).NFSe();
  // Both ends of the period start at the first note and widen from there, so the notes may come in
  // any order and a lot of one has equal dates.
  DateTime inicio = primeira.DataEmissao, fim = primeira.DataEmissao;
  Decimal servicos, deducoes, iss, issRetido, retidos;
  int aliquotas = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const TNFSe& x = notas.Items(i).NFSe();
    if (x.DataEmissao < inicio) inicio = x.DataEmissao;
    if (fim < x.DataEmissao) fim = x.DataEmissao;
    const TValores& v = x.Servico.Valores;
    servicos += v.ValorServicos;
    deducoes += v.ValorDeducoes;
    iss += v.ValorIss;
    issRetido += v.ValorIssRetido;
    // ISS is left out here, as it has its own totals. The counter takes each positive rate of each
    // note, not distinct taxes: two notes with positive PIS and Cofins rates give 4.
    retidos += v.ValorIr + v.ValorCofins + v.ValorPis + v.ValorInss + v.ValorCsll;
    for (const Decimal& a : {v.AliquotaPis, v.AliquotaCofins, v.AliquotaCsll, v.AliquotaInss, v.AliquotaIr})
      if (a.isPositive()) ++aliquotas;
  }

  TNFSeG gerador;
  ConfigurarGerador(gerador);
  gerador.NumeroLote = NumeroLote;
  gerador.QtdeNotas = static_cast<int>(n);
  gerador.Notas = vNotas;
  gerador.Transacao = notas.Transacao;
  gerador.DataInicial = inicio;
  gerador.DataFinal = fim;
  gerador.ValorTotalServicos = servicos;
  gerador.ValorTotalDeducoes = deducoes;
  // Number, series and the Simples option come from the first note and stand for the whole lot.
  gerador.NumeroRps = primeira.IdentificacaoRps.Numero;
  gerador.SerieRps = primeira.IdentificacaoRps.Serie;
  gerador.OptanteSimples = primeira.OptanteSimplesNacional;
  gerador.ChaveAcessoPrefeitura = Provedor == proCTA ? g.Emitente.WebChaveAcesso : primeira.Prestador.ChaveAcesso;
  // Only CONAM's message gets these fields. The rates and the exigibility are the first note's,
  // while the amounts are the sums over the lot.
  if (Provedor == proCONAM) {
    const TValores& v = primeira.Servico.Valores;
    gerador.AliquotaSN = v.AliquotaSN;
    gerador.AliquotaIss = Decimal::fromDouble(v.Aliquota);
    gerador.TipoTributacao = "4";
    gerador.QtdTributos = aliquotas;
    gerador.ValorNota = servicos;
    gerador.ValorIss = iss;
    gerador.ValorIssRetido = issRetido;
    gerador.ValorTotalTributos = retidos;
    gerador.ExigibilidadeISS = primeira.Servico.ExigibilidadeISS;
    gerador.DataOptanteSimples = primeira.DataOptanteSimplesNacional;
  }
  AjustarOpcoesGerador(gerador.Gerador.Opcoes);
  const std::string lote = gerador.Gera_DadosMsgEnviarLote();

  if (!teste && ProvedorEm(Provedor, {proISSNet, proAEG})) {
    DadosMsg = TagI + lote + DadosSenha + TagF;
  } else if (!teste && Provedor == proEL) {
    // EL receives the lot as escaped text inside one element. The declaration has to go first:
    // once its brackets are escaped, it no longer matches the constant.
    std::string escapado = lote;
    TrocarTodas(escapado, kDeclaracaoUtf8, "");
    TrocarTodas(escapado, "<", "&lt;");
    TrocarTodas(escapado, ">", "&gt;");
    DadosMsg = TagI + "<identificacaoPrestador>" + g.Emitente.CNPJ + "</identificacaoPrestador>" +
               "<hashIdentificador>" + HashIdent + "</hashIdentificador>" + "<arquivo>" + escapado + "</arquivo>" +
               TagF;
  } else {
    DadosMsg = TagI + lote + TagF;
  }
  IDLote = gerador.IdLote;

  DadosEnvelope = env.Envelope;
  if (!teste) {
    // Lots of one to three RPS use Thema's limited operation; four or more keep the normal one.
    // The envelope and the SOAP action must name the same operation, so both change together.
    if (Provedor == proThema && n < 4) {
      TrocarTodas(DadosEnvelope, "recepcionarLoteRps", "recepcionarLoteRpsLimitado");
      TrocarTodas(SoapAction, "recepcionarLoteRps", "recepcionarLoteRpsLimitado");
    }
    if (Provedor == proAdm) DadosEnvelope = DadosMsg;
  }

  if (!DadosMsg.empty() && !DadosEnvelope.empty()) {
    DefinirNoAssinatura(TagGrupo);
    DadosMsg = notas.AssinarLote(DadosMsg, TagGrupo, TagElemento, g.ConfigAssinar().Lote, xSignatureNode,
                                 xDSIGNSLote, xIdSignature);
    if (!teste) {
      // SP and NotaBlu keep the empty namespace declarations. For the others they go before
      // validation, so the schema check sees the message without them.
      if (!ProvedorEm(Provedor, {proSP, proNotaBlu})) TrocarTodas(DadosMsg, " xmlns=\"\"", "");
      if (ProvedorEm(Provedor, {proSMARAPD, proGiap})) TrocarTodas(DadosMsg, kDeclaracaoUtf8, "");
    }
    if (g.ConfigSchemas().Validar)
      notas.ValidarLote(DadosMsg, Conf().Arquivos().PathSchemas() + g.ConfigSchemas().ServicoEnviar);
  } else if (teste || Provedor != proIPM) {
    LancarErro("A funcionalidade [Enviar Lote] não foi disponibilizada pelo provedor: " + g.xProvedor());
  }

  AjustarDeclaracaoXML(rec.IncluiEncodingDados);

  if (!teste && Provedor == proDSFSJC) TrocarTodas(DadosMsg, "http://www.abrasf.org.br", "http:/www.abrasf.org.br");

  // Measured in bytes after the last change to the message. The error shows whole kilobytes,
  // rounded down: 600000 bytes read as 585.
  if (DadosMsg.size() > kMaxDadosMsg)
    LancarErro("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: " +
               std::to_string(DadosMsg.size() / 1024) + " Kbytes");
}

// Replaces the receipt reader and empties Msg and aMsg, so it has to run before TextoRecibo and
// IncluirMensagens: they use the reader without a null check, and the latter appends to both
// texts.
void TNFSeEnviarLoteRPS::LerRecibo() {
  RetWS = ExtrairRetorno(Geral().ConfigGrupoMsgRet().Recepcionar);
  retEnvLote_ = std::make_unique<TretEnvLote>();
  retEnvLote_->Leitor.Arquivo = RetWS;
  retEnvLote_->Provedor = Provedor;
  retEnvLote_->LerXml();
  const TInfRec& r = retEnvLote_->InfRec;
  DataRecebimento = r.DataRecebimento;
  Protocolo = r.Protocolo;
  // A receipt without a lot number keeps the caller's, which PrefixoArquivo builds file names
  // from. Protocolo, in contrast, is overwritten even by an empty value.
  if (!r.NumeroLote.empty()) NumeroLote = r.NumeroLote;
  Msg.clear();
  aMsg.clear();
}

std::string TNFSeEnviarLoteRPS::TextoRecibo() {
  return std::string("Método........ : ") + LayOutToDescricao(Layout) + kCRLF + "Numero do Lote : " +
         retEnvLote_->InfRec.NumeroLote + kCRLF + "Recebimento... : " + TextoDataHora(DataRecebimento) + kCRLF +
         "Protocolo..... : " + Protocolo + kCRLF + "Provedor...... : " + Geral().xProvedor() + kCRLF;
}

std::string TNFSeEnviarLoteRPS::PrefixoArquivo() { return os::safeFileName(NumeroLote); }

void TNFSeEnviarLoteRPS::IncluirMensagens() {
  const std::string metodo = LayOutToDescricao(Layout);
  for (const auto& m : retEnvLote_->InfRec.MsgRetorno) {
    // Codes the providers use for "received" carry no message for the user.
    if (m.Codigo == "L000" || m.Codigo == "A0000") continue;
    Msg += m.Mensagem + kCRLF + m.Correcao + kCRLF;
    aMsg += BlocoMensagem(metodo, m.Codigo, m.Mensagem, m.Correcao, Geral().xProvedor());
  }
}

bool TNFSeEnviarLoteRPS::TratarResposta() {
  LerRecibo();
  const TInfRec& r = retEnvLote_->InfRec;
  TNotasFiscais& notas = Componente().NotasFiscais();
  // A protocol or a date is enough for the notes to be updated. Whether the call succeeded is
  // decided separately below, so notes can change even when the result is false.
  if (!Protocolo.empty() || !DataRecebimento.isNull()) {
    const auto& chaves = r.ListaChaveNFeRPS;
    for (std::size_t i = 0; i < notas.Count(); ++i) {
      TNFSe& x = notas.Items(i).NFSe();
      x.Protocolo = Protocolo;
      x.dhRecebimento = DataRecebimento;
      // A receipt with fewer keys than the lot has notes gives nothing to the notes
      // without one.
      if (i >= chaves.size() || !ProvedorEm(Provedor, {proGoverna, proCTA, proSP, proNotaBlu, proIPM, proGiap})) continue;
      // Keys and notes are paired by position alone: the receipt's first key goes to the lot's
      // first note.
      const TChaveNFeRPS& k = chaves[i].ChaveNFeRPS;
      x.Numero = k.Numero;
      // Governa's notes take only the number. CTA, SP and NotaBlu add the verification code and
      // lot number; IPM and Giap add the code and the link.
      if (Provedor == proGoverna) continue;
      x.CodigoVerificacao = k.CodigoVerificacao;
      if (ProvedorEm(Provedor, {proCTA, proSP, proNotaBlu})) {
        x.NumeroLote = r.NumeroLote;
      } else {
        x.Link = k.Link;
        if (Provedor == proGiap) {
          // Generated again only after the fields above are set, so that the saved XML can carry
          // them.
          notas.Items(i).GerarXML();
          notas.Items(i).GravarXML();
        }
      }
    }
    aMsg = TextoRecibo();
  }
  bool ok;
  // SP and NotaBlu answer with a success flag, Giap with at least one key; for the others a
  // protocol or a receipt date is enough.
  if (ProvedorEm(Provedor, {proSP, proNotaBlu}))
    ok = rtl::UpperCase(r.Sucesso) == "TRUE";
  else if (Provedor == proGiap)
    ok = !r.ListaChaveNFeRPS.empty();
  else
    ok = !r.Protocolo.empty() || !r.DataRecebimento.isNull();
  // IncluirMensagens only appends, so a longer aMsg afterwards shows that a message was added. The
  // skipped "received" codes do not lengthen it.
  const std::size_t antes = aMsg.size();
  IncluirMensagens();
  // DBSeller accepts a lot only when its receipt carries no message.
  if (Provedor == proDBSeller && aMsg.size() != antes) ok = false;
  return ok;
}

void TNFSeTesteEnvioLoteRPS::DefinirServicoEAction() {
  Servico = "TesteEnvioLoteRPS";
  SoapAction = Geral().ConfigSoapAction().Teste;
  TNFSeWebService::DefinirServicoEAction();
}

// Unlike the real sending, the test leaves the notes untouched, and a protocol alone is no
// success: only the flag "TRUE", in either case, counts.
bool TNFSeTesteEnvioLoteRPS::TratarResposta() {
  LerRecibo();
  const TInfRec& r = retEnvLote_->InfRec;
  if (!Protocolo.empty())
    aMsg = TextoRecibo();
  IncluirMensagens();
  return rtl::UpperCase(r.Sucesso) == "TRUE";
}

void TNFSeGerarLoteRPS::Clear() {
  TNFSeEnviarLoteRPS::Clear();
  // Set after the parent's Clear, which would otherwise put its own file suffixes back.
  ArqEnv = "lot-rps";
  ArqResp.clear();
}

void TNFSeGerarLoteRPS::DefinirDadosMsg() {
  MontarLote(false);
  // Each occurrence is renamed, so the opening and closing tags still match.
  if (Sincrono) TrocarTodas(DadosMsg, "EnviarLoteRpsEnvio", "EnviarLoteRpsSincronoEnvio");
}

bool TNFSeGerarLoteRPS::Executar() {
  // Its destructor calls EncerrarServico on each way out, an exception from PrepararServico
  // included.
  struct Encerrar {
    TNFSeGerarLoteRPS& s;
    ~Encerrar() { s.EncerrarServico(); }
  } encerrar{*this};
  try {
    PrepararServico();
    DefinirDadosMsg();
    MontarEnvelopeSoap();
    GravarEnvio();
    return TratarResposta();
  } catch (const std::exception&) {
    throw;
  } catch (...) {
    // An error the log handler took: the lot is not built.
    return false;
  }
}

// With no answer to read, this only resets the texts and puts the file path on the first note,
// which stands for the lot: for lot 15 the name ends in "15-lot-rps.xml".
bool TNFSeGerarLoteRPS::TratarResposta() {
  Msg.clear();
  aMsg.clear();
  TNotasFiscais& notas = Componente().NotasFiscais();
  if (notas.Count() > 0)
    notas.Items(0).NomeArq = Conf().Arquivos().PathSalvar() + PrefixoArquivo() + "-" + ArqEnv + ".xml";
  return true;
}

}  // namespace nfse::legado
