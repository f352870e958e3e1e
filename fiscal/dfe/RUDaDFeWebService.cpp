/*
 * Runs one SOAP call to a fiscal web service as a fixed sequence of steps, some of which fail here
 * with a not-implemented error until a concrete service supplies its own. Executar prepares URL,
 * service and action, then has DadosMsg filled, wraps it into EnvelopeSoap, transmits it and has
 * the answer interpreted. The steps share state through fields: RetornoWS holds the raw answer and
 * RetWS the content extracted from it, so their order matters. Logs, saved files and errors raised
 * through the owner pass through SemSegredos first, which masks configured secrets.
 */
#include "fiscal/dfe/RUDaDFeWebService.h"

#include <algorithm>
#include <cstdio>

#include "fiscal/base/fscUtil.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/RespostaSoap.h"
#include "platform/secrets/secrets.h"

namespace fiscal {
namespace {

// Tests form only: length a multiple of 4, at most two trailing = signs, and no other character
// outside the base64 alphabet. Plain XML fails at its first angle bracket, so TransmitirDados
// keeps it as received; line breaks fail too.
bool PareceBase64(const std::string& s) {
  if (s.empty() || s.size() % 4 != 0) return false;
  std::size_t iguais = 0;
  while (iguais < s.size() && s[s.size() - 1 - iguais] == '=') ++iguais;
  if (iguais > 2) return false;
  for (std::size_t i = 0; i < s.size() - iguais; ++i) {
    const char c = s[i];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/'))
      return false;
  }
  return true;
}

std::string Data(const rtl::DateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.date.day, d.date.month, d.date.year);
  return buf;
}

}  // namespace

// owner may be null, and conf_ is then null as well, which is why several methods test one or the
// other. The default attributes declare the prefix soap12, so a different SoapVersion needs
// matching attributes.
TDFeWebService::TDFeWebService(TRUDaDFe* owner)
    : owner_(owner), conf_(owner ? &owner->Configuracoes() : nullptr) {
  SoapEnvelopeAtributtes =
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"";
  Clear();
}

void TDFeWebService::Clear() {
  DadosMsg.clear();
  RetornoWS.clear();
  RetWS.clear();
  Msg.clear();
  if (TemIntegrador()) owner_->Integrador()->Clear();
}

void TDFeWebService::NaoImplementado(const std::string& passo) {
  LancarErro(passo + " não implementado para: " + NomeClasse());
}

// Replaces each configured secret found in the text with its masked form. Without a configuration
// the text is returned unchanged.
std::string TDFeWebService::SemSegredos(const std::string& texto) {
  if (!conf_) return texto;
  std::string r = texto;
  for (const std::string& segredo :
       {conf_->Certificados().Senha(), conf_->WebServices().ProxyPass(), conf_->RespTec().CSRT}) {
    if (segredo.size() < 3) continue;  // too short to tell from ordinary text
    r = SubstituirTodos(r, segredo, secrets::mask(segredo));
  }
  return r;
}

void TDFeWebService::RegistrarLog(const std::string& msg, bool exibir) {
  if (msg.empty() || !owner_) return;
  const std::string texto = SemSegredos(msg);
  bool tratado = false;
  owner_->FazerLog(texto, tratado);
  // The display hook is a fallback: it runs only if FazerLog left tratado false, the caller asked
  // for display, Visualizar is on, and this is the component's own thread.
  if (!tratado && exibir && conf_->WebServices().Visualizar && owner_->OnExibirMensagem &&
      owner_->NaThreadDoComponente())
    owner_->OnExibirMensagem(texto);
}

// Without an owner the exception is thrown directly, with the cause appended after CR LF.
// Otherwise the owner's GerarException receives the masked text.
void TDFeWebService::LancarErro(const std::string& msg, const std::exception* e) {
  if (!owner_) throw ERUDaDFeException(msg + (e ? "\r\n" + std::string(e->what()) : ""));
  if (!e) {
    owner_->GerarException(SemSegredos(msg));
    return;
  }
  // The cause's text is masked as well; the message reads as msg + CR LF + cause.
  const ERUDaDFeException causa(SemSegredos(e->what()));
  owner_->GerarException(SemSegredos(msg), &causa);
}

// Clears the previous run's data first, then checks each value right after the step that must set
// it, so an incomplete service stops before anything is built or sent.
void TDFeWebService::PrepararServico() {
  Clear();
  DefinirURL();
  if (URL.empty()) LancarErro("URL não definida para: " + NomeClasse());
  DefinirServicoEAction();
  if (Servico.empty()) LancarErro("Servico não definido para: " + NomeClasse());
  if (SoapAction.empty()) LancarErro("SoapAction não definido para: " + NomeClasse());
  // An asterisk marks a service that deliberately has no action: it passes the empty check above
  // and is then sent as an empty string.
  if (SoapAction == "*") SoapAction.clear();
}

void TDFeWebService::DefinirServicoEAction() { NaoImplementado("DefinirServicoEAction"); }
void TDFeWebService::DefinirURL() { NaoImplementado("DefinirURL"); }
void TDFeWebService::DefinirDadosMsg() { NaoImplementado("DefinirDadosMsg"); }

bool TDFeWebService::TratarResposta() {
  NaoImplementado("TratarResposta");
  return false;
}

std::string TDFeWebService::GerarVersaoDadosSoap() {
  NaoImplementado("GerarVersaoDadosSoap");
  return "";
}

// Starts from a cleared Integrador, so this must run before TransmitirDados adds the dados
// parameter.
void TDFeWebService::DefinirParametrosIntegrador() {
  if (!TemIntegrador()) return;
  TRUDaIntegrador& integ = *owner_->Integrador();
  integ.Clear();
  integ.DefinirParametro("versaoDados", VersaoServico);
  integ.DefinirParametro("cUF", std::to_string(conf_->WebServices().UFCodigo()));
}

std::string TDFeWebService::MontarUFSoap() {
  return "<cUF>" + std::to_string(conf_ ? conf_->WebServices().UFCodigo() : 0) + "</cUF>";
}

std::string TDFeWebService::MontarCabecalhoSoap() {
  const std::string versao = GerarVersaoDadosSoap();
  return MontarUFSoap() + versao;
}

// Servico serves as the XML namespace of both the header and body elements. DadosMsg is inserted
// without escaping, so it must already be well-formed XML. An empty HeaderElement omits the
// header, and GerarVersaoDadosSoap is then not called.
void TDFeWebService::MontarEnvelopeSoap() {
  const std::string& v = SoapVersion;
  std::string e = "<" + v + ":Envelope " + SoapEnvelopeAtributtes + ">";
  if (!HeaderElement.empty()) {
    e += "<" + v + ":Header>";
    e += "<" + HeaderElement + " xmlns=\"" + Servico + "\">";
    e += MontarCabecalhoSoap();
    e += "</" + HeaderElement + ">";
    e += "</" + v + ":Header>";
  }
  e += "<" + v + ":Body>";
  e += "<" + BodyElement + " xmlns=\"" + Servico + "\">";
  e += DadosMsg;
  e += "</" + BodyElement + ">";
  e += "</" + v + ":Body>";
  e += "</" + v + ":Envelope>";
  EnvelopeSoap = e;
}

// Yields a sortable local stamp to the second: 5 March 2024 at 14:07:09 gives 20240305140709.
std::string TDFeWebService::PrefixoArquivo() {
  const rtl::DateTime agora = rtl::DateTime::now();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", agora.date.year, agora.date.month, agora.date.day,
                agora.time.hour, agora.time.minute, agora.time.second);
  return buf;
}

void TDFeWebService::Gravar(const std::string& nome, const std::string& conteudo, bool utf8) {
  owner_->Gravar(nome, SemSegredos(conteudo), "", utf8);
}

// An empty ArqEnv turns saving off. The message and the full envelope have separate switches but
// share one prefix, so the two files of a call can be paired.
void TDFeWebService::GravarEnvio() {
  if (ArqEnv.empty() || !owner_) return;
  const std::string p = PrefixoArquivo();
  if (conf_->Geral().Salvar) Gravar(p + "-" + ArqEnv + ".xml", DadosMsg, XmlEstaAssinado(DadosMsg));
  if (conf_->WebServices().Salvar) Gravar(p + "-" + ArqEnv + "-soap.xml", EnvelopeSoap, XmlEstaAssinado(EnvelopeSoap));
}

void TDFeWebService::SalvarRetorno() {
  if (ArqResp.empty() || !owner_) return;
  const std::string p = PrefixoArquivo();
  if (conf_->Geral().Salvar) Gravar(p + "-" + ArqResp + ".xml", RetWS, true);
  if (conf_->WebServices().Salvar) Gravar(p + "-" + ArqResp + "-soap.xml", RetornoWS, true);
}

// Puts the raw answer, if there is one, into the error, so that an unexpected reply can be
// diagnosed.
void TDFeWebService::ExigirRetorno() {
  if (RetWS.empty())
    throw ERUDaDFeException("Erro ao obter resposta do webservice." +
                            (RetornoWS.empty() ? std::string() : "\r\n" + RetornoWS));
}

std::string TDFeWebService::PrefixoSoapAction() { return (owner_ ? owner_->GetNameSpaceURI() : "") + "/wsdl/"; }

// DadosMsg is assigned only when signing succeeds; on failure it keeps its earlier value and the
// cause is appended to msgErro.
void TDFeWebService::AssinarDadosMsg(const std::string& conteudoXML, const std::string& docElement,
                                     const std::string& infElement, const std::string& msgErro,
                                     const std::string& signatureNode, const std::string& selectionNamespaces,
                                     const std::string& idSignature) {
  try {
    DadosMsg = owner_->SSL().Assinar(conteudoXML, docElement, infElement, signatureNode, selectionNamespaces,
                                     idSignature, "");
  } catch (const std::exception& e) {
    LancarErro(msgErro + (msgErro.empty() ? "" : "\r\n") + e.what());
  }
}

void TDFeWebService::AjustarOpcoesGerador(TGeradorOpcoes& opcoes) {
  if (!conf_) return;
  opcoes.FormatoAlerta = conf_->Geral().FormatoAlerta();
  opcoes.RetirarAcentos = conf_->Geral().RetirarAcentos;
  opcoes.RetirarEspacos = conf_->Geral().RetirarEspacos;
  opcoes.IdentarXML = conf_->Geral().IdentarXML;
  // This changes the global time zone setting, not just opcoes, so it also affects other code that
  // reads it.
  TimeZoneConfGlobal().Assign(conf_->WebServices().TimeZoneConf);
  opcoes.QuebraLinha = conf_->WebServices().QuebradeLinha;
}

void TDFeWebService::TransmitirDados() {
  RetWS.clear();
  RetornoWS.clear();
  tentativas_ = 0;
  auto& cert = conf_->Certificados();
  // The expiry check applies only when a certificate is configured by serial number, PFX data or
  // PFX file, and it runs once, before the first attempt.
  if ((!cert.NumeroSerie().empty() || !cert.DadosPFX().empty() || !cert.ArquivoPFX().empty()) &&
      cert.VerificarValidade) {
    const rtl::DateTime venc = owner_->SSL().CertDataVenc();
    if (venc < rtl::DateTime::now())
      throw ERUDaDFeException("Data de Validade do Certificado já expirou: " + Data(venc));
  }
  std::string envelope = EnvelopeSoap;
  // An empty MimeType counts as XML. A signed envelope is sent untouched, because altering signed
  // content would invalidate the signature.
  if ((MimeType.empty() || LowerAscii(MimeType).find("xml") != std::string::npos) && !envelope.empty() &&
      !XmlEstaAssinado(envelope))
    envelope = ConverterParaUTF8(envelope);

  // The error hook may ask for another attempt, at most as many as the configuration's
  // attempts; then the error stands.
  const int limite = conf_->WebServices().Tentativas();
  bool retentar = true;
  while (retentar) {
    retentar = false;
    bool tratado = false;
    RetWS.clear();
    RetornoWS.clear();
    int httpCode = 0, internalCode = 0;
    ++tentativas_;
    try {
      if (owner_->OnTransmit) {
        // The hook replaces the built-in transport entirely. A nonzero internalCode is what marks
        // failure here; httpCode is only passed on to the error hook.
        owner_->OnTransmit(envelope, URL, SoapAction, MimeType, RetornoWS, httpCode, internalCode);
        if (internalCode != 0) throw ERUDaDFeException("Erro ao Transmitir");
      } else if (TemIntegrador()) {
        TRUDaIntegrador& integ = *owner_->Integrador();
        integ.DefinirParametro("dados", Base64Encode(envelope));
        integ.Enviar(true);
        const auto& r = integ.Respostas;
        // The reply is read by position: with seven or more fields the answer is r[6], with three
        // to six r[2] becomes the error text, and fewer count as invalid.
        if (r.size() >= 7) {
          RetornoWS = PareceBase64(r[6]) ? Base64Decode(r[6]) : r[6];
        } else if (r.size() >= 3) {
          throw ERUDaDFeException(r[2]);
        } else {
          throw ERUDaDFeException("Resposta do Integrador inválida");
        }
      } else {
        TDFeSSL& ssl = owner_->SSL();
        try {
          RetornoWS = ssl.Enviar(envelope, URL, SoapAction, MimeType, AuthorizationHeader, ValidateReturnCode);
        } catch (...) {
          // The codes are copied before rethrowing so that OnTransmitError, called in the outer
          // handler, sees those of this failed attempt.
          httpCode = ssl.HTTPResultCode();
          internalCode = ssl.InternalErrorCode();
          throw;
        }
        httpCode = ssl.HTTPResultCode();
        internalCode = ssl.InternalErrorCode();
      }
    } catch (const std::exception&) {
      if (owner_->OnTransmitError)
        owner_->OnTransmitError(httpCode, internalCode, URL, envelope, SoapAction, retentar, tratado);
      // With a limit of 3, failures 1 and 2 may be retried and failure 3 may not. A limit of 0 or
      // 1 means a single attempt.
      if (retentar && tentativas_ >= limite) retentar = false;
      // If the hook set tratado and no retry follows, the loop ends without an exception and
      // control continues with whatever RetornoWS holds.
      if (!retentar && !tratado) throw;
    }
  }
}

// Checks for a SOAP fault before extracting content, so the server's own fault text is reported
// rather than the generic empty-answer error.
std::string TDFeWebService::Resposta(std::initializer_list<const char*> nomes) {
  std::string falha;
  if (FalhaSoap(RetornoWS, falha)) throw ERUDaDFeException("SOAP Fault: " + falha);
  RetWS = ConteudoDaResposta(RetornoWS, nomes);
  ExigirRetorno();
  return RetWS;
}

// Fills only empty fields, so values set beforehand win. The action is built from Servico, which
// must therefore be settled first.
void TDFeWebService::DefinirServicoEActionPelaPalavra(const std::string& palavra, const std::string& operacao) {
  if (Servico.empty()) Servico = PrefixoSoapAction() + palavra;
  if (SoapAction.empty()) SoapAction = Servico + "/" + operacao;
}

// Repeats the query until Executar returns false or the attempts run out. With Tentativas at 2 it
// makes up to three queries with two waits between them, each at least 1000. consultas is added
// to, not reset.
void TDFeWebService::ConsultarEnquantoEmProcessamento(std::string& recibo, int& consultas) {
  const std::string pedido = recibo;
  auto& ws = conf_->WebServices();
  owner_->Esperar(ws.AguardarConsultaRet);
  const unsigned intervalo = std::max(1000u, ws.IntervaloTentativas());
  for (int tentativas = 0;; ++tentativas) {
    // Each query starts from the receipt originally passed in, even if the previous one changed
    // recibo.
    recibo = pedido;
    ++consultas;
    // The qualified call runs this class's Executar even if a derived class overrides it, so an
    // override can call this loop without recursing.
    if (!TDFeWebService::Executar()) break;
    if (ws.Tentativas() <= tentativas) break;
    owner_->Esperar(intervalo);
  }
}

// PrepararServico runs outside the try, so its errors leave without EncerrarServico; once it
// succeeds, EncerrarServico runs on success and failure alike.
bool TDFeWebService::Executar() {
  RegistrarLog("Inicio " + NomeClasse());
  PrepararServico();
  bool resultado = false;
  try {
    DefinirDadosMsg();
    if (TemIntegrador()) DefinirParametrosIntegrador();
    MontarEnvelopeSoap();
    GravarEnvio();
    try {
      TransmitirDados();
      try {
        resultado = TratarResposta();
      } catch (...) {
        // Logs and saves the answer even when interpreting it failed, then lets the outer handler
        // report the error.
        RegistrarLog(TextoLog(), true);
        SalvarRetorno();
        throw;
      }
      RegistrarLog(TextoLog(), true);
      SalvarRetorno();
    } catch (const std::exception& e) {
      // Covers the case where LancarErro returns instead of throwing: the caller then gets false.
      resultado = false;
      LancarErro(TextoErro(e), &e);
    }
  } catch (...) {
    EncerrarServico();
    throw;
  }
  EncerrarServico();
  return resultado;
}

}  // namespace fiscal
