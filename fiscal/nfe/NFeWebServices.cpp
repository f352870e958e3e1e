/*
 * Talks to the Brazilian tax authority's NF-e and NFC-e web services: service status, batch
 * submission, receipt polling, query by key, number voiding, events, document distribution, NFC-e
 * security codes and a free-form envelope. A typical service picks address and layout, builds its
 * message and reads the answer into cStat, xMotivo and Msg. DefinirURL sets the VersaoServico that
 * the message builders write, so it has to run before DefinirDadosMsg. Submission, polling and
 * query share the owner's note list and store protocols in it through AplicarProtocolo, which also
 * builds and saves the nfeProc. TWebServices holds the services, and Envia chains submission,
 * polling and query until the notes are authorised or an exception names those that are not.
 */
#include "fiscal/nfe/NFeWebServices.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/nfe/Gzip.h"
#include "fiscal/nfe/MensagemXml.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/nfe/fscProcNFe.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/util/ValidadorSchema.h"

namespace fiscal {
namespace {

// Drops a leading XML declaration so the text can be embedded in another document, where a second
// declaration would be malformed XML: `<?xml version="1.0"?><NFe/>` becomes `<NFe/>`. A text that
// does not start with the declaration, or whose declaration is never closed, comes back unchanged.
std::string SemDeclaracao(const std::string& xml) {
  if (xml.rfind("<?xml", 0) != 0) return xml;
  const auto f = xml.find("?>");
  return f == std::string::npos ? xml : xml.substr(f + 2);
}

// Characters of a UTF-8 text (continuation bytes not counted).
std::size_t Utf8Caracteres(const std::string& s) {
  // "ação" takes 6 bytes but counts as 4, which is what the 15-character minimum of the voiding
  // justification needs; size() would let shorter accented texts through.
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The nfeProc of a processed note, saved under its standard name (and over the file it
// was loaded from).
void GravarProcessada(TRUDaNFe& nfe, NotaFiscal& n) {
  TArquivosConfNFe& a = nfe.Configuracoes().Arquivos();
  if (!a.Salvar || (a.SalvarApenasNFeProcessadas && !n.Processada())) return;
  const std::string padrao = n.CalcularNomeArquivoCompleto();
  // The file the note was loaded from is rewritten only when it has another name than the standard
  // one and still exists, so a stale path does not create a second copy.
  if (!n.NomeArq.empty() && n.NomeArq != padrao && std::filesystem::exists(n.NomeArq))
    nfe.Gravar(n.NomeArq, n.XMLOriginal());
  nfe.Gravar(padrao, n.XMLOriginal());
}

// Copies a protocol into the note and, for a processed status, joins the signed note and the
// protocol into an nfeProc that replaces the note's XML. The digest comparison comes first, so a
// protocol issued for other content throws before any field of the note changes. It is skipped
// when either digest is empty, because there is nothing to compare.
void AplicarProtocolo(TRUDaNFe& nfe, NotaFiscal& n, const TProtDFe& p, const std::string& versao) {
  if (nfe.Configuracoes().Geral().ValidarDigest && !p.digVal.empty() && !n.NFe().signature.DigestValue.empty() &&
      p.digVal != n.NFe().signature.DigestValue)
    throw ERUDaNFeException("DigestValue do documento " + n.NumID() + " não confere.");
  TProcNFe& proc = n.NFe().procNFe;
  proc.tpAmb = p.tpAmb;
  proc.verAplic = p.verAplic;
  proc.chNFe = p.chDFe;
  proc.dhRecbto = p.dhRecbto;
  proc.nProt = p.nProt;
  proc.digVal = p.digVal;
  proc.cStat = p.cStat;
  proc.xMotivo = p.xMotivo;
  proc.cMsg = p.cMsg;
  proc.xMsg = p.xMsg;
  // The status fields above are kept in every case, so a rejection can be reported later. Without
  // a processed status, the protocol's own XML and a signed note there is no nfeProc to build, and
  // the note's XML stays as it was.
  if (!TRUDaNFe::CstatProcessado(p.cStat) || p.XMLprotDFe.empty() || !n.Assinada()) return;
  const std::string assinado = n.XMLAssinado();
  if (assinado.find("<nfeProc") != std::string::npos) return;  // already processed
  TProcNFe pn;
  pn.XML_NFe = SemDeclaracao(assinado);
  pn.XML_prot = p.XMLprotDFe;
  // The batch version goes into the nfeProc; an empty one falls back to 4.00.
  pn.Versao = versao.empty() ? "4.00" : versao;
  if (!pn.GerarXML()) return;
  n.setXMLOriginal(pn.Gerador.ArquivoFormatoXML);
  GravarProcessada(nfe, n);
}

// True when every note is authorised; otherwise `msg` lists those that are not.
bool TodasConfirmadas(TNotasFiscais& notas, std::string& msg) {
  std::string falta;
  // One line per unauthorised note: number 12 with status 204 gives "12->204-" followed by the
  // note's message.
  for (auto& n : notas)
    if (!n->Confirmada())
      falta += std::to_string(n->NFe().Ide.nNF) + "->" + std::to_string(n->cStat()) + "-" + n->Msg() + "\r\n";
  // An empty list returns false and leaves `msg` as it was, so "no notes" never passes for
  // success. `msg` is replaced only when some note is missing its authorisation.
  if (falta.empty()) return !notas.empty();
  msg = "Nota(s) não confirmadas:\r\n" + falta;
  return false;
}

}  // namespace

// Hands each protocol to the note with the same key and returns whether the whole list is now
// authorised, not just the notes that got a protocol here. A protocol whose key matches no note is
// ignored. `msg` starts as the first protocol's reason and is overwritten by the list of
// unconfirmed notes when there are any.
bool AplicarProtocolos(TRUDaNFe& nfe, TNotasFiscais& notas, const std::vector<TProtDFe>& protocolos,
                       const std::string& versao, std::string& msg) {
  if (!protocolos.empty()) msg = protocolos.front().xMotivo;
  for (const TProtDFe& p : protocolos) {
    // The key is reduced to digits before it is compared with NumID(), so formatting in the answer
    // does not prevent a match.
    const std::string chave = SomenteNumeros(p.chDFe);
    for (auto& n : notas)
      if (n->NumID() == chave) {
        AplicarProtocolo(nfe, *n, p, versao);
        break;
      }
  }
  return TodasConfirmadas(notas, msg);
}

// Returns an error text when the message exceeds 512000 bytes (500 x 1024) and an empty string
// otherwise; exactly 512000 still passes. The size shown is rounded down: 600000 bytes are
// reported as 585 Kbytes.
std::string ExcessoDoLote(std::size_t tamanho) {
  if (tamanho <= 512000) return "";
  return "Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: " + std::to_string(tamanho / 1024) +
         " Kbytes";
}

// ---- TNFeWebService ------------------------------------------------------------------

TNFeWebService::TNFeWebService(TRUDaNFe* owner) : TDFeWebService(owner), nfe_(owner) {}

// Puts the service back to idle with no result. Derived versions call this first and then set
// their own status, layout and file suffixes, since this one would otherwise overwrite the status
// with stIdle.
void TNFeWebService::Clear() {
  TDFeWebService::Clear();
  status_ = stIdle;
  cStat = 0;
  xMotivo.clear();
  if (nfe_) nfe_->SSL().UseCertificateHTTP = true;
}

// Saves the SSL type and header element that EncerrarServico puts back, so the two must be called
// as a pair. Layouts above 3.10 are sent without the header element. The status shown while the
// service runs is the one its Clear() set.
void TNFeWebService::PrepararServico() {
  TDFeWebService::PrepararServico();
  oldSSLType_ = nfe_->SSL().SSLType;
  oldHeader_ = HeaderElement;
  if (VersaoDF() > ve310) HeaderElement.clear();
  nfe_->SetStatus(status_);
}

TfscVersaoDF TNFeWebService::VersaoDF() const { return nfe_->Configuracoes().Geral().VersaoDF; }

// Picks out the case that needs older service names: state code 29, model 55, layout 3.10 and
// normal emission, all four together. The status, query and voiding services ask it when they
// choose service word and action; under SVC contingency it is false, because emission is then not
// normal.
bool TNFeWebService::NFe310DaBahia(int modelo) const {
  auto& c = nfe_->Configuracoes();
  return c.WebServices().UFCodigo() == 29 && modelo == 55 && VersaoDF() == ve310 &&
         c.Geral().FormaEmissao == teNormal;
}

// Under SVC contingency the request goes to the virtual authority whatever the state; in the other
// emission forms `uf` passes through. With teSVCRS, "SP" becomes "SVC-RS".
std::string TNFeWebService::UFDoServico(const std::string& uf) const {
  switch (nfe_->Configuracoes().Geral().FormaEmissao) {
    case teSVCAN: return "SVC-AN";
    case teSVCRS: return "SVC-RS";
    default: return uf;
  }
}

// Looks up address, service and SOAP action for a model, state and environment, then sets
// VersaoServico. The old values are cleared first so that nothing from an earlier call with
// another state or model survives a lookup that finds nothing. An empty `servico` takes the name
// that belongs to layout_, so layout_ must be set before this call.
void TNFeWebService::DefinirURLPara(const std::string& modelo, const std::string& uf, TfscTipoAmbiente amb,
                                    const std::string& servico) {
  VersaoServico.clear();
  URL.clear();
  Servico.clear();
  SoapAction.clear();
  double versao = VersaoDFToDbl(VersaoDF());
  nfe_->TRUDaDFe::LerServicoDeParams(modelo, uf, amb, servico.empty() ? LayOutToServico(layout_) : servico, versao,
                                     URL, Servico, SoapAction);
  VersaoServico = nfe_->VersaoParaTexto(versao);
}

// Default for requests that carry no key or note of their own: model, state and environment all
// come from the configuration. Services that know a key or a note derive model and state from that
// instead.
void TNFeWebService::DefinirURL() {
  auto& ws = nfe_->Configuracoes().WebServices();
  DefinirURLPara(nfe_->GetNomeModeloDFe(), UFDoServico(ws.UF()), ws.Ambiente);
}

// Layouts before 4.00 use the service's former word when it has one; a service that returns an
// empty former word goes through the current naming even with an old layout.
void TNFeWebService::DefinirServicoEAction() {
  if (VersaoDF() < ve400 && !PalavraServicoAnterior().empty()) {
    DefinirServicoEActionAnterior();
    return;
  }
  DefinirServicoEActionPelaPalavra(PalavraServico(), Operacao());
}

// Service and action are the same text here. Status and voiding extend this with a method suffix
// on the action when NFe310DaBahia applies.
void TNFeWebService::DefinirServicoEActionAnterior() {
  Servico = PrefixoSoapAction() + PalavraServicoAnterior();
  SoapAction = Servico;
}

// Does nothing beyond the base step without an Integrador. The component name is set in any case,
// but version and method only when the service has an Integrador method; the flag passed with the
// method tells it whether this is the test environment.
void TNFeWebService::DefinirParametrosIntegrador() {
  TDFeWebService::DefinirParametrosIntegrador();
  if (!TemIntegrador()) return;
  TRUDaIntegrador& integ = *owner_->Integrador();
  const auto& g = nfe_->Configuracoes().Geral();
  integ.NomeComponente = UpperAscii(ModeloDFToPrefixo(g.ModeloDF()));
  const std::string metodo = MetodoIntegrador();
  if (metodo.empty()) return;
  integ.DefinirParametro("versaoDados", VersaoDFToStr(g.VersaoDF));
  integ.SetNomeMetodo(metodo, conf_->WebServices().Ambiente == taHomologacao);
}

namespace {
// Two decimals with a point, whatever the workstation's locale.
std::string Decimal2(double v) {
  // The result is cut at r.ptr because to_chars writes no terminating zero. A version of 4 comes
  // out as "4.00".
  char b[32];
  const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 2);
  return std::string(b, r.ptr);
}
}  // namespace

// Describes one note to the Integrador: version, key digits, issue time and total. It dereferences
// the Integrador without a check, so callers test TemIntegrador() first, and also that a note
// exists.
void TNFeWebService::ParametrosNotaIntegrador(const NotaFiscal& n) {
  TRUDaIntegrador& integ = *owner_->Integrador();
  const TNFe& nf = n.NFe();
  const rtl::DateTime& e = nf.Ide.dEmi;
  // Fourteen digits plus the terminator fit in 16 bytes: 5 March 2024, 09:07:02 becomes
  // "20240305090702".
  char data[16];
  std::snprintf(data, sizeof data, "%04d%02d%02d%02d%02d%02d", e.date.year, e.date.month, e.date.day, e.time.hour,
                e.time.minute, e.time.second);
  integ.DefinirParametro("versaoDados", Decimal2(nf.infNFe.Versao()));
  integ.DefinirParametro("NumeroNFCe", SomenteNumeros(nf.infNFe.ID));
  integ.DefinirParametro("DataHoraNFCeGerado", data);
  integ.DefinirParametro("ValorNFCe", nf.Total.ICMSTot.vNF.plain(2));
}

void TNFeWebService::TransmitirDados() {
  TRUDaIntegrador* integ = owner_->Integrador();
  if (!integ || nfe_->Configuracoes().Geral().ModeloDF() != moNFe) {
    TDFeWebService::TransmitirDados();
    return;
  }
  // Model 55 goes straight to the authority; the Integrador is linked again afterwards.
  owner_->setIntegrador(nullptr);
  // The Integrador is linked again on both ways out. Without the catch, one failed transmission
  // would leave the owner without it, and later NFC-e requests would bypass it.
  try {
    TDFeWebService::TransmitirDados();
  } catch (...) {
    owner_->setIntegrador(integ);
    throw;
  }
  owner_->setIntegrador(integ);
}

// Undoes what PrepararServico changed. A header that was empty at the start is not restored, so
// HeaderElement then keeps its current value.
void TNFeWebService::EncerrarServico() {
  nfe_->SSL().SSLType = oldSSLType_;
  if (!oldHeader_.empty()) HeaderElement = oldHeader_;
  nfe_->SetStatus(stIdle);
}

// Uses the version found by the URL lookup and asks the parameters for the layout's version only
// when that is empty.
std::string TNFeWebService::GerarVersaoDadosSoap() {
  if (VersaoServico.empty()) VersaoServico = nfe_->LerVersaoDeParams(layout_);
  return "<versaoDados>" + VersaoServico + "</versaoDados>";
}

// Validates a request against a schema file in the configured folder, adding the slash the path
// may lack, and throws ERUDaNFeException with the validator's messages. Envia passes that type
// straight to its caller instead of querying the notes by key, since an invalid request was not
// sent.
void TNFeWebService::ValidarPedido(const std::string& xml, const std::string& arquivoSchema) {
  std::string pasta = nfe_->Configuracoes().Arquivos().PathSchemas();
  if (!pasta.empty() && pasta.back() != '/') pasta += '/';
  std::string erros;
  if (!nfe_->ValidarComSchema(xml, pasta + arquivoSchema, erros))
    throw ERUDaNFeException("Falha na validação dos dados do pedido (" + arquivoSchema + "):\r\n" + erros);
}

// ---- status --------------------------------------------------------------------------

void TNFeStatusServico::Clear() {
  TNFeWebService::Clear();
  status_ = stNFeStatusServico;
  layout_ = LayNfeStatusServico;
  ArqEnv = "ped-sta";
  ArqResp = "sta";
  Retorno = {};
}

void TNFeStatusServico::DefinirDadosMsg() {
  TConsStatServ c;
  c.Versao = VersaoServico;
  c.TpAmb = conf_->WebServices().Ambiente;
  c.CUF = conf_->WebServices().UFCodigo();
  DadosMsg = c.GerarXML();
  ValidarPedido(DadosMsg, ArquivoSchema("consStatServ"));
}

std::string TNFeStatusServico::PalavraServicoAnterior() const {
  return NFe310DaBahia(nfe_->Configuracoes().Geral().ModeloDFCodigo()) ? "NfeStatusServico" : "NfeStatusServico2";
}

void TNFeStatusServico::DefinirServicoEActionAnterior() {
  TNFeWebService::DefinirServicoEActionAnterior();
  if (NFe310DaBahia(nfe_->Configuracoes().Geral().ModeloDFCodigo())) SoapAction = Servico + "/NfeStatusServicoNF";
}

// The result name depends on which service version answered, so the possible ones are listed. Only
// status 107 counts as success; the other codes still leave their reason in Msg.
bool TNFeStatusServico::TratarResposta() {
  Resposta({"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"});
  if (!Retorno.LerXml(RetWS)) throw ERUDaDFeException("Resposta ilegível do webservice:\r\n" + RetWS);
  cStat = Retorno.cStat;
  xMotivo = Retorno.xMotivo;
  Msg = Retorno.xMotivo + "\r\n" + Retorno.xObs;
  // With AjustaAguardaConsultaRet on, the average time in the answer becomes the wait before
  // receipt queries, multiplied by 1000: a TMed of 3 gives 3000. A negative value is raised to 0
  // first, because the cast to unsigned would turn it into a huge wait.
  if (conf_->WebServices().AjustaAguardaConsultaRet)
    conf_->WebServices().AguardarConsultaRet = static_cast<unsigned>(std::max(0, Retorno.TMed)) * 1000u;
  return cStat == 107;
}

std::string TNFeStatusServico::TextoLog() {
  return "Versão Layout: " + Retorno.versao + "\r\nAmbiente: " + TipoAmbienteToStr(Retorno.tpAmb) +
         "\r\nVersão Aplicativo: " + Retorno.verAplic + "\r\nStatus Código: " + std::to_string(Retorno.cStat) +
         "\r\nStatus Descrição: " + Retorno.xMotivo + "\r\nUF: " + CodigoUFToStr(Retorno.cUF) +
         "\r\nRecebimento: " + DataHoraTexto(Retorno.dhRecbto) + "\r\nTempo Médio: " + std::to_string(Retorno.TMed) +
         "\r\nRetorno: " + DataHoraTexto(Retorno.dhRetorno) + "\r\nObservação: " + Retorno.xObs + "\r\n";
}

// ---- submission ----------------------------------------------------------------------

void TNFeRecepcao::Clear() {
  TNFeWebService::Clear();
  status_ = stNFeRecepcao;
  layout_ = LayNfeAutorizacao;
  ArqEnv = "env-lot";
  ArqResp = "rec";
  Recibo.clear();
  TMed = 0;
  Retorno = {};
  BodyElement = "nfeDadosMsg";
}

// Enforces the batch limits before anything is built: one note for NFC-e, which is also forced to
// synchronous mode, and 50 for NF-e. Envia therefore reads Enviar.Sincrono after the call and not
// its own argument.
void TNFeRecepcao::PrepararServico() {
  if (nfe_->Configuracoes().Geral().ModeloDF() == moNFCe) {
    Sincrono = true;
    if (notas_.Count() > 1)
      LancarErro("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: " +
                 std::to_string(notas_.Count()));
  } else if (notas_.Count() > 50) {
    LancarErro("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
               std::to_string(notas_.Count()));
  }
  // Lot number and modes are carried across the base preparation so that they reach the message as
  // set by the caller. The copy of Sincrono is taken after the NFC-e rule above, so the forced
  // value is the one that survives.
  const std::string lote = Lote;
  const bool sinc = Sincrono, zip = Zipado;
  TNFeWebService::PrepararServico();
  Lote = lote;
  Sincrono = sinc;
  Zipado = zip;
}

// Only the first note is described, which is enough for NFC-e because its batches hold a single
// note.
void TNFeRecepcao::DefinirParametrosIntegrador() {
  TNFeWebService::DefinirParametrosIntegrador();
  if (TemIntegrador() && !notas_.empty()) ParametrosNotaIntegrador(notas_[0]);
}

// The first note, not the configuration, decides model and state for the whole batch: a model 65
// note with state code 35 goes to São Paulo's NFCe service. A note issued for another environment
// than the configured one is refused here, before it can reach the wrong service.
void TNFeRecepcao::DefinirURL() {
  auto& ws = conf_->WebServices();
  std::string modelo = nfe_->GetNomeModeloDFe();
  std::string uf = ws.UF();
  if (!notas_.empty()) {
    const TNFe& n = notas_[0].NFe();
    modelo = n.Ide.modelo == 65 ? "NFCe" : "NFe";
    uf = CodigoUFToStr(n.Ide.cUF);
    if (n.Ide.tpAmb != ws.Ambiente)
      throw ERUDaNFeException(
          "Ambiente do XML (tpAmb) é diferente do configurado no Componente (Configuracoes.WebServices.Ambiente)");
  }
  // The choice between the authorisation and the older reception service is made before the
  // lookup, since DefinirURLPara derives the service name from layout_. It uses the note's own
  // state, before contingency replaces it with an SVC name.
  layout_ = nfe_->EhAutorizacao(VersaoDF(), modelo == "NFCe" ? moNFCe : moNFe, CodigoUFDaSigla(uf))
                ? LayNfeAutorizacao
                : LayNfeRecepcao;
  DefinirURLPara(modelo, UFDoServico(uf), ws.Ambiente);
}

namespace {
// The layout of a batch: its first note's, or the configured one for none.
TfscVersaoDF VersaoDoLote(TRUDaNFe& nfe, TNotasFiscais& notas) {
  return notas.empty() ? nfe.Configuracoes().Geral().VersaoDF : VersaoDFDe(notas[0].NFe().infNFe.Versao());
}
}  // namespace

TfscVersaoDF TNFeRecepcao::VersaoDF() const { return VersaoDoLote(*nfe_, notas_); }

namespace {
// The receipt query of the authorisation service, or of the older reception service.
TLayOut LayoutDoRetorno(TRUDaNFe& nfe, TfscVersaoDF versao) {
  auto& c = nfe.Configuracoes();
  return nfe.EhAutorizacao(versao, c.Geral().ModeloDF(), c.WebServices().UFCodigo()) ? LayNfeRetAutorizacao
                                                                                      : LayNfeRetRecepcao;
}
}  // namespace

// Compressed batches use a separate operation: the action gets "LoteZip" before 4.00 and "ZIP"
// from 4.00 on, and the body element changes with it. The else branch resets the element, so a
// plain batch after a compressed one does not inherit the zip name.
void TNFeRecepcao::DefinirServicoEAction() {
  TNFeWebService::DefinirServicoEAction();
  if (Zipado) {
    SoapAction += VersaoDF() < ve400 ? "LoteZip" : "ZIP";
    BodyElement = "nfeDadosMsgZip";
  } else {
    BodyElement = "nfeDadosMsg";
  }
}

// Builds the batch from the signed notes, validates it, then compresses it if asked. Signed text
// is cut out and joined unchanged, because any edit inside a signed note would invalidate its
// signature.
void TNFeRecepcao::DefinirDadosMsg() {
  std::string notas;
  for (auto& n : notas_) {
    const std::string& x = n->XMLAssinado();
    // Takes only the NFe element, leaving out a declaration or a surrounding nfeProc; the search
    // is case-sensitive, so "<nfeProc" does not match "<NFe". The 6 added to the end position is
    // the length of "</NFe>".
    const auto i = x.find("<NFe");
    const auto f = x.find("</NFe>", i == std::string::npos ? 0 : i);
    if (i == std::string::npos || f == std::string::npos) throw ERUDaNFeException("NFe não encontrada no XML");
    notas += x.substr(i, f + 6 - i);
  }
  // Batches of the layouts before 3.10 had no synchronous mode.
  const bool comIndSinc = layout_ == LayNfeAutorizacao || nfe_->Configuracoes().Geral().ModeloDF() == moNFCe ||
                          VersaoDF() >= ve310;
  loteXml_ = "<enviNFe xmlns=\"" + std::string(kNamespaceNFe) + "\" versao=\"" + VersaoServico + "\">" +
             Elemento("idLote", Lote) + (comIndSinc ? Elemento("indSinc", Sincrono ? "1" : "0") : std::string()) +
             notas + "</enviNFe>";
  try {
    ValidarPedido(loteXml_, ArquivoSchema("enviNFe"));
  } catch (const ERUDaNFeException& e) {
    throw ERUDaNFeLoteRecusado(e.what());
  }
  // Validation ran on the plain XML; only afterwards is it compressed and Base64-encoded, with the
  // declaration added to the compressed text. The size limit therefore applies to what is actually
  // sent, so a batch too large in plain form may still pass when zipped.
  DadosMsg = Zipado ? Base64Encode(GzipCompactar("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + loteXml_)) : loteXml_;
  const std::string excesso = ExcessoDoLote(DadosMsg.size());
  if (!excesso.empty()) LancarErro(excesso);
  Recibo.clear();
}

bool TNFeRecepcao::TratarResposta() {
  Resposta({"nfeAutorizacaoLoteResult", "nfeAutorizacaoResult", "nfeAutorizacaoLoteZipResult", "nfeResultMsg",
            "nfeResultMsgZip", "nfeRecepcaoLote2Result"});
  if (!Retorno.LerXml(RetWS)) throw ERUDaDFeException("Resposta ilegível do webservice:\r\n" + RetWS);
  cStat = Retorno.cStat;
  xMotivo = Retorno.xMotivo;
  Msg = Retorno.xMotivo;
  Recibo = Retorno.nRec;
  TMed = Retorno.TMed;
  // A synchronous answer that carries protocols is final: they are applied at once, and success
  // means that the whole list is authorised. Otherwise only 103 counts, meaning a receipt to poll
  // for. A synchronous request can also end in that second branch, which Envia allows for.
  if (Sincrono && !Retorno.ProtNFe.empty()) {
    if (cStat != 104) return false;
    return AplicarProtocolos(*nfe_, notas_, Retorno.ProtNFe, VersaoServico, Msg);
  }
  return cStat == 103;
}

std::string TNFeRecepcao::TextoLog() {
  return "Versão Layout: " + Retorno.versao + "\r\nAmbiente: " + TipoAmbienteToStr(Retorno.tpAmb) +
         "\r\nVersão Aplicativo: " + Retorno.verAplic + "\r\nStatus Código: " + std::to_string(Retorno.cStat) +
         "\r\nStatus Descrição: " + Retorno.xMotivo + "\r\nUF: " + CodigoUFToStr(Retorno.cUF) + "\r\nRecibo: " +
         Retorno.nRec + "\r\nRecebimento: " + DataHoraTexto(Retorno.dhRecbto) + "\r\nTempo Médio: " +
         std::to_string(Retorno.TMed) + "\r\n";
}

// Besides naming the file, this sets the response suffix: a synchronous answer holds results, so
// it is filed like a polling answer, under the receipt if there is one and under the lot number if
// not. Asynchronous batches keep the "rec" suffix from Clear().
std::string TNFeRecepcao::PrefixoArquivo() {
  if (!Sincrono) return NomeArquivoSeguro(Lote);
  ArqResp = Recibo.empty() ? "pro-lot" : "pro-rec";
  return NomeArquivoSeguro(Recibo.empty() ? Lote : Recibo);
}

// Shared by the polling service and the single receipt query. VersaoServico must already have been
// set by their DefinirURL.
void TNFeWebService::DefinirConsultaRecibo(const std::string& recibo) {
  TConsReciDFe c;
  c.Versao = VersaoServico;
  c.TpAmb = conf_->WebServices().Ambiente;
  c.nRec = recibo;
  DadosMsg = c.GerarXML();
  ValidarPedido(DadosMsg, ArquivoSchema("consReciNFe"));
}

// Reads a receipt answer for both receipt services but does not judge it, because their
// TratarResposta results mean different things.
void TNFeWebService::LerRespostaRecibo(TRetConsReciDFe& r) {
  Resposta({"nfeRetAutorizacaoLoteResult", "nfeRetAutorizacaoResult", "nfeResultMsg", "nfeRetRecepcao2Result"});
  if (!r.LerXml(RetWS)) throw ERUDaDFeException("Resposta ilegível do webservice:\r\n" + RetWS);
  cStat = r.cStat;
  xMotivo = r.xMotivo;
  Msg = r.xMotivo;
}

// ---- receipt polling -----------------------------------------------------------------

void TNFeRetRecepcao::Clear() {
  TNFeWebService::Clear();
  status_ = stNFeRetRecepcao;
  layout_ = LayNfeRetAutorizacao;
  ArqEnv = "ped-rec";
  ArqResp = "pro-rec";
  Retorno = {};
}

TfscVersaoDF TNFeRetRecepcao::VersaoDF() const { return VersaoDoLote(*nfe_, notas_); }

// The receipt must be queried at the service family that received the batch, so the layout is
// worked out from the batch's version before the address is looked up.
void TNFeRetRecepcao::DefinirURL() {
  layout_ = LayoutDoRetorno(*nfe_, VersaoDF());
  TNFeWebService::DefinirURL();
}

void TNFeRetRecepcao::DefinirDadosMsg() { DefinirConsultaRecibo(Recibo); }

// True here does not mean success: it reports status 105, the batch still being processed, which
// is the condition for asking again. Executar judges the final answer.
bool TNFeRetRecepcao::TratarResposta() {
  LerRespostaRecibo(Retorno);
  return cStat == 105;
}

// Restores SSL type and header like the base version but leaves the status alone, since Executar
// holds stNFeRetRecepcao across the queries and sets stIdle itself, also when one of them throws.
void TNFeRetRecepcao::EncerrarServico() {
  nfe_->SSL().SSLType = oldSSLType_;
  if (!oldHeader_.empty()) HeaderElement = oldHeader_;
}

bool TNFeRetRecepcao::Executar() {
  Consultas = 0;
  nfe_->SetStatus(stNFeRetRecepcao);
  try {
    ConsultarEnquantoEmProcessamento(Recibo, Consultas);
  } catch (...) {
    nfe_->SetStatus(stIdle);
    throw;
  }
  nfe_->SetStatus(stIdle);
  // Only 104 brings results per note. With another final status no protocol is applied and the
  // caller gets the batch's reason.
  if (Retorno.cStat != 104) {
    Msg = Retorno.xMotivo;
    return false;
  }
  return AplicarProtocolos(*nfe_, notas_, Retorno.ProtDFe, VersaoServico, Msg);
}

void TNFeRecibo::Clear() {
  TNFeWebService::Clear();
  status_ = stNFeRecibo;
  layout_ = LayNfeRetAutorizacao;
  ArqEnv = "ped-rec";
  ArqResp = "pro-rec";
  Retorno = {};
}

void TNFeRecibo::DefinirURL() {
  layout_ = LayoutDoRetorno(*nfe_, VersaoDF());
  TNFeWebService::DefinirURL();
}

void TNFeRecibo::DefinirDadosMsg() { DefinirConsultaRecibo(Recibo); }

// A single query with no polling and no notes to update: a batch still in process returns false,
// and protocols stay in Retorno for the caller.
bool TNFeRecibo::TratarResposta() {
  LerRespostaRecibo(Retorno);
  return cStat == 104;
}

// ---- note status ---------------------------------------------------------------------

void TNFeConsulta::Clear() {
  TNFeWebService::Clear();
  status_ = stNFeConsulta;
  layout_ = LayNfeConsulta;
  ArqEnv = "ped-sit";
  ArqResp = "sit";
  Protocolo.clear();
  RetNFeDFe.clear();
  Retorno = {};
}

std::string TNFeConsulta::NomeArquivoChave() const { return NomeArquivoSeguro(SomenteNumeros(NFeChave)); }

// The access key itself tells model and state, so notes of other states can be queried whatever
// the configuration says. The key is validated first, because those values are read from its
// digits.
void TNFeConsulta::DefinirURL() {
  const std::string chave = SomenteNumeros(NFeChave);
  if (!ValidarChaveAcesso(chave)) throw ERUDaNFeException("Chave inválida: " + chave);
  const std::string modelo = ModeloDaChave(chave) == "65" ? "NFCe" : "NFe";
  DefinirURLPara(modelo, UFDoServico(CodigoUFToStr(CodigoUFDaChave(chave))), conf_->WebServices().Ambiente);
}

void TNFeConsulta::DefinirDadosMsg() {
  TConsSitNFe c;
  c.Versao = VersaoServico;
  c.TpAmb = conf_->WebServices().Ambiente;
  c.chNFe = SomenteNumeros(NFeChave);
  DadosMsg = c.GerarXML();
  ValidarPedido(DadosMsg, ArquivoSchema("consSitNFe"));
}

std::string TNFeConsulta::PalavraServicoAnterior() const {
  return NFe310DaBahia(nfe_->Configuracoes().Geral().ModeloDFCodigo()) ? "NfeConsulta" : "NfeConsulta2";
}

// The state code comes from the key and not from the configuration, matching the address chosen in
// DefinirURL.
std::string TNFeConsulta::MontarUFSoap() {
  return "<cUF>" + std::to_string(CodigoUFDaChave(SomenteNumeros(NFeChave))) + "</cUF>";
}

// Reads the note's current situation and updates matching notes in the list. The order matters:
// the original protocol is applied first, then a cancelled status replaces the note's status, and
// last a cancellation event replaces the protocol number. An unreadable answer or a protocol for
// another key throws.
bool TNFeConsulta::TratarResposta() {
  Resposta({"nfeConsultaNF2Result", "nfeConsultaNFResult", "nfeResultMsg"});
  if (!Retorno.LerXml(RetWS)) throw ERUDaDFeException("Resposta ilegível do webservice:\r\n" + RetWS);
  cStat = Retorno.cStat;
  xMotivo = Retorno.xMotivo;
  Msg = Retorno.xMotivo;
  const std::string chave = SomenteNumeros(NFeChave);
  if (Retorno.TemProtocolo) {
    Protocolo = Retorno.protNFe.nProt;
    if (SomenteNumeros(Retorno.protNFe.chDFe) != chave)
      throw ERUDaNFeException("Protocolo de outra chave na resposta: " + Retorno.protNFe.chDFe);
    for (auto& n : notas_)
      if (n->NumID() == chave) {
        AplicarProtocolo(*nfe_, *n, Retorno.protNFe, VersaoServico);
        // The note's current status (a later cancellation) is the query's, not the
        // original protocol's.
        if (TRUDaNFe::CstatCancelada(cStat)) {
          n->NFe().procNFe.cStat = cStat;
          n->NFe().procNFe.xMotivo = xMotivo;
        }
        break;
      }
  }
  // A cancellation of the older layouts, or one registered for the note by event: its
  // protocol is the query's.
  if (Retorno.retCancNFe.cStat > 0) Protocolo = Retorno.retCancNFe.nProt;
  // There is no break, so with several cancellation events the last one in the answer determines
  // Protocolo and Msg. The note's own protocol number and date follow only with
  // AtualizarXMLCancelado on.
  for (const auto& ev : Retorno.procEventoNFe)
    if (ev.RetInfEvento.tpEventoTexto == "110111" || ev.RetInfEvento.tpEventoTexto == "110112") {
      Protocolo = ev.RetInfEvento.nProt;
      Msg = ev.RetInfEvento.xMotivo;
      if (nfe_->Configuracoes().Geral().AtualizarXMLCancelado)
        for (auto& n : notas_)
          if (n->NumID() == chave) {
            n->NFe().procNFe.nProt = Protocolo;
            n->NFe().procNFe.dhRecbto = ev.RetInfEvento.dhRegEvento;
          }
    }
  // A cancelled note keeps its signed XML and authorisation as they are; with
  // AtualizarXMLCancelado the note and its events are saved together as NFeDFe, written
  // under a temporary name and renamed, so the nfeProc on disk is never lost.
  RetNFeDFe.clear();
  if (!Retorno.procEventoNFe.empty())
    for (auto& n : notas_) {
      if (n->NumID() != chave) continue;
      const std::string& x = n->XMLOriginal();
      // The combined document is built only from a note that already has its nfeProc; a note
      // without one is left and RetNFeDFe stays empty.
      const auto i = x.find("<nfeProc"), f = x.rfind("</nfeProc>");
      if (i == std::string::npos || f == std::string::npos) break;
      // Keeps just what lies between the nfeProc tags, since a procNFe element of its own is put
      // around it.
      const auto c = x.find('>', i) + 1;
      std::string eventos;
      for (const auto& ev : Retorno.procEventoNFe) {
        // Likewise strips each event's outer tags, as one shared procEventoNFe wraps them
        // together. An event without the closing tag is left out.
        const auto ci = ev.XML.find('>') + 1, cf = ev.XML.rfind("</procEventoNFe>");
        if (cf != std::string::npos && ci < cf) eventos += ev.XML.substr(ci, cf - ci);
      }
      RetNFeDFe = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"" + Retorno.versao + "\">" +
                  x.substr(c, f - c) + "</procNFe><procEventoNFe versao=\"" + Retorno.versao + "\">" + eventos +
                  "</procEventoNFe></NFeDFe>";
      auto& a = nfe_->Configuracoes().Arquivos();
      if (nfe_->Configuracoes().Geral().AtualizarXMLCancelado && a.Salvar && TRUDaNFe::CstatCancelada(cStat)) {
        const TNFe& nf = n->NFe();
        // RetNFeDFe is filled whenever there are events, but a file is written only for a
        // cancelled note with both saving and AtualizarXMLCancelado on. The folder follows the
        // issue date or today's, depending on EmissaoPathNFe.
        nfe_->Gravar(NomeArquivoChave() + "-NFeDFe.xml", RetNFeDFe,
                     a.GetPathNFe(a.EmissaoPathNFe ? nf.Ide.dEmi : rtl::DateTime::now(), nf.Emit.CNPJCPF, nf.Emit.IE,
                                  nf.Ide.modelo));
      }
      break;
    }
  if (conf_->Geral().Salvar && ExtrairEventos && conf_->Arquivos().Salvar)
    for (const auto& ev : Retorno.procEventoNFe) {
      const auto& r = ev.RetInfEvento;
      // Event type, key digits and a sequence number padded to two digits keep the names apart:
      // type 110111 with sequence 1 gives "110111", the key, then "01-procEventoNFe.xml".
      const std::string nome = NomeArquivoSeguro(r.tpEventoTexto + SomenteNumeros(r.chNFe) +
                                                 (r.nSeqEvento < 10 ? "0" : "") + std::to_string(r.nSeqEvento) +
                                                 "-procEventoNFe.xml");
      // Taken out of the answer, the element declares the namespace it inherited there.
      std::string xml = ev.XML;
      const auto fimTag = xml.find('>');
      if (xml.rfind("<procEventoNFe", 0) == 0 && xml.substr(0, fimTag).find("xmlns=") == std::string::npos)
        xml.insert(14, std::string(" xmlns=\"") + kNamespaceNFe + "\"");
      nfe_->Gravar(nome, xml, conf_->Arquivos().PathSalvar());
    }
  // A cancelled note also counts as a successful query, since the question was answered. Callers
  // that need an authorised note must check the note itself.
  return TRUDaNFe::CstatProcessado(cStat) || TRUDaNFe::CstatCancelada(cStat);
}

// ---- voiding -------------------------------------------------------------------------

void TNFeInutilizacao::Clear() {
  TNFeWebService::Clear();
  status_ = stNFeInutilizacao;
  layout_ = LayNfeInutilizacao;
  ArqEnv = "ped-inu";
  ArqResp = "inu";
  Retorno = {};
  XMLAssinado.clear();
  XML_ProcInutNFe.clear();
  Protocolo.clear();
}

// Stores the trimmed text, so surrounding blanks do not help to reach the minimum of 15
// characters. It writes into Pedido and must therefore be called after Pedido is reset.
void TNFeInutilizacao::setJustificativa(const std::string& v) {
  const std::string t = Trim(v);
  if (t.empty()) throw ERUDaNFeException("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica");
  if (Utf8Caracteres(t) < 15)
    throw ERUDaNFeException("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo 15 caracteres");
  Pedido.xJust = t;
}

std::string TNFeInutilizacao::SomenteDigitosId() const { return SomenteNumeros(Pedido.ID()); }

// Completes the request, writes, signs and validates it. The signature covers the written text, so
// the fields have to be final before AssinarDadosMsg.
void TNFeInutilizacao::DefinirDadosMsg() {
  Pedido.Versao = VersaoServico;
  Pedido.tpAmb = conf_->WebServices().Ambiente;
  // A state code set by the caller wins; 0 means the configured state.
  if (Pedido.cUF == 0) Pedido.cUF = conf_->WebServices().UFCodigo();
  const auto& geral = nfe_->Configuracoes().Geral();
  Pedido.Opcoes.FormatoAlerta = geral.FormatoAlerta();
  Pedido.Opcoes.RetirarAcentos = geral.RetirarAcentos;
  Pedido.Opcoes.RetirarEspacos = geral.RetirarEspacos;
  const std::string pedido = Pedido.GerarXML();
  // What the writer found wrong (identifier, range, issuer document) stops the request
  // before it is signed or sent.
  if (!Pedido.Alertas.empty()) {
    std::string alertas;
    for (const std::string& a : Pedido.Alertas) alertas += "\r\n" + a;
    throw ERUDaNFeException("Falha na validação dos dados da Inutilização: " + Pedido.ID() + alertas);
  }
  AssinarDadosMsg(pedido, "inutNFe", "infInut", "Falha ao assinar Inutilização Nota Fiscal Eletrônica ");
  DadosMsg = SemDeclaracao(DadosMsg);
  // The signed request is kept because TratarResposta joins it with the answer into the
  // procInutNFe.
  XMLAssinado = DadosMsg;
  ValidarPedido(DadosMsg, ArquivoSchema("inutNFe"));
}

std::string TNFeInutilizacao::PalavraServicoAnterior() const {
  return NFe310DaBahia(Pedido.modelo) ? "NfeInutilizacao" : "NfeInutilizacao2";
}

void TNFeInutilizacao::DefinirServicoEActionAnterior() {
  TNFeWebService::DefinirServicoEActionAnterior();
  if (NFe310DaBahia(Pedido.modelo)) SoapAction = Servico + "/NfeInutilizacao";
}

// Only 102 completes the voiding. Then the joined request and answer are kept in XML_ProcInutNFe
// even when saving to disk is off.
bool TNFeInutilizacao::TratarResposta() {
  Resposta({"nfeInutilizacaoNF2Result", "nfeInutilizacaoNFResult", "nfeResultMsg"});
  if (!Retorno.LerXml(RetWS)) throw ERUDaDFeException("Resposta ilegível do webservice:\r\n" + RetWS);
  cStat = Retorno.cStat;
  xMotivo = Retorno.xMotivo;
  Msg = Retorno.xMotivo;
  Protocolo = Retorno.nProt;
  if (cStat != 102) return false;
  XML_ProcInutNFe = GerarProcInutNFe(XMLAssinado, Retorno.XML, VersaoServico);
  auto& a = nfe_->Configuracoes().Arquivos();
  if (a.Salvar)
    nfe_->Gravar(SomenteDigitosId() + "-procInutNFe.xml", XML_ProcInutNFe, a.GetPathInu(Pedido.CNPJ));
  return true;
}

// ---- events --------------------------------------------------------------------------

void TNFeEnvEvento::Clear() {
  TNFeWebService::Clear();
  status_ = stNFeEvento;
  layout_ = LayNFeEvento;
  ArqEnv = "ped-eve";
  ArqResp = "eve";
  EventoRetorno = {};
  Falhas.clear();
}

// The note is described to the Integrador only for cancellations, and only from the first event
// and the first loaded note.
void TNFeEnvEvento::DefinirParametrosIntegrador() {
  TNFeWebService::DefinirParametrosIntegrador();
  if (TemIntegrador() && !evento_.Evento.empty() && evento_.Evento.front().InfEvento.tpEvento == teCancelamento &&
      !nfe_->NotasFiscais.empty())
    ParametrosNotaIntegrador(nfe_->NotasFiscais[0]);
}

// Routes the whole batch by its first event: model and state come from that event's key, and its
// type decides between the state's service and the national one. Events of different states,
// models or destinations therefore do not belong in one batch.
void TNFeEnvEvento::DefinirURL() {
  if (evento_.Evento.empty()) throw ERUDaNFeException("ERRO: Nenhum Evento adicionado ao Lote");
  const TInfEvento& e = evento_.Evento.front().InfEvento;
  const std::string chave = SomenteNumeros(e.chNFe);
  const std::string modelo = ModeloDaChave(chave) == "65" ? "NFCe" : "NFe";
  auto& ws = conf_->WebServices();
  std::string uf = UFDoServico(CodigoUFToStr(CodigoUFDaChave(chave)));
  std::string servico;
  layout_ = LayNFeEvento;
  if (e.tpEvento == teEPECNFe && ws.UFCodigo() == 35 && nfe_->Configuracoes().Geral().ModeloDF() == moNFCe) {
    // São Paulo's NFC-e contingency has an EPEC service of its own.
    layout_ = LayNFCeEPEC;
    // Takes the state straight from the key again, so that an SVC name from UFDoServico does not
    // apply to this service.
    uf = CodigoUFToStr(CodigoUFDaChave(chave));
  } else if (e.tpEvento == teEPECNFe) {
    // The NF-e EPEC is registered by the national environment's EPEC service, also while
    // the state is under SVC.
    layout_ = LayNFeEventoAN;
    uf = "AN";
    servico = "RecepcaoEPEC";
  } else if (!EventoDoEstado(e.tpEvento)) {
    layout_ = LayNFeEventoAN;
    uf = "AN";
  }
  // The national environment's table lists only NF-e.
  DefinirURLPara(uf == "AN" ? "NFe" : modelo, uf, ws.Ambiente, servico);
  // Replaces the version found by the lookup, so that the version sent is the one the batch itself
  // is written with.
  VersaoServico = evento_.Versao;
}

// Writes, checks and signs each event, then builds and validates the batch. The event type is read
// only after SepararPartesInteressadas has run on the list. DefinirURL must have refused an empty
// batch already, as front() is used here without a check.
void TNFeEnvEvento::DefinirDadosMsg() {
  evento_.idLote = idLote;
  evento_.SepararPartesInteressadas();
  evento_.FormatoAlerta = nfe_->Configuracoes().Geral().FormatoAlerta();
  const TfscTpEvento tipo = evento_.Evento.front().InfEvento.tpEvento;
  for (TItemEvento& item : evento_.Evento) {
    // Answers from an earlier transmission are wiped; an item still marked Respondido would be
    // skipped when the new results are matched.
    item.Respondido = false;
    item.RetInfEvento = {};
    const std::string xml = evento_.GerarEvento(item);
    // What the writer found wrong (check digits the schema cannot see) stops the batch
    // before anything is signed or sent.
    if (!item.Alertas.empty()) {
      std::string alertas;
      for (const std::string& a : item.Alertas) alertas += "\r\n" + a;
      throw ERUDaNFeException("Falha na validação dos dados do Evento: " + item.InfEvento.id + alertas);
    }
    // Each event's detail against the schema of its type, before anything is signed.
    const TSchemaNFe detalhe = SchemaDoDetalhe(item.InfEvento.tpEvento);
    if (detalhe != schErro) {
      // The detail is validated as a document of its own, so its start tag is rebuilt with the
      // version and the namespace it would otherwise inherit from the event around it.
      const auto i = xml.find("<detEvento"), f = xml.find("</detEvento>");
      const auto c = xml.find('>', i) + 1;
      const std::string det = "<detEvento versao=\"" + evento_.Versao + "\" xmlns=\"" + kNamespaceNFe + "\">" +
                              xml.substr(c, f - c) + "</detEvento>";
      std::string erros;
      const std::string arquivo = nfe_->GerarNomeArqSchemaEvento(detalhe, 1.00);
      if (!nfe_->ValidarComSchema(det, arquivo, erros))
        throw ERUDaNFeException("Falha na validação dos dados do Evento: " + erros);
    }
    try {
      // The declaration is removed because the signed events are placed inside one batch document.
      item.XMLAssinado = SemDeclaracao(owner_->SSL().Assinar(xml, "evento", "infEvento"));
    } catch (const std::exception& e) {
      LancarErro(std::string("Falha ao assinar o Envio de Evento\r\n") + e.what());
    }
  }
  DadosMsg = evento_.GerarLote();
  ValidarPedido(DadosMsg,
                SchemaDoEvento(tipo, ModeloDaChave(SomenteNumeros(evento_.Evento.front().InfEvento.chNFe)) == "65"));
}

// Matches results to events, saves the accepted ones and lists the rest in Falhas. Success needs
// batch status 128 and every event accepted, yet accepted events are saved even when others in the
// batch fail.
bool TNFeEnvEvento::TratarResposta() {
  Resposta({"nfeRecepcaoEventoResult", "nfeRecepcaoEventoNFResult", "nfeResultMsg"});
  if (!EventoRetorno.LerXml(RetWS)) throw ERUDaDFeException("Resposta ilegível do webservice:\r\n" + RetWS);
  cStat = EventoRetorno.cStat;
  xMotivo = EventoRetorno.xMotivo;
  Msg = EventoRetorno.xMotivo;
  // Each result belongs to the event of the same key, type and sequence.
  for (const TRetInfEvento& r : EventoRetorno.retEvento)
    for (TItemEvento& item : evento_.Evento) {
      const TInfEvento& e = item.InfEvento;
      // An item that already has its result is passed over, so two events with equal key, type and
      // sequence each receive one of the two results instead of the first taking both.
      if (item.Respondido || SomenteNumeros(e.chNFe) != SomenteNumeros(r.chNFe) ||
          e.TipoEvento() != r.tpEventoTexto || e.nSeqEvento != r.nSeqEvento)
        continue;
      item.RetInfEvento = r;
      item.Respondido = true;
      break;
    }
  bool todos = cStat == 128;
  Falhas.clear();
  auto& a = nfe_->Configuracoes().Arquivos();
  for (TItemEvento& item : evento_.Evento) {
    const TRetInfEvento& r = item.RetInfEvento;
    // 135, 136 and 155 count as registered. An event with no matching result is not accepted and
    // appears in Falhas as "sem resposta".
    const bool aceito = item.Respondido && (r.cStat == 135 || r.cStat == 136 || r.cStat == 155);
    if (!aceito) {
      todos = false;
      Falhas += item.InfEvento.TipoEvento() + " " + SomenteNumeros(item.InfEvento.chNFe) + " seq " +
                std::to_string(item.InfEvento.nSeqEvento) + ": " +
                (item.Respondido ? std::to_string(r.cStat) + " - " + r.xMotivo : std::string("sem resposta")) +
                "\r\n";
      continue;
    }
    if (a.Salvar) {
      const std::string proc = GerarProcEventoNFe(item.XMLAssinado, r.XML, evento_.Versao);
      const std::string nome = NomeArquivoSeguro(SomenteNumeros(item.InfEvento.id) + "-procEventoNFe.xml");
      nfe_->Gravar(nome, proc, a.GetPathEvento(item.InfEvento.tpEvento, item.InfEvento.CNPJ));
    }
  }
  if (!Falhas.empty()) Msg = "Evento(s) não registrados:\r\n" + Falhas;
  return todos;
}

std::string TNFeEnvEvento::TextoLog() {
  std::string t = "Versão Layout: " + EventoRetorno.versao + " \r\nAmbiente: " +
                  TipoAmbienteToStr(EventoRetorno.tpAmb) + " \r\nVersão Aplicativo: " + EventoRetorno.verAplic +
                  " \r\nStatus Código: " + std::to_string(EventoRetorno.cStat) +
                  " \r\nStatus Descrição: " + EventoRetorno.xMotivo + " \r\n";
  if (!EventoRetorno.retEvento.empty())
    t += "Recebimento: " + DataHoraTexto(EventoRetorno.retEvento.front().dhRegEvento) + " \r\n";
  return t;
}

// ---- distribution --------------------------------------------------------------------

void TDistribuicaoDFe::Clear() {
  TNFeWebService::Clear();
  status_ = stDistDFeInt;
  layout_ = LayDistDFeInt;
  ArqEnv = "con-dist-dfe";
  ArqResp = "dist-dfe";
  Retorno = {};
  ArquivosGravados.clear();
}

// Clears the header whatever the layout; the base step keeps it for 3.10 and older.
void TDistribuicaoDFe::PrepararServico() {
  TNFeWebService::PrepararServico();
  HeaderElement.clear();
}

void TDistribuicaoDFe::DefinirURL() {
  DefinirURLPara("NFe", "AN", conf_->WebServices().Ambiente);
  VersaoServico = "1.01";
}

// Keeps service and action from the parameters and only fills in what the lookup left empty.
void TDistribuicaoDFe::DefinirServicoEAction() {
  if (Servico.empty()) Servico = PrefixoSoapAction() + "NFeDistribuicaoDFe";
  if (SoapAction.empty()) SoapAction = Servico + "/nfeDistDFeInteresse";
  BodyElement = "nfeDadosMsg";
}

void TDistribuicaoDFe::DefinirDadosMsg() {
  Pedido.Versao = VersaoServico;
  Pedido.TpAmb = conf_->WebServices().Ambiente;
  DadosMsg = Pedido.GerarXML();
  // What the writer found wrong (a key whose check digit fails) stops the request before
  // it is sent.
  if (!Pedido.Alertas.empty()) {
    std::string alertas;
    for (const std::string& a : Pedido.Alertas) alertas += "\r\n" + a;
    throw ERUDaNFeException("Falha na validação dos dados da Distribuição de DFe:" + alertas);
  }
  ValidarPedido(DadosMsg, "distDFeInt_v1.01.xsd");
  // The national environment wants the message inside an element of its own.
  DadosMsg = "<nfeDadosMsg xmlns=\"" + Servico + "\">" + DadosMsg + "</nfeDadosMsg>";
  BodyElement = "nfeDistDFeInteresse";
}

bool TDistribuicaoDFe::TratarResposta() {
  Resposta({"nfeDistDFeInteresseResult", "nfeResultMsg"});
  if (!Retorno.LerXml(RetWS)) throw ERUDaDFeException("Resposta ilegível do webservice:\r\n" + RetWS);
  cStat = Retorno.cStat;
  xMotivo = Retorno.xMotivo;
  Msg = Retorno.xMotivo;
  // A document that could not be read is named after the answer's reason; the others
  // are saved.
  for (const TDocZip& d : Retorno.docZip)
    if (!d.Erro.empty()) Msg += "\r\n" + d.Erro;
  auto& a = nfe_->Configuracoes().Arquivos();
  // A second pass saves what could be read, so one unreadable document does not hold back the
  // others. ArquivosGravados lists only files that were really written.
  for (const TDocZip& d : Retorno.docZip) {
    if (d.XML.empty() || !a.Salvar) continue;
    // The name part is the schema text up to the first underscore: "procNFe_v4.00.xsd" gives
    // "procNFe". Without an underscore the whole text is used.
    const std::string tipo = d.schemaTexto.substr(0, d.schemaTexto.find('_'));
    const std::string nome = NomeArquivoSeguro(d.NSU + "-" + tipo + ".xml");
    std::string pasta = a.DownloadDFe.PathDownload.empty() ? a.PathSalvar() : a.DownloadDFe.PathDownload;
    if (nfe_->Gravar(nome, d.XML, pasta)) ArquivosGravados.push_back(nome);
  }
  // Both 137 and 138 count as a successful query, so true does not promise that documents came
  // back; check docZip or ArquivosGravados for that.
  return cStat == 137 || cStat == 138;
}

// ---- NFC-e security code ------------------------------------------------------------

void TAdministrarCSCNFCe::Clear() {
  TNFeWebService::Clear();
  status_ = stAdmCSCNFCe;
  layout_ = LayAdministrarCSCNFCe;
  ArqEnv = "ped-csc";
  ArqResp = "csc";
  Retorno = {};
}

// Service and action are fixed here and replace whatever the address lookup returned.
void TAdministrarCSCNFCe::DefinirServicoEAction() {
  Servico = PrefixoSoapAction() + "CscNFCe";
  SoapAction = Servico + "/admCscNFCe";
}

void TAdministrarCSCNFCe::DefinirDadosMsg() {
  TAdmCSCNFCe p;
  p.Versao = VersaoServico.empty() ? "1.00" : VersaoServico;
  p.tpAmb = conf_->WebServices().Ambiente;
  p.raizCNPJ = RaizCNPJ;
  p.indOP = indOP;
  p.idCsc = IdCSC;
  p.codigoCsc = CodigoCSC;
  // No schema is applied to this request; the writer's own checks decide, and its alerts become
  // the exception text.
  if (!p.GerarXML()) {
    std::string a;
    for (const auto& x : p.Alertas) a += x + "\r\n";
    throw ERUDaNFeException("Falha na validação dos dados do pedido (admCscNFCe):\r\n" + a);
  }
  DadosMsg = p.XML;
}

bool TAdministrarCSCNFCe::TratarResposta() {
  Resposta({"cscNFCeResult", "nfeResultMsg"});
  // The answer is masked even in the error text, since it may contain the security code and
  // exception messages tend to end up in logs.
  if (!Retorno.LerXml(RetWS)) throw ERUDaDFeException("Resposta ilegível do webservice:\r\n" + MascararCSC(RetWS));
  cStat = Retorno.cStat;
  xMotivo = Retorno.xMotivo;
  Msg = Retorno.xMotivo;
  return cStat >= 150 && cStat <= 153;
}

// Saves the request with the security code masked. The fields are swapped for the duration of the
// base call and then restored, so the files hold the masked text while the object keeps the real
// one.
void TAdministrarCSCNFCe::GravarEnvio() {
  const std::string d = DadosMsg, e = EnvelopeSoap;
  DadosMsg = MascararCSC(d);
  EnvelopeSoap = MascararCSC(e);
  TNFeWebService::GravarEnvio();
  DadosMsg = d;
  EnvelopeSoap = e;
}

// The same swap for the answer: the stored copies are masked, while RetWS and RetornoWS keep their
// real content for the caller.
void TAdministrarCSCNFCe::SalvarRetorno() {
  const std::string r = RetWS, w = RetornoWS;
  RetWS = MascararCSC(r);
  RetornoWS = MascararCSC(w);
  TNFeWebService::SalvarRetorno();
  RetWS = r;
  RetornoWS = w;
}

// ---- generic envelope ----------------------------------------------------------------

void TNFeEnvioWebService::Clear() {
  TNFeWebService::Clear();
  status_ = stEnvioWebService;
  ArqEnv.clear();
  ArqResp.clear();
}

// The caller supplies the complete envelope, so there is no service name to derive; "*" stands in
// for it and also for an action that was not given.
void TNFeEnvioWebService::DefinirServicoEAction() {
  Servico = "*";
  SoapAction = SoapActionEnvio.empty() ? "*" : SoapActionEnvio;
}

void TNFeEnvioWebService::MontarEnvelopeSoap() { EnvelopeSoap = XMLEnvio; }

// The content of the answer is unknown here, so it is not parsed: a SOAP fault throws, otherwise
// the raw text becomes RetWS and Msg. True means only that an answer without a fault arrived.
bool TNFeEnvioWebService::TratarResposta() {
  std::string falha;
  if (FalhaSoap(RetornoWS, falha)) throw ERUDaDFeException("SOAP Fault: " + falha);
  RetWS = RetornoWS;
  ExigirRetorno();
  Msg = RetWS;
  return true;
}

// ---- holder --------------------------------------------------------------------------

TWebServices::TWebServices(TRUDaNFe& owner)
    : StatusServico(&owner),
      Enviar(&owner, owner.NotasFiscais),
      Retorno(&owner, owner.NotasFiscais),
      Recibo(&owner),
      Consulta(&owner, owner.NotasFiscais),
      Inutilizacao(&owner),
      EnvEvento(&owner, owner.EventoNFe),
      DistribuicaoDFe(&owner),
      AdministrarCSCNFCe(&owner),
      EnvioWebService(&owner),
      ConsultaCadastro(&owner),
      owner_(owner) {}

// Used when a submission or polling broke off without a readable result: asks for each unconfirmed
// note by key. The first query that throws ends the attempt with false. Otherwise the notes' own
// state decides, since a query may succeed for a note that is not authorised.
bool TWebServices::RecuperarPorConsulta(const std::exception& falha) {
  bool tratado = false;
  owner_.FazerLog("Envio sem resposta legível (" + std::string(falha.what()) + "): notas consultadas pela chave",
                  tratado);
  for (auto& n : owner_.NotasFiscais) {
    if (n->Confirmada()) continue;
    Consulta.NFeChave = n->NumID();
    try {
      Consulta.Executar();
    } catch (const std::exception&) {
      return false;
    }
  }
  std::string msg;
  return TodasConfirmadas(owner_.NotasFiscais, msg);
}

// Submits the loaded notes and returns true only when they are all authorised; other outcomes
// throw. Interrupted calls are resolved by querying keys, because sending again could submit the
// same notes twice.
bool TWebServices::Envia(const std::string& lote, bool sincrono, bool zipado) {
  Enviar.Clear();
  Retorno.Clear();
  Enviar.Lote = lote;
  Enviar.Sincrono = sincrono;
  Enviar.Zipado = zipado;
  bool ok = false;
  bool enviado = false;
  try {
    ok = Enviar.Executar();
    enviado = true;
  } catch (const ERUDaNFeException&) {
    throw;  // refused here, before or without sending
  } catch (const std::exception& e) {
    // The batch may have reached the authority: no second submission, the notes are
    // looked up by key.
    if (Enviar.DadosMsg.empty() || Enviar.Tentativas() == 0) throw;
    // Notes found authorised turn the broken submission into a success. If not, the original error
    // is kept and the unconfirmed notes are added to it.
    if (RecuperarPorConsulta(e)) return true;
    std::string msg;
    TodasConfirmadas(owner_.NotasFiscais, msg);
    throw ERUDaDFeException(std::string(e.what()) + "\r\n" + msg);
  }
  // Reads the mode from Enviar, as NFC-e forces it to synchronous. A synchronous request may still
  // be answered with 103 and a receipt, and it is then polled like an asynchronous one.
  const bool assincrono = !Enviar.Sincrono || (!Enviar.Recibo.empty() && Enviar.cStat == 103);
  if (enviado && assincrono && Enviar.cStat == 103) {
    Retorno.Recibo = Enviar.Recibo;
    try {
      ok = Retorno.Executar();
    } catch (const ERUDaNFeException&) {
      // Passed on unchanged. A digest mismatch found while applying protocols has this type too
      // and so is reported instead of being queried again.
      throw;
    } catch (const std::exception& e) {
      if (RecuperarPorConsulta(e)) return true;
      throw;
    }
    // Status 104 with unauthorised notes does not throw yet, because some of them may be
    // duplicates that the query below can settle.
    if (!ok && Retorno.cStat != 104) {
      std::string msg;
      TodasConfirmadas(owner_.NotasFiscais, msg);
      throw ERUDaDFeException(Retorno.Msg + "\r\n" + msg);
    }
  } else if (!ok && Enviar.cStat != 104) {
    throw ERUDaDFeException(Enviar.Msg);
  }
  // A duplicate (204) means the authority holds the note already: its protocol is asked
  // for by key.
  for (auto& n : owner_.NotasFiscais)
    if (n->cStat() == 204) {
      Consulta.NFeChave = n->NumID();
      Consulta.Executar();
    }
  std::string msg;
  // The notes' final state alone decides, whichever path led here; the exception lists each
  // unauthorised note with its status and reason.
  if (TodasConfirmadas(owner_.NotasFiscais, msg)) return true;
  throw ERUDaDFeException(msg);
}

// Voids a range of note numbers and throws with the authority's reason when it is refused. cUF is
// not set, so the request uses the configured state.
void TWebServices::Inutiliza(const std::string& cnpj, const std::string& justificativa, int ano, int modelo,
                             int serie, int numeroInicial, int numeroFinal) {
  const std::string doc = SomenteNumeros(cnpj);
  if (!CNPJouCPFValido(doc)) throw ERUDaNFeException("CNPJ: " + doc + ", inválido.");
  Inutilizacao.Clear();
  // Clear() does not touch Pedido, so it is reset here to keep values of an earlier voiding out.
  // The justification is set after this, or the reset would erase it.
  Inutilizacao.Pedido = {};
  Inutilizacao.Pedido.CNPJ = doc;
  Inutilizacao.Pedido.modelo = modelo;
  Inutilizacao.Pedido.serie = serie;
  Inutilizacao.Pedido.ano = ano;
  Inutilizacao.Pedido.nNFIni = numeroInicial;
  Inutilizacao.Pedido.nNFFin = numeroFinal;
  Inutilizacao.setJustificativa(justificativa);
  if (!Inutilizacao.Executar()) throw ERUDaDFeException(Inutilizacao.Msg);
}

}  // namespace fiscal
