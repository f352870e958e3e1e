/*
 * Drives the MDF-e web services: each service class builds one request, checks it and interprets
 * the answer, while the shared base class runs the exchange. TMDFeWebService looks up address,
 * action and version; VersaoServico, filled in that lookup, is then used in the request text and
 * in schema file names, so DefinirURL has to come before DefinirDadosMsg. TratarResposta unwraps
 * the answer into RetWS and copies the status into cStat, xMotivo and Msg. Sending, receipt
 * polling and the situation query work on one manifest list and write protocols into it through
 * AplicarProtocolo. TWebServicesMDFe ties them together: Envia sends, polls the receipt if needed,
 * and falls back to a query by key when the exchange fails.
 */
#include "fiscal/mdfe/MDFeWebServices.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/mdfe/EventoMDFe.h"
#include "fiscal/mdfe/RUDaMDFe.h"
#include "fiscal/mdfe/RetEventoMDFe.h"
#include "fiscal/nfe/Gzip.h"
#include "fiscal/nfe/MensagemXml.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"

namespace fiscal::mdfe {
namespace {

// Drops a leading XML declaration so that the text can be embedded in another document, where a
// second declaration would be ill-formed. The match is at position 0: text with anything before
// the declaration, or with an unterminated one, comes back unchanged.
std::string SemDeclaracao(const std::string& xml) {
  if (xml.rfind("<?xml", 0) != 0) return xml;
  const auto f = xml.find("?>");
  return f == std::string::npos ? xml : xml.substr(f + 2);
}

// The MDFe element of a signed or processed text.
std::string ElementoMDFe(const std::string& x) {
  const auto i = x.find("<MDFe");
  // The closing tag is searched from the opening one, so a stray earlier "</MDFe>" cannot yield a
  // reversed range.
  const auto f = x.find("</MDFe>", i == std::string::npos ? 0 : i);
  if (i == std::string::npos || f == std::string::npos)
    throw ERUDaMDFeException("MDFe não encontrado no XML");
  // 7 is the length of "</MDFe>", which keeps the closing tag in the result. The cut must be
  // byte-exact because the signature covers this text.
  return x.substr(i, f + 7 - i);
}

}  // namespace

// Returns an empty string when the size is acceptable, otherwise the error text. Exactly 1048576
// bytes still passes. The reported size is an integer division, so 2000000 bytes shows as 1953
// Kbytes, and 1048577 bytes is refused although it shows as 1024.
std::string ExcessoDaMensagem(std::size_t tamanho) {
  if (tamanho <= 1048576) return "";
  return "Tamanho do XML de Dados superior a 1024 Kbytes. Tamanho atual: " + std::to_string(tamanho / 1024) +
         " Kbytes";
}

// Fills the result from the answer whose root element is raiz. False means unreadable: wrong root,
// an exception while parsing, or a status of 0. Fields read before a failure keep their new
// values, so callers must not use the object after false.
bool TRetornoMDFe::LerXml(const std::string& xml, const char* raiz) {
  try {
    TLeitor l;
    l.Arquivo = xml;
    if (l.rExtrai(1, raiz).empty()) return false;
    versao = l.rAtributo("versao");
    bool ok = true;
    tpAmb = StrToTipoAmbiente(ok, CampoTexto(l, "tpAmb"));
    verAplic = CampoTexto(l, "verAplic");
    cStat = CampoInteiro(l, "cStat");
    xMotivo = CampoTexto(l, "xMotivo");
    cUF = CampoInteiro(l, "cUF");
    protMDFe = LerProtocolos(l, 2, "protMDFe", "chMDFe");
    // The receipt group is optional; without it nRec and tMed keep their earlier values, which is
    // why callers start from a reset object.
    if (!l.rExtrai(2, "infRec").empty()) {
      nRec = CampoTexto(l, "nRec");
      tMed = CampoInteiro(l, "tMed");
    }
    return cStat != 0;
  } catch (const std::exception&) {
    return false;
  }
}

// Copies one protocol into the manifest with the same access key. The result tells whether such a
// manifest was found, not whether it was authorised: a rejection also returns true. A digest
// mismatch throws ERUDaMDFeException before any protocol field is changed, a type that Envia
// rethrows without trying the recovery query.
bool AplicarProtocolo(TRUDaMDFe& mdfe, TManifestos& manifestos, const TProtDFe& p,
                      const std::string& versao) {
  const std::string chave = SomenteNumeros(p.chDFe);
  for (auto& item : manifestos) {
    Manifesto& m = *item;
    if (m.NumID() != chave) continue;
    // The digests are compared when both sides have one; a rejection without digVal, or a manifest
    // whose signature was not loaded, skips the check.
    if (mdfe.Configuracoes().Geral().ValidarDigest && !p.digVal.empty() &&
        !m.MDFe().signature.DigestValue.empty() && p.digVal != m.MDFe().signature.DigestValue)
      throw ERUDaMDFeException("DigestValue do documento " + m.NumID() + " não confere.");
    TProcMDFe& proc = m.MDFe().procMDFe;
    proc.tpAmb = p.tpAmb;
    proc.verAplic = p.verAplic;
    proc.chMDFe = chave;
    proc.dhRecbto = p.dhRecbto;
    proc.nProt = p.nProt;
    proc.digVal = p.digVal;
    proc.cStat = p.cStat;
    proc.xMotivo = p.xMotivo;
    proc.cMsg = p.cMsg;
    proc.xMsg = p.xMsg;
    // Authorised now (100) or late (150): the legal document is the processed one.
    if (!TRUDaMDFe::CstatConfirmada(p.cStat) || p.XMLprotDFe.empty() || !m.Assinado()) return true;
    const std::string assinado = m.XMLAssinado();
    // The text is already a processed document, for instance after a repeated query, and wrapping
    // it again would nest one mdfeProc in another.
    if (assinado.find("<mdfeProc") != std::string::npos) return true;
    TProcMDFe pm;
    // The signed text goes in as it stands, without being generated again, because any change to
    // its bytes could break the signature.
    pm.XML_MDFe = SemDeclaracao(assinado);
    pm.XML_Prot = p.XMLprotDFe;
    pm.Versao = versao.empty() ? "3.00" : versao;
    // If the wrapping fails, the protocol fields set above stay and the manifest keeps its signed
    // XML.
    if (!pm.GerarXML()) return true;
    // This must come before the save below, which writes XMLOriginal.
    m.setXMLOriginal(pm.Gerador.ArquivoFormatoXML);
    auto& a = mdfe.Configuracoes().Arquivos();
    if (a.Salvar) {
      const std::string padrao = m.CalcularNomeArquivoCompleto();
      mdfe.Gravar(padrao, m.XMLOriginal());
    }
    return true;
  }
  return false;
}

// ---- TMDFeWebService -----------------------------------------------------------------

TMDFeWebService::TMDFeWebService(TRUDaMDFe* owner) : TDFeWebService(owner), mdfe_(owner) {
  HeaderElement = "mdfeCabecMsg";
  BodyElement = "mdfeDadosMsg";
}

// Restores what a previous run may have changed: a synchronous sending empties HeaderElement, and
// without this reset a later asynchronous one would go out without its header name. Derived
// classes call this first and then set their own status_ and layout_, since status_ becomes idle
// here.
void TMDFeWebService::Clear() {
  TDFeWebService::Clear();
  HeaderElement = "mdfeCabecMsg";
  BodyElement = "mdfeDadosMsg";
  status_ = stMDFeIdle;
  cStat = 0;
  xMotivo.clear();
  if (mdfe_) mdfe_->SSL().UseCertificateHTTP = true;
}

void TMDFeWebService::PrepararServico() {
  TDFeWebService::PrepararServico();
  mdfe_->SetStatus(status_);
}

int TMDFeWebService::CodigoUF() const { return conf_->WebServices().UFCodigo(); }

// Clears the four values first so that a failed lookup cannot leave another service's address
// behind, then fills them from the parameters for the state, environment, layout and version.
// CodigoUF is overridden by several services, so the state may come from the manifest, the key or
// the event instead of the configuration.
void TMDFeWebService::DefinirURL() {
  VersaoServico.clear();
  URL.clear();
  Servico.clear();
  SoapAction.clear();
  double versao = VersaoMDFeToDbl(mdfe_->Configuracoes().Geral().VersaoDF);
  // Distribution has its own version line: it is looked up as 1.0 even when the configured
  // document version is 3.00.
  if (layout_ == LayMDFeDistDFeInt) versao = 1.0;
  const std::string uf = SiglaUFDoCodigo(CodigoUF());
  // Naming the base class explicitly picks its overload with output parameters, whatever the
  // derived class declares under the same name.
  mdfe_->TRUDaDFe::LerServicoDeParams("MDFe", uf, conf_->WebServices().Ambiente,
                                      LayOutMDFeToServico(layout_), versao, URL, Servico, SoapAction);
  VersaoServico = mdfe_->VersaoParaTexto(versao);
}

void TMDFeWebService::DefinirServicoEAction() { DefinirServicoEActionPelaPalavra(PalavraServico(), Operacao()); }

void TMDFeWebService::EncerrarServico() { mdfe_->SetStatus(stMDFeIdle); }

std::string TMDFeWebService::GerarVersaoDadosSoap() {
  if (VersaoServico.empty()) VersaoServico = mdfe_->LerVersaoDeParams(layout_);
  return "<versaoDados>" + VersaoServico + "</versaoDados>";
}

std::string TMDFeWebService::MontarUFSoap() { return "<cUF>" + std::to_string(CodigoUF()) + "</cUF>"; }

// Builds folder, base name and service version into one path. With folder "schemas" and version
// "3.00", schMDFe gives "schemas/mdfe_v3.00.xsd"; an empty folder gives a relative name with no
// leading slash. VersaoServico must already be filled.
std::string TMDFeWebService::ArquivoSchemaPedido(TSchemaMDFe schema) const {
  std::string pasta = mdfe_->Configuracoes().Arquivos().PathSchemas();
  if (!pasta.empty() && pasta.back() != '/') pasta += '/';
  // The manifest's and the event's own files begin in lower case (mdfe_v3.00.xsd,
  // eventoMDFe_v3.00.xsd).
  std::string base = SchemaMDFeToStr(schema);
  if (schema == schMDFe) base = "mdfe";
  if (schema == schEventoMDFe) base = "eventoMDFe";
  return pasta + base + "_v" + VersaoServico + ".xsd";
}

// Stops an invalid request before it is sent. The exception type matters: Envia treats
// ERUDaMDFeException as a local refusal and does not query the authority for it.
void TMDFeWebService::ValidarPedido(const std::string& xml, TSchemaMDFe schema) {
  const std::string arquivo = ArquivoSchemaPedido(schema);
  std::string erros;
  if (!mdfe_->ValidarComSchema(xml, arquivo, erros))
    throw ERUDaMDFeException("Falha na validação dos dados do pedido (" +
                             std::filesystem::path(arquivo).filename().string() + "):\r\n" + erros);
}

// ---- status --------------------------------------------------------------------------

void TMDFeStatusServico::Clear() {
  TMDFeWebService::Clear();
  status_ = stMDFeStatusServico;
  layout_ = LayMDFeStatusServico;
  ArqEnv = "ped-sta";
  ArqResp = "sta";
  Retorno = {};
  Retorno.Sufixo = "MDFe";
}

void TMDFeStatusServico::DefinirDadosMsg() {
  TConsStatServ c;
  c.NameSpace = kNamespaceMDFe;
  c.Sufixo = "MDFe";
  c.Versao = VersaoServico;
  c.TpAmb = conf_->WebServices().Ambiente;
  c.CUF = 0;
  DadosMsg = c.GerarXML();
  ValidarPedido(DadosMsg, schconsStatServMDFe);
}

bool TMDFeStatusServico::TratarResposta() {
  Resposta({"mdfeStatusServicoMDFResult", "mdfeRetStatusServicoMDF", "mdfeRetMsg"});
  if (!Retorno.LerXml(RetWS)) throw ERUDaDFeException("Resposta ilegível do webservice:\r\n" + RetWS);
  cStat = Retorno.cStat;
  xMotivo = Retorno.xMotivo;
  Msg = Retorno.xMotivo;
  // The authority's average time is in seconds and the wait in milliseconds, so 5 becomes 5000. A
  // negative value is raised to 0 first, as the unsigned cast would turn it into a huge wait.
  if (conf_->WebServices().AjustaAguardaConsultaRet)
    conf_->WebServices().AguardarConsultaRet = static_cast<unsigned>(std::max(0, Retorno.TMed)) * 1000u;
  // 107 means the service is in operation; any other status is a readable answer but not a
  // success.
  return cStat == 107;
}

// ---- sending -------------------------------------------------------------------------

void TMDFeRecepcao::Clear() {
  TMDFeWebService::Clear();
  status_ = stMDFeRecepcao;
  layout_ = LayMDFeRecepcao;
  ArqEnv = "env-lot";
  ArqResp = "rec";
  Retorno = {};
  Recibo.clear();
}

// Sincrono is set after Clear, which assumes the asynchronous layout, so the layout is chosen
// again here and in DefinirURL. Either method can then run first and still see the right one.
void TMDFeRecepcao::PrepararServico() {
  layout_ = Sincrono ? LayMDFeRecepcaoSinc : LayMDFeRecepcao;
  // The synchronous message carries its state and version inside the manifest.
  if (Sincrono) HeaderElement.clear();
  TMDFeWebService::PrepararServico();
}

void TMDFeRecepcao::DefinirURL() {
  layout_ = Sincrono ? LayMDFeRecepcaoSinc : LayMDFeRecepcao;
  TMDFeWebService::DefinirURL();
}

// The manifest's own state decides which authority is addressed, ahead of the configured one. An
// empty list falls back to the configuration, and DefinirDadosMsg refuses it later.
int TMDFeRecepcao::CodigoUF() const {
  if (!manifestos_.empty()) return manifestos_[0].MDFe().Ide.cUF;
  return TMDFeWebService::CodigoUF();
}

// Builds the message in one of two forms. Synchronous: the bare MDFe element, gzipped and then
// Base64-encoded. Asynchronous: plain XML with the element inside an enviMDFe lot. Exactly one
// manifest is accepted, so an empty list is refused as well as two.
void TMDFeRecepcao::DefinirDadosMsg() {
  if (manifestos_.Count() != 1)
    throw ERUDaMDFeException("ERRO: Envie um manifesto por vez. Quantidade atual: " +
                             std::to_string(manifestos_.Count()));
  const Manifesto& manifesto = manifestos_[0];
  const std::string mdfe = ElementoMDFe(manifestos_[0].XMLAssinado());
  if (Sincrono) {
    // The request is the manifest itself: when this very text already passed the same
    // schema (Manifestos.Validar before the sending), it is not parsed and checked again.
    const std::string schema = ArquivoSchemaPedido(schMDFe);
    // Skipping the check needs both the identical text and the same schema file. Paths are
    // compared in normal form, so "schemas/./mdfe_v3.00.xsd" equals "schemas/mdfe_v3.00.xsd". A
    // change to the manifest after its validation makes the texts differ and the check runs again.
    const bool jaValidado = manifesto.DocumentoValidado() == mdfe &&
                            std::filesystem::path(manifesto.SchemaValidado()).lexically_normal() ==
                                std::filesystem::path(schema).lexically_normal();
    if (!jaValidado) ValidarPedido(mdfe, schMDFe);
    // The authority unpacks a gzip member of any deflate level; the fastest one still
    // leaves a manifest far below the message limit checked below.
    constexpr int kNivelMaisRapido = 1;
    DadosMsg = Base64Encode(GzipCompactar(mdfe, kNivelMaisRapido));
  } else {
    const std::string lote = "<enviMDFe xmlns=\"" + std::string(kNamespaceMDFe) + "\" versao=\"" +
                             VersaoServico + "\">" + Elemento("idLote", Lote) + mdfe + "</enviMDFe>";
    // The lot schema's own name is enviMDFe.
    std::string pasta = mdfe_->Configuracoes().Arquivos().PathSchemas();
    if (!pasta.empty() && pasta.back() != '/') pasta += '/';
    std::string erros;
    if (!mdfe_->ValidarComSchema(lote, pasta + "enviMDFe_v" + VersaoServico + ".xsd", erros))
      throw ERUDaMDFeException("Falha na validação dos dados do lote:\r\n" + erros);
    DadosMsg = lote;
  }
  // The limit applies to what is transmitted: the Base64 text in the synchronous case, the whole
  // lot otherwise.
  const std::string excesso = ExcessoDaMensagem(DadosMsg.size());
  if (!excesso.empty()) throw ERUDaMDFeException(excesso);
}

// A synchronous answer already carries the protocol, so its status replaces that of the envelope
// and success means authorised. An asynchronous answer merely acknowledges the lot: 103 means
// received, and Recibo is the number to poll with.
bool TMDFeRecepcao::TratarResposta() {
  Resposta({"mdfeRecepcaoResult", "mdfeRecepcaoLoteResult", "mdfeRetRecepcao", "mdfeRetMsg"});
  const bool lido = Sincrono ? Retorno.LerXml(RetWS, "retMDFe") : Retorno.LerXml(RetWS, "retEnviMDFe");
  if (!lido) throw ERUDaDFeException("Resposta ilegível do webservice:\r\n" + RetWS);
  cStat = Retorno.cStat;
  xMotivo = Retorno.xMotivo;
  Msg = Retorno.xMotivo;
  Recibo = Retorno.nRec;
  if (Sincrono) {
    for (const TProtDFe& p : Retorno.protMDFe) {
      AplicarProtocolo(*mdfe_, manifestos_, p, VersaoServico);
      cStat = p.cStat;
      xMotivo = p.xMotivo;
      Msg = p.xMotivo;
    }
    return TRUDaMDFe::CstatConfirmada(cStat);
  }
  return cStat == 103;
}

// ---- receipt polling -----------------------------------------------------------------

void TMDFeRetRecepcao::Clear() {
  TMDFeWebService::Clear();
  status_ = stMDFeRetRecepcao;
  layout_ = LayMDFeRetRecepcao;
  ArqEnv = "ped-rec";
  ArqResp = "pro-rec";
  Retorno = {};
}

void TMDFeRetRecepcao::DefinirDadosMsg() {
  DadosMsg = "<consReciMDFe xmlns=\"" + std::string(kNamespaceMDFe) + "\" versao=\"" + VersaoServico +
             "\"><tpAmb>" + TipoAmbienteToStr(conf_->WebServices().Ambiente) + "</tpAmb>" +
             Elemento("nRec", Recibo) + "</consReciMDFe>";
  ValidarPedido(DadosMsg, schconsReciMDFe);
}

// The return value here means "keep polling", not success: 105 says the lot is still being
// processed. Executar judges the final outcome once the polling is over.
bool TMDFeRetRecepcao::TratarResposta() {
  Resposta({"mdfeRetRecepcaoResult", "mdfeRetMsg"});
  // The same object receives each polling answer, so it is emptied first to keep values of an
  // earlier one from surviving.
  Retorno = {};
  if (!Retorno.LerXml(RetWS, "retConsReciMDFe"))
    throw ERUDaDFeException("Resposta ilegível do webservice:\r\n" + RetWS);
  cStat = Retorno.cStat;
  xMotivo = Retorno.xMotivo;
  Msg = Retorno.xMotivo;
  return cStat == 105;  // in process: ask again
}

// Polls until the lot leaves the processing state, then applies the protocols. The status is set
// back to idle on the exception path too, before the exception goes on to the caller.
bool TMDFeRetRecepcao::Executar() {
  Consultas = 0;
  try {
    ConsultarEnquantoEmProcessamento(Recibo, Consultas);
  } catch (...) {
    mdfe_->SetStatus(stMDFeIdle);
    throw;
  }
  mdfe_->SetStatus(stMDFeIdle);
  // 104 means the lot was processed, which says nothing yet about the manifest: its own verdict is
  // in the protocol. Any other final status ends here with the authority's reason in Msg.
  if (Retorno.cStat != 104) {
    Msg = Retorno.xMotivo;
    return false;
  }
  // Stays false when the answer has no protocol; with several, the last one decides the result,
  // cStat and Msg.
  bool autorizado = false;
  for (const TProtDFe& p : Retorno.protMDFe) {
    AplicarProtocolo(*mdfe_, manifestos_, p, VersaoServico);
    cStat = p.cStat;
    Msg = p.xMotivo;
    autorizado = TRUDaMDFe::CstatConfirmada(p.cStat);
  }
  return autorizado;
}

// ---- situation query -----------------------------------------------------------------

void TMDFeConsulta::Clear() {
  TMDFeWebService::Clear();
  status_ = stMDFeConsulta;
  layout_ = LayMDFeConsulta;
  ArqEnv = "ped-sit";
  ArqResp = "sit";
  Retorno = {};
  protMDFe.clear();
  procEventoMDFe.clear();
  ArquivosEventos.clear();
}

// The state code comes from the access key, so a manifest issued in another state is looked up at
// the right authority. The configured state serves when the key yields no code.
int TMDFeConsulta::CodigoUF() const {
  const int uf = CodigoUFDaChave(MDFeChave);
  return uf > 0 ? uf : TMDFeWebService::CodigoUF();
}

void TMDFeConsulta::DefinirDadosMsg() {
  const std::string chave = SomenteNumeros(MDFeChave);
  if (!ValidarChaveAcesso(chave)) throw ERUDaMDFeException("Chave inválida: " + MDFeChave);
  DadosMsg = "<consSitMDFe xmlns=\"" + std::string(kNamespaceMDFe) + "\" versao=\"" + VersaoServico +
             "\"><tpAmb>" + TipoAmbienteToStr(conf_->WebServices().Ambiente) +
             "</tpAmb><xServ>CONSULTAR</xServ>" + Elemento("chMDFe", chave) + "</consSitMDFe>";
  ValidarPedido(DadosMsg, schconsSitMDFe);
}

// Reads the status, applies the protocol to a loaded manifest with the same key, and collects the
// events. A key with no loaded manifest is fine: AplicarProtocolo returns false, which is ignored
// here, and protMDFe still holds the protocol text.
bool TMDFeConsulta::TratarResposta() {
  Resposta({"mdfeConsultaMDFResult", "mdfeRetConsMDF", "mdfeRetMsg"});
  Retorno = {};
  if (!Retorno.LerXml(RetWS, "retConsSitMDFe"))
    throw ERUDaDFeException("Resposta ilegível do webservice:\r\n" + RetWS);
  cStat = Retorno.cStat;
  xMotivo = Retorno.xMotivo;
  Msg = Retorno.xMotivo;
  for (const TProtDFe& p : Retorno.protMDFe) {
    protMDFe = p.XMLprotDFe;
    AplicarProtocolo(*mdfe_, manifestos_, p, VersaoServico);
  }
  procEventoMDFe.clear();
  ArquivosEventos.clear();
  TLeitor l;
  l.Arquivo = RetWS;
  if (!l.rExtrai(1, "retConsSitMDFe").empty())
    for (int i = 1;; ++i) {
      const TGrupoXml g = l.rExtrai(2, "procEventoMDFe", i);
      if (g.empty()) break;
      const std::string xml = g.Texto();
      procEventoMDFe.push_back(xml);
      if (!ExtrairEventos) continue;
      TLeitor ev;
      ev.Arquivo = xml;
      if (ev.rExtrai(1, "infEvento").empty()) continue;
      // The event's own Id, digits only: nothing else of the answer reaches the name.
      const std::string id = SomenteNumeros(ev.rAtributo("Id"));
      // The digits are event type (6), access key (44) and sequence (2 or 3): 6 + 44 + 2 = 52, or
      // 53. This check also guarantees that both substr calls below stay within range.
      if (id.size() < 52 || id.size() > 53) continue;
      bool ok = true;
      const TfscTpEvento tipo = StrToTpEventoMDFe(ok, id.substr(0, 6));
      auto& a = mdfe_->Configuracoes().Arquivos();
      // The key starts at digit 6, after the event type; its first 6 digits are state, year and
      // month, so the issuer's 14 digits begin at 6 + 6 = 12.
      std::string pasta = a.GetPathEvento(tipo, SomenteNumeros(id.substr(12, 14)));
      if (!pasta.empty() && pasta.back() != '/') pasta += '/';
      const std::string arquivo = pasta + id + "-procEventoMDFe.xml";
      if (mdfe_->Gravar(arquivo, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xml)) ArquivosEventos.push_back(arquivo);
    }
  // The query's verdict: found authorised, processed or cancelled.
  return TRUDaMDFe::CstatProcessado(cStat) || TRUDaMDFe::CstatCancelada(cStat);
}

// ---- events --------------------------------------------------------------------------

void TMDFeEnvEvento::Clear() {
  TMDFeWebService::Clear();
  status_ = stMDFeEvento;
  layout_ = LayMDFeEvento;
  ArqEnv = "ped-eve";
  ArqResp = "eve";
  EventoRetorno.clear();
}

// Uses the organ of the event being sent, so one batch may address different authorities. The
// index is checked because this can be called with no event in the list.
int TMDFeEnvEvento::CodigoUF() const {
  if (atual_ < eventos_.Evento.Count()) {
    const int uf = eventos_.Evento[atual_].InfEvento.COrgao();
    if (uf > 0) return uf;
  }
  return TMDFeWebService::CodigoUF();
}

// Generates, signs and validates the event at atual_. It works on a copy with an empty signature,
// so a resend is signed afresh; the generated Id is copied back because TratarResposta names the
// saved file after it.
void TMDFeEnvEvento::DefinirDadosMsg() {
  TInfEventoCollectionItem& item = eventos_.Evento[atual_];
  TEventoMDFe um;
  um.Versao = VersaoServico;
  um.Evento.New() = item;
  um.Evento[0].signature = {};
  um.GerarXML();  // alerts stay in the schema check below
  item.InfEvento.Id = um.Evento[0].InfEvento.Id;
  try {
    eventoAssinado_ = mdfe_->SSL().Assinar(um.Gerador.ArquivoFormatoXML, "eventoMDFe", "infEvento");
  } catch (const std::exception& e) {
    throw ERUDaMDFeException(std::string("Falha ao assinar o Evento do MDF-e\r\n") + e.what());
  }
  const std::string evento = SemDeclaracao(eventoAssinado_);
  ValidarPedido(evento, schEventoMDFe);
  const TSchemaMDFe detalhe = SchemaDoEvento(item.InfEvento.tpEvento);
  // The event schema is followed by a second check of the type-specific group against its own
  // schema; schErro means the type has none.
  if (detalhe != schErro) {
    std::string grupo = SchemaMDFeToStr(detalhe);
    // For this type the XML element and the schema have different names, so the group is searched
    // under its element name.
    if (detalhe == schevInclusaoDFeMDFe) grupo = "evIncDFeMDFe";
    ValidarPedido(ExtrairGrupoComNamespace(evento, grupo, kNamespaceMDFe), detalhe);
  }
  DadosMsg = evento;
}

// Accepts the result only if it belongs to the event just sent. False means refused or mismatched;
// unreadable answers throw. A refusal is still stored in RetInfEvento so that the caller can see
// the reason.
bool TMDFeEnvEvento::TratarResposta() {
  Resposta({"mdfeRecepcaoEventoResult", "mdfeRetRecepcaoEvento", "mdfeRetMsg"});
  EventoRetorno = RetWS;
  TInfEventoCollectionItem& item = eventos_.Evento[atual_];
  TRetEventoMDFe leitor;
  leitor.Leitor.Arquivo = RetWS;
  if (!leitor.LerXml() || leitor.retEvento.empty() || leitor.retEvento[0].XML.empty())
    throw ERUDaDFeException("Resposta ilegível do webservice:\r\n" + RetWS);
  const TRetInfEvento r = leitor.retEvento[0];
  cStat = r.cStat;
  xMotivo = r.xMotivo;
  Msg = r.xMotivo;
  const TInfEvento& e = item.InfEvento;
  // 135 and 136 are the two statuses taken as registered.
  const bool registrado = r.cStat == 135 || r.cStat == 136;
  const bool confere = SomenteNumeros(r.chMDFe) == SomenteNumeros(e.chMDFe) && r.tpEvento == e.tpEvento &&
                       r.nSeqEvento == e.nSeqEvento;
  // Key, type and sequence must all match before a registration is believed. On a mismatch the
  // item's RetInfEvento is left untouched.
  if (registrado && !confere) {
    Msg = "O resultado do evento não confere com o evento enviado (chave " + r.chMDFe + ", tipo " +
          TpEventoToStr(r.tpEvento) + ", sequência " + std::to_string(r.nSeqEvento) + ")";
    return false;
  }
  item.RetInfEvento = r;
  if (!registrado) return false;
  // The registered event with the authority's result: the legal document of the event.
  const auto i = RetWS.find("<retEventoMDFe");
  const auto f = RetWS.rfind("</retEventoMDFe>");
  // 16 is the length of "</retEventoMDFe>", so the closing tag is included.
  const std::string ret = RetWS.substr(i, f + 16 - i);
  const std::string proc = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoMDFe xmlns=\"" +
                           std::string(kNamespaceMDFe) + "\" versao=\"" + VersaoServico + "\">" +
                           SemDeclaracao(eventoAssinado_) + ret + "</procEventoMDFe>";
  // Replaces the answer's own XML, stored with r above, by the complete document: the signed event
  // followed by its result.
  item.RetInfEvento.XML = proc;
  auto& a = mdfe_->Configuracoes().Arquivos();
  if (a.Salvar || a.SalvarEvento) {
    // Digits of our own Id only: nothing of the answer reaches the file name.
    const std::string nome = SomenteNumeros(e.Id) + "-procEventoMDFe.xml";
    std::string pasta = a.GetPathEvento(e.tpEvento, SomenteNumeros(e.CNPJCPF));
    if (!pasta.empty() && pasta.back() != '/') pasta += '/';
    item.RetInfEvento.NomeArquivo = pasta + nome;
    mdfe_->Gravar(item.RetInfEvento.NomeArquivo, proc);
  }
  return true;
}

// Sends the events one at a time; atual_ tells the overridden methods which one is current. A
// refused event makes the result false but the remaining ones are still sent, whereas an exception
// ends the loop.
bool TMDFeEnvEvento::Executar() {
  if (eventos_.Evento.empty()) throw ERUDaMDFeException("ERRO: Nenhum Evento adicionado");
  bool todos = true;
  for (atual_ = 0; atual_ < eventos_.Evento.Count(); ++atual_) {
    TInfEvento& e = eventos_.Evento[atual_].InfEvento;
    // Defaults are filled in before the base Executar, which builds and signs the message from
    // them. Taxpayer number, sequence and time are set only where missing, while the environment
    // is overwritten so that it agrees with the service addressed.
    if (e.CNPJCPF.empty()) e.CNPJCPF = mdfe_->SSL().CertCNPJ();
    e.tpAmb = conf_->WebServices().Ambiente;
    if (e.nSeqEvento == 0) e.nSeqEvento = 1;
    if (e.dhEvento.isNull()) e.dhEvento = mdfe_->Relogio ? mdfe_->Relogio() : DataHoraAtualFusoConfigurado(*mdfe_);
    if (!TDFeWebService::Executar()) todos = false;
  }
  atual_ = 0;
  return todos;
}

// ---- manifests not closed ------------------------------------------------------------

void TMDFeConsultaMDFeNaoEnc::Clear() {
  TMDFeWebService::Clear();
  status_ = stMDFeConsulta;
  layout_ = LayMDFeConsNaoEnc;
  ArqEnv = "ped-cons";
  ArqResp = "cons";
  InfMDFe.clear();
}

// The number is reduced to digits and checked first; 11 digits select the CPF element and
// otherwise CNPJ is used.
void TMDFeConsultaMDFeNaoEnc::DefinirDadosMsg() {
  const std::string doc = SomenteNumeros(CNPJCPF);
  if (!CNPJouCPFValido(doc)) throw ERUDaMDFeException("CNPJ/CPF inválido: " + CNPJCPF);
  DadosMsg = "<consMDFeNaoEnc xmlns=\"" + std::string(kNamespaceMDFe) + "\" versao=\"" + VersaoServico +
             "\"><tpAmb>" + TipoAmbienteToStr(conf_->WebServices().Ambiente) +
             "</tpAmb><xServ>CONSULTAR NÃO ENCERRADOS</xServ>" + Elemento(doc.size() == 11 ? "CPF" : "CNPJ", doc) +
             "</consMDFeNaoEnc>";
  ValidarPedido(DadosMsg, schconsMDFeNaoEnc);
}

// Collects key and protocol number of each open manifest. Failures inside the try block, including
// a missing root element, are reported with the full answer text.
bool TMDFeConsultaMDFeNaoEnc::TratarResposta() {
  Resposta({"mdfeConsNaoEncResult", "mdfeRetConsMDFeNaoEnc", "mdfeRetMsg"});
  InfMDFe.clear();
  try {
    TLeitor l;
    l.Arquivo = RetWS;
    if (l.rExtrai(1, "retConsMDFeNaoEnc").empty()) throw ERUDaDFeException("sem retConsMDFeNaoEnc");
    cStat = CampoInteiro(l, "cStat");
    xMotivo = CampoTexto(l, "xMotivo");
    for (int i = 1;; ++i) {
      if (l.rExtrai(2, "infMDFe", i).empty()) break;
      InfMDFe.push_back({CampoTexto(l, "chMDFe"), CampoTexto(l, "nProt")});
    }
  } catch (const std::exception&) {
    throw ERUDaDFeException("Resposta ilegível do webservice:\r\n" + RetWS);
  }
  Msg = xMotivo;
  // Both statuses count as success, so callers should look at InfMDFe to learn whether there are
  // open manifests.
  return cStat == 111 || cStat == 112;
}

// ---- distribution --------------------------------------------------------------------

void TDistribuicaoDFe::Clear() {
  TMDFeWebService::Clear();
  status_ = stMDFeDistDFeInt;
  layout_ = LayMDFeDistDFeInt;
  ArqEnv = "con-dist";
  ArqResp = "dist";
  retDistDFeInt = TRetDistDFeInt("MDFe");
  ListaArqs.clear();
}

void TDistribuicaoDFe::DefinirDadosMsg() {
  TDistDFeInt d;
  d.NameSpace = kNamespaceMDFe;
  d.Versao = VersaoServico;
  d.TagChave = "chMDFe";
  d.TpAmb = conf_->WebServices().Ambiente;
  d.CNPJCPF = CNPJCPF;
  d.ultNSU = ultNSU;
  d.NSU = NSU;
  d.Chave = Trim(chMDFe);
  DadosMsg = d.GerarXML();
}

// Reads the batch of documents, derives a file name for each recognised one and saves it if
// configured. ListaArqs receives bare names without folder, even when saving is off.
bool TDistribuicaoDFe::TratarResposta() {
  Resposta({"mdfeDistDFeInteresseResult", "mdfeRetMsg"});
  retDistDFeInt = TRetDistDFeInt("MDFe");
  ListaArqs.clear();
  try {
    if (!retDistDFeInt.LerXml(RetWS)) throw ERUDaDFeException("sem retDistDFeInt");
  } catch (const std::exception&) {
    throw ERUDaDFeException("Resposta ilegível do webservice:\r\n" + RetWS);
  }
  cStat = retDistDFeInt.cStat;
  xMotivo = retDistDFeInt.xMotivo;
  Msg = xMotivo;
  auto& a = mdfe_->Configuracoes().Arquivos();
  for (const TDocZip& doc : retDistDFeInt.docZip) {
    // Documents without text are skipped here but remain in retDistDFeInt for the caller.
    if (doc.XML.empty()) continue;
    std::string nome;
    // Names of digits only, taken from the parsed document: nothing else of the answer
    // reaches a path.
    TLeitor l;
    l.Arquivo = doc.XML;
    try {
      if (doc.schema == schprocMDFe && !l.rExtrai(1, "infMDFe").empty()) {
        const std::string chave = SomenteNumeros(l.rAtributo("Id"));
        // The name stays empty if the key fails validation, and the document is then neither
        // listed nor saved.
        if (ValidarChaveAcesso(chave)) nome = chave + "-mdfe.xml";
      } else if (doc.schema == schprocEventoMDFe && !l.rExtrai(1, "infEvento").empty()) {
        const std::string id = SomenteNumeros(l.rAtributo("Id"));
        if (id.size() >= 52 && id.size() <= 53) nome = id + "-procEventoMDFe.xml";
      }
    } catch (const std::exception&) {
      nome.clear();  // not XML: nothing to save
    }
    if (nome.empty()) continue;
    ListaArqs.push_back(nome);
    if (a.Salvar) {
      std::string pasta = a.PathSalvar();
      if (!pasta.empty() && pasta.back() != '/') pasta += '/';
      mdfe_->Gravar(pasta + nome, doc.XML);
    }
  }
  // 137 means no document was found and 138 that some were; both are regular answers.
  return cStat == 137 || cStat == 138;
}

// ---- the services together -----------------------------------------------------------

// ---- generic sending -----------------------------------------------------------------

void TMDFeEnvioWebService::Clear() {
  TMDFeWebService::Clear();
  status_ = stMDFeEnvioWebService;
  Versao.clear();
}

void TMDFeEnvioWebService::DefinirURL() {
  URL = URLEnvio;  // empty: the base refuses it by the service's name
}

void TMDFeEnvioWebService::DefinirServicoEAction() {
  Servico = SoapActionEnvio;
  SoapAction = SoapActionEnvio;
}

// The caller's XML is sent exactly as given, without schema validation. The whole document is made
// the current group so that the version attribute can be read from it.
void TMDFeEnvioWebService::DefinirDadosMsg() {
  TLeitor l;
  l.Arquivo = XMLEnvio;
  l.Grupo = l.Documento();
  Versao = l.rAtributo("versao");
  DadosMsg = XMLEnvio;
}

// Returns the content of the SOAP body uninterpreted. True means that an answer arrived, not that
// the authority accepted the request.
bool TMDFeEnvioWebService::TratarResposta() {
  RetWS = ConteudoDaResposta(RetornoWS, {"Body"});
  return true;
}

// Enviar, Retorno and Consulta are given the same manifest list, so a protocol applied by one is
// visible through the owner and to the others.
TWebServicesMDFe::TWebServicesMDFe(TRUDaMDFe& owner)
    : StatusServico(&owner),
      Enviar(&owner, owner.Manifestos),
      Retorno(&owner, owner.Manifestos),
      Consulta(&owner, owner.Manifestos),
      EnvEvento(&owner, owner.EventoMDFe),
      ConsultaMDFeNaoEnc(&owner),
      DistribuicaoDFe(&owner),
      EnvioWebService(&owner),
      owner_(owner) {}

// Finds out whether a manifest was authorised although its answer was lost. The result of Executar
// is ignored because a query also succeeds for a cancelled manifest; what counts is whether the
// applied protocol left the first manifest confirmed. A failing query gives false, so the caller
// can report the original error.
bool TWebServicesMDFe::RecuperarPorConsulta() {
  if (owner_.Manifestos.empty()) return false;
  Consulta.Clear();
  Consulta.MDFeChave = owner_.Manifestos[0].NumID();
  try {
    Consulta.Executar();
  } catch (const std::exception&) {
    return false;
  }
  return owner_.Manifestos[0].Confirmado();
}

// Returns true or throws; a refusal by the authority becomes an exception with its reason. Lote
// and Sincrono are assigned after Clear, and the receipt number is handed to Retorno once the lot
// is accepted.
bool TWebServicesMDFe::Envia(const std::string& lote, bool sincrono) {
  Enviar.Clear();
  Retorno.Clear();
  Enviar.Lote = lote;
  Enviar.Sincrono = sincrono;
  bool ok = false;
  try {
    ok = Enviar.Executar();
  } catch (const ERUDaMDFeException&) {
    throw;  // refused here, before sending
  } catch (const std::exception& e) {
    // Without a message or a transmission attempt the authority cannot have the manifest, so the
    // original error goes on. After an attempt the manifest may have been authorised despite the
    // failure, hence the query before reporting an error.
    if (Enviar.DadosMsg.empty() || Enviar.Tentativas() == 0) throw;
    if (RecuperarPorConsulta()) return true;
    throw ERUDaDFeException(std::string(e.what()));
  }
  if (!sincrono && Enviar.cStat == 103) {
    Retorno.Recibo = Enviar.Recibo;
    try {
      ok = Retorno.Executar();
    } catch (const ERUDaMDFeException&) {
      throw;
    } catch (const std::exception& e) {
      // The lot was already accepted at this point, so a polling failure leaves the outcome open
      // and the query by key can settle it.
      if (RecuperarPorConsulta()) return true;
      throw;
    }
    if (!ok) throw ERUDaDFeException(Retorno.Msg);
    return true;
  }
  if (!ok) throw ERUDaDFeException(Enviar.Msg);
  return true;
}

}  // namespace fiscal::mdfe
