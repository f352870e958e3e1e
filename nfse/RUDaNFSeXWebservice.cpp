/*
 * Sends a service-invoice message to a municipality's service and brings back the part of the
 * reply the caller asked for. A service method looks up its operation by name, ExecutarOperacao
 * wraps the message in the operation's elements, and ExecutarComHeader runs the exchange:
 * envelope, saved copy, certificate check, transmission, saved reply, extraction. The derived
 * classes differ in MontarEnvelope, which shapes the body and may also fill headers_ or mimeType_,
 * so it must run before EnviarDados. Conversion to or from Windows-1252 is left to the edges,
 * where bytes are sent, received or written to a file.
 */
#include "nfse/RUDaNFSeXWebservice.h"

#include "nfse/RUDaNFSeXTexto.h"

#include <libxml/tree.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeX.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "nfse/RUDaNFSeXParametros.h"
#include "platform/os/paths.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace nfse {

namespace {

// Both members point to string literals, so a copy of the pair stays valid for the whole run.
struct Sufixos {
  const char* env;
  const char* resp;
};
// Gives the endings of the saved file names. With the prefix "12345", tmRecepcionar leads to
// "12345-env-lot.xml" for the message and "12345-rec.xml" for the reply. A method that falls to
// the default gets two empty endings, and the Salvar methods then write nothing.
Sufixos SufixosDe(TMetodo m) {
  switch (m) {
    case tmRecepcionar: return {"env-lot", "rec"};
    case tmConsultarSituacao: return {"con-sit", "sit"};
    case tmConsultarLote: return {"con-lot", "lista-nfse-con-lot"};
    case tmConsultarNFSePorRps: return {"con-nfse-rps", "comp-nfse"};
    case tmConsultarNFSe: return {"con-nfse", "lista-nfse-con"};
    case tmConsultarNFSePorFaixa: return {"con-nfse-fai", "lista-nfse-fai"};
    case tmConsultarNFSeServicoPrestado: return {"con-nfse-ser-pres", "lista-nfse-ser-pres"};
    case tmConsultarNFSeServicoTomado: return {"con-nfse-ser-tom", "lista-nfse-ser-tom"};
    case tmCancelarNFSe: return {"ped-can", "can"};
    case tmGerar: return {"ger-nfse", "lista-nfse-ger"};
    case tmRecepcionarSincrono: return {"env-lot-sinc", "lista-nfse-sinc"};
    case tmSubstituirNFSe: return {"ped-sub", "sub"};
    case tmAbrirSessao: return {"abr-ses", "ret-abr"};
    case tmFecharSessao: return {"fec-ses", "ret-fec"};
    case tmTeste: return {"env-lot-teste", "rec-teste"};
    case tmGerarToken: return {"ped-token", "ret-token"};
    case tmEnviarEvento: return {"env-eve", "eve"};
    case tmConsultarEvento: return {"con-eve", "eve"};
    case tmConsultarDFe: return {"con-dfe", "dfe"};
    case tmConsultarParam: return {"con-param", "param"};
    case tmConsultarSeqRps: return {"con-seqrps", "seqrps"};
    case tmConsultarLinkNFSe: return {"con-link", "link"};
    case tmConsultarNFSePorChave: return {"con-nfse-chv", "lista-nfse-chv"};
    default: return {"", ""};
  }
}

// A format other than JSON or plain text falls through to ".xml".
std::string Extensao(TFormatoArq f) { return f == tfaJson ? ".json" : f == tfaTxt ? ".txt" : ".xml"; }


// Looks at the first 50 bytes only, in lower case, and wants "utf-8" after "encoding". The usual
// declaration with version and encoding takes 38 characters, so it fits; a "utf-8" further on in
// the content does not count.
bool DeclaraUtf8(const std::string& s) {
  const std::string ini = rtl::LowerCase(s.substr(0, 50));
  const auto e = ini.find("encoding");
  return e != std::string::npos && ini.find("utf-8", e) != std::string::npos;
}

// Eight upper-case digits padded with zeros: 42 gives "0000002A". The buffer of 16 has room for
// them and the closing null.
std::string Hex8(unsigned v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", v);
  return b;
}
// The upper limit keeps the value within a positive signed 32-bit integer, so Hex8 writes at most
// "7FFFFFFE".
unsigned Aleatorio() {
  std::random_device rd;
  return std::uniform_int_distribution<unsigned>(0, 2147483646u)(rd);
}

std::string SemQuebras(std::string s) {
  std::erase(s, '\r');
  std::erase(s, '\n');
  return s;
}

// The search resumes after the text just put in, so a `para` that contains `de` cannot loop. An
// empty `de` would match at every position and never end, hence the early return.
void Trocar(std::string& s, const std::string& de, const std::string& para) {
  if (de.empty()) return;
  for (std::size_t p = s.find(de); p != std::string::npos; p = s.find(de, p + para.size())) s.replace(p, de.size(), para);
}

}  // namespace

// Goes character by character, not byte by byte, so a "ç" held in two UTF-8 bytes becomes one
// byte. A character the code page lacks becomes "?", which makes the conversion lossy: it belongs
// at the point of output, not on text that is still to be processed.
std::string Utf8ParaWindows1252(const std::string& s) {
  std::string r;
  for (char32_t c : rtl::Utf8ToU32(s)) {
    const int b = rtl::UnicodeToCp1252(c);
    r += static_cast<char>(b < 0 ? '?' : b);
  }
  return r;
}

// Brings the reply to UTF-8. The charset of the Content-Type header wins; the XML declaration is
// consulted only when the header names none. A body in one of the single-byte code pages below is
// converted, and with any other name, or none, the bytes are returned as they came.
std::string DecodificarResposta(const std::string& corpo, const net::HttpHeaders& headers) {
  std::string charset;
  for (const auto& [k, v] : headers)
    if (rtl::SameText(k, "Content-Type")) {
      const std::string baixo = rtl::LowerCase(v);
      const auto p = baixo.find("charset=");
      if (p != std::string::npos) {
        // For `text/xml; charset="ISO-8859-1"; x=1` the cut after the 8 characters of "charset="
        // leaves `"iso-8859-1"; x=1`, the next ";" or blank ends it, and the quotes are dropped:
        // "iso-8859-1".
        charset = baixo.substr(p + 8);
        const auto fim = charset.find_first_of("; ");
        if (fim != std::string::npos) charset.resize(fim);
        std::erase(charset, '"');
      }
    }
  // The XML declaration, up to its end however many blanks it holds (bounded, for a body
  // that never closes it).
  if (charset.empty()) {
    // When "?>" is missing, find gives npos, the largest size_t, and min brings the cut down to
    // 1000 bytes.
    const std::string declaracao = rtl::LowerCase(corpo.substr(0, std::min<std::size_t>(corpo.find("?>"), 1000)));
    const auto e = declaracao.find("encoding=");
    // An "encoding=" counts only if the body begins with "<?xml"; in a body of another kind it
    // would be ordinary content.
    if (declaracao.rfind("<?xml", 0) == 0 && e != std::string::npos) {
      charset = declaracao.substr(e + 9);
      if (!charset.empty() && (charset[0] == '"' || charset[0] == '\'')) charset.erase(0, 1);
      const auto fim = charset.find_first_of("\"'");
      if (fim != std::string::npos) charset.resize(fim);
    }
  }
  // The Latin-1 names are read with the Windows-1252 table too: the two agree on the printable
  // characters, and 1252 adds others, such as the euro sign, in the range Latin-1 keeps for
  // control codes.
  if (charset == "windows-1252" || charset == "iso-8859-1" || charset == "latin1" || charset == "cp1252") {
    std::string r;
    // The loop variable must be unsigned: as a signed char, a byte such as 0xE7 would reach the
    // table as a negative number.
    for (unsigned char c : corpo) r += rtl::U32ToUtf8(rtl::Cp1252ToUnicode(c));
    return r;
  }
  return corpo;
}

// urlProvedor_ is initialised from url_, because the parameter has already been moved from. This
// needs url_ to be declared before urlProvedor_ in the class. ExecutarOperacao may replace url_
// for one operation, and urlProvedor_ is what it goes back to.
TRUDaNFSeXWebservice::TRUDaNFSeXWebservice(TRUDaNFSeX& owner, TMetodo metodo, std::string url, std::string method)
    : owner_(owner), metodo_(metodo), url_(std::move(url)), urlProvedor_(url_), method_(std::move(method)) {
  const auto s = SufixosDe(metodo);
  arqEnv_ = s.env;
  arqResp_ = s.resp;
}

std::string TRUDaNFSeXWebservice::BaseURL() const {
  if (url_.empty()) return "";
  const auto dupla = url_.find("//");
  const auto barra = url_.find('/', dupla == std::string::npos ? 0 : dupla + 2);
  return barra == std::string::npos ? url_ : url_.substr(0, barra + 1);
}

// Body shared by the service methods below. #Nome turns the method's name into the key sought in
// Operacoes, so a key must match that name exactly, letter case included. An entry there is enough
// to make a service work; without one the call throws.
#define NFSE_NAO_IMPLEMENTADO(Nome)                                                          \
  std::string TRUDaNFSeXWebservice::Nome(const std::string& cab, const std::string& msg) {  \
    const auto o = Operacoes.find(#Nome);                                                   \
    if (o != Operacoes.end()) return ExecutarOperacao(o->second, cab, msg);                 \
    throw fiscal::ERUDaDFeException("Serviço não implementado para este provedor.");        \
  }
NFSE_NAO_IMPLEMENTADO(Recepcionar)
NFSE_NAO_IMPLEMENTADO(ConsultarLote)
NFSE_NAO_IMPLEMENTADO(ConsultarSituacao)
NFSE_NAO_IMPLEMENTADO(ConsultarNFSePorRps)
NFSE_NAO_IMPLEMENTADO(ConsultarNFSe)
NFSE_NAO_IMPLEMENTADO(ConsultarNFSePorChave)
NFSE_NAO_IMPLEMENTADO(ConsultarNFSePorFaixa)
NFSE_NAO_IMPLEMENTADO(ConsultarNFSeServicoPrestado)
NFSE_NAO_IMPLEMENTADO(ConsultarNFSeServicoTomado)
NFSE_NAO_IMPLEMENTADO(ConsultarLinkNFSe)
NFSE_NAO_IMPLEMENTADO(Cancelar)
NFSE_NAO_IMPLEMENTADO(GerarNFSe)
NFSE_NAO_IMPLEMENTADO(RecepcionarSincrono)
NFSE_NAO_IMPLEMENTADO(SubstituirNFSe)
NFSE_NAO_IMPLEMENTADO(GerarToken)
NFSE_NAO_IMPLEMENTADO(TesteEnvio)
NFSE_NAO_IMPLEMENTADO(EnviarEvento)
NFSE_NAO_IMPLEMENTADO(ConsultarEvento)
NFSE_NAO_IMPLEMENTADO(ConsultarDFe)
NFSE_NAO_IMPLEMENTADO(ConsultarParam)
NFSE_NAO_IMPLEMENTADO(ConsultarSeqRps)
#undef NFSE_NAO_IMPLEMENTADO

void TRUDaNFSeXWebservice::RecusarSemUrl() const {
  // Names in the error the very setting that is absent: the environment, "Hom" for code 2 and
  // "Pro" otherwise, followed by the key of this method's address.
  const auto& g = owner_.Configuracoes().Geral();
  const bool homologacao = owner_.Configuracoes().WebServices().AmbienteCodigo() == 2;
  throw fiscal::ERUDaDFeException("O município " + (g.xMunicipio().empty() ? std::string("sem nome") : g.xMunicipio()) +
                                  " (" + std::to_string(g.CodigoMunicipio()) + ") não tem o endereço deste serviço: " +
                                  "falta a configuração " + (homologacao ? "Hom" : "Pro") + ChaveDaUrl(metodo_) +
                                  " na tabela de municípios.");
}

// Builds the body from the description of the operation and sends it. From the inside out: the
// header and message elements, the optional grouping element, then the operation's own element.
// With elemento "op", entrada "d", no header, grouping or CDATA, and entradaComoEsta false, "<x/>"
// becomes "<op><d>&lt;x/&gt;</d></op>". An empty elemento sends the message as it is.
std::string TRUDaNFSeXWebservice::ExecutarOperacao(const TOperacaoServico& o, const std::string& cab,
                                                   const std::string& msg) {
  // Set on every call, so the address of one operation does not carry over to the next on the same
  // object.
  url_ = o.url.empty() ? urlProvedor_ : o.url;
  std::string corpo = msg;
  if (!o.elemento.empty()) {
    // Wraps a text in an element, or gives nothing when the element has no name. comoEsta takes
    // precedence over cdata: the text then goes in as markup. Otherwise it travels as character
    // data, in a CDATA section or escaped.
    auto filho = [&o](const std::string& nome, const std::string& texto, bool comoEsta = false) {
      return nome.empty() ? std::string()
                          : "<" + nome + ">" + (comoEsta ? texto : o.cdata ? EnvolverCDATA(texto) : Escapar(texto)) +
                                "</" + nome + ">";
    };
    // The element may carry attributes ("op xmlns=..."): its end tag has the name alone.
    corpo = filho(o.cabecalho, cab, o.cabecalhoComoEsta) +
            (o.entrada.empty() ? (o.mensagemEscapada ? Escapar(msg) : msg) : filho(o.entrada, msg, o.entradaComoEsta));
    if (!o.agrupador.empty()) corpo = "<" + o.agrupador + ">" + corpo + "</" + o.agrupador + ">";
    // For "op xmlns=..." the cut at the first blank gives "op" for the end tag. Without a blank,
    // find returns npos and substr keeps the whole name.
    corpo = "<" + o.elemento + ">" + corpo + "</" + o.elemento.substr(0, o.elemento.find(' ')) + ">";
  }
  const std::string r = ExecutarComHeader(o.acao, corpo, o.cabecalhoSoap, o.respostas, o.namespaces);
  // Here the result element carries another document as escaped text; taking the element's text
  // gives that document with its markup restored.
  return o.respostaEscapada ? ConteudoTexto(r) : r;
}

std::string TRUDaNFSeXWebservice::Executar(const std::string& soapAction, const std::string& mensagem,
                                           const std::vector<std::string>& respostas,
                                           const std::vector<std::string>& namespaces) {
  return ExecutarComHeader(soapAction, mensagem, "", respostas, namespaces);
}

// The one path every request takes. The order matters: headers_ is emptied before MontarEnvelope,
// which may add to it; the envelope is saved before it is sent, so a failed transmission still
// leaves a copy; and the raw reply is saved before extraction, which may throw on a fault.
std::string TRUDaNFSeXWebservice::ExecutarComHeader(const std::string& soapAction, const std::string& mensagem,
                                                    const std::string& soapHeader,
                                                    const std::vector<std::string>& respostas,
                                                    const std::vector<std::string>& namespaces) {
  if (url_.empty()) RecusarSemUrl();
  // Fills msgOrig_ only when it is still empty, so a value already there is the one saved as the
  // message. From ExecutarOperacao, `mensagem` already has the operation's elements around it.
  if (msgOrig_.empty()) msgOrig_ = mensagem;
  headers_.clear();
  envio_ = MontarEnvelope(mensagem, soapAction, soapHeader, namespaces);
  SalvarEnvio(envio_, msgOrig_);
  VerificarCertificado();
  EnviarDados(soapAction);
  // Runs ahead of the first save of the reply, since the texts written to disk go through
  // SemSegredos.
  GuardarSegredosDoRetorno(retorno_);
  SalvarRetornoWebService(retorno_);
  // Emptied on each exchange, so a reply without a complete <codigo_html> element leaves no
  // content from an earlier one.
  htmlRetorno_.clear();
  const auto a = retorno_.find("<codigo_html>");
  if (a != std::string::npos) {
    const auto b = retorno_.find("</codigo_html>", a);
    if (b != std::string::npos) {
      // 14 is the length of "</codigo_html>", so the copy includes both tags. Only three
      // references are turned back into characters; "&amp;" stays as it is.
      htmlRetorno_ = retorno_.substr(a, b + 14 - a);
      Trocar(htmlRetorno_, "&lt;", "<");
      Trocar(htmlRetorno_, "&gt;", ">");
      Trocar(htmlRetorno_, "&quot;", "\"");
    }
  }
  const std::string r = ExtrairRetorno(retorno_, respostas);
  SalvarRetornoDadosMsg(r);
  return r;
}

// With RetornoDecodificado, the document inside the body arrives escaped, often with a declaration
// of its own. Decoding turns that into real markup, and the declaration is then removed, because
// XML allows one only at the very start.
std::string TRUDaNFSeXWebservice::TratarXmlRetornado(const std::string& xml) {
  const std::string corpo = ExtrairConteudoBody(xml);
  return RetornoDecodificado ? TirarDeclaracaoXml(DecodificarEntidades(corpo)) : corpo;
}

// Takes the inside of the SOAP Body by text search, so it needs no well-formed envelope. It tries
// an unprefixed Body first, then the prefix found before ":Body". A text without a Body that can
// be delimited comes back whole, which lets replies without SOAP pass through the same path.
std::string TRUDaNFSeXWebservice::ExtrairConteudoBody(const std::string& xml) {
  // Searches run on this lower-case copy and cuts on the original, so both must keep the same
  // offsets.
  const std::string baixo = rtl::LowerCase(xml);
  // Returns "\x01" when the element is not found, which tells a missing element from an empty one:
  // "<Body></Body>" rightly gives "".
  auto extrair = [&](const std::string& nome) -> std::string {
    const std::string n = rtl::LowerCase(nome);
    for (auto p = baixo.find("<" + n); p != std::string::npos; p = baixo.find("<" + n, p + 1)) {
      const auto d = p + 1 + n.size();
      // The name must end here, at ">" or a blank. For "<bodyx>" the character after "<body" is
      // "x", so the search goes on.
      if (d < baixo.size() && (baixo[d] == '>' || std::isspace(static_cast<unsigned char>(baixo[d])))) {
        const auto ini = baixo.find('>', p);
        const auto fim = baixo.find("</" + n + ">", ini);
        if (ini == std::string::npos || fim == std::string::npos) return "\x01";
        return xml.substr(ini + 1, fim - ini - 1);
      }
    }
    return "\x01";
  };
  std::string r = extrair("Body");
  if (r != "\x01") return r;
  const auto dois = xml.find(":Body");
  if (dois == std::string::npos) return xml;
  // In "<s:Envelope><s:Body>" the ":Body" is at 14 and the last "<" before it at 12, which gives
  // the prefix "s" and a second search for "s:Body".
  const auto lt = xml.rfind('<', dois);
  if (lt == std::string::npos) return xml;
  r = extrair(xml.substr(lt + 1, dois - lt - 1) + ":Body");
  return r == "\x01" ? xml : r;
}

namespace {

// The message of a fault element: its code and text (SOAP 1.1), or Code, Reason and
// Detail (SOAP 1.2).
std::string MensagemDaFalha(const xmlNode* falha) {
  // Looks at the direct children only and compares local names, so any namespace prefix is
  // accepted. A missing child gives an empty text.
  auto texto_de = [&](std::string_view nome) {
    for (const xmlNode* c = falha->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == nome) return rtl::Trim(fiscal::TextoDe(c));
    return std::string();
  };
  // Either of the SOAP 1.1 fields is enough to choose that form. With a text but no code, the
  // message reads "999 - text".
  const std::string codigo = texto_de("faultcode"), msg = texto_de("faultstring");
  if (!codigo.empty() || !msg.empty())
    return (codigo.empty() ? "999" : codigo) + " - " + (msg.empty() ? "Erro Desconhecido." : msg);
  return texto_de("Code") + " - " + texto_de("Reason") + " - " + texto_de("Detail");
}

}  // namespace

// Throws when the root or one of its direct children is a Fault. That depth suffices once the Body
// is gone, since the fault is then normally the root itself; deeper elements are not searched.
void TRUDaNFSeXWebservice::VerificarErroNoRetorno(const std::string& texto) {
  fiscal::TDocumentoXml doc(texto);
  const xmlNode* raiz = doc.Raiz();
  const xmlNode* falha = fiscal::NomeLocal(raiz) == "Fault" ? raiz : nullptr;
  if (!falha)
    for (const xmlNode* c = raiz->children; c && !falha; c = c->next)
      if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == "Fault") falha = c;
  if (falha) throw fiscal::ERUDaDFeException(MensagemDaFalha(falha));
}

// Returns the element reached by following `respostas` down from the root, each name a child of
// the one before. Text without both "<" and ">", such as JSON or a plain message, is returned as
// it is, and so is any reply when `respostas` is empty; neither goes through the fault check.
std::string TRUDaNFSeXWebservice::ExtrairRetorno(const std::string& texto, const std::vector<std::string>& respostas) {
  const std::string x = TratarXmlRetornado(texto);
  if (x.empty()) return "";
  if (x.find('<') == std::string::npos || x.find('>') == std::string::npos || respostas.empty()) return x;
  fiscal::TDocumentoXml doc(x);
  VerificarErroNoRetorno(x);
  const xmlNode* raiz = doc.Raiz();
  auto filho = [](const xmlNode* no, const std::string& nome) -> const xmlNode* {
    for (const xmlNode* c = no ? no->children : nullptr; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE && fiscal::NomeLocal(c) == nome) return c;
    return nullptr;
  };
  const xmlNode* resposta = raiz;
  // A root named "a" is returned whole, without trying the path.
  if (fiscal::NomeLocal(raiz) != "a") {
    const xmlNode* atual = raiz;
    // With the path {"A", "B"}, a root holding A holding B gives B. If B is missing, the fallback
    // gives A; if A is missing too, the root. The root's own name takes no part in the path.
    for (const auto& nome : respostas) {
      atual = filho(atual, nome);
      if (!atual) break;
    }
    if (atual) {
      resposta = atual;
    } else {
      const xmlNode* primeiro = filho(raiz, respostas.front());
      resposta = primeiro ? primeiro : raiz;
    }
  }
  return fiscal::XmlDe(resposta);
}

// Text without a "<" is taken as already plain and is not parsed, as an XML parser would reject
// it.
std::string TRUDaNFSeXWebservice::ConteudoTexto(const std::string& xml) {
  if (xml.find('<') == std::string::npos) return xml;
  fiscal::TDocumentoXml doc(xml);
  return fiscal::TextoDe(doc.Raiz());
}

std::string TRUDaNFSeXWebservice::Escapar(const std::string& texto) { return EscaparTags(texto); }

// Prefixo without its separators: "12/34-5" gives "12345". Without a Prefixo, the owner's clock
// supplies the name.
std::string TRUDaNFSeXWebservice::GerarPrefixoArquivo() const {
  std::string p;
  for (char c : Prefixo)
    if (std::string_view(" (),-./").find(c) == std::string_view::npos) p += c;
  if (Prefixo.empty()) p = rtl::FormatDateTime("yyyymmddhhnnss", owner_.Relogio());
  // The prefix comes from numbers the caller gave: it is reduced to a safe base name.
  return os::safeFileName(p);
}

void TRUDaNFSeXWebservice::IncluirHeaders(net::HttpHeaders& headers) {
  if (owner_.Provider() && owner_.Provider()->ConfigGeral().UseAuthorizationHeader)
    headers.emplace_back("Authorization", owner_.Configuracoes().Geral().Emitente.WSChaveAutoriz);
}

std::string TRUDaNFSeXWebservice::SemSegredos(std::string texto) const { return MascararSegredos(owner_, texto); }

namespace {

// XML goes through the owner's Gravar. If it does not declare UTF-8 it loses its declaration,
// which could name a code page the text in memory no longer has. Other formats are written here in
// Windows-1252, in binary mode so that line breaks are not altered, replacing an earlier file of
// the same name.
void GravarTexto(TRUDaNFSeX& owner, const std::string& nome, const std::string& conteudo, const std::string& path,
                 bool xml) {
  if (xml) {
    owner.Gravar(nome, DeclaraUtf8(conteudo) ? conteudo : SemDeclaracao(conteudo), path, true);
    return;
  }
  std::string pasta = path.empty() ? owner.Configuracoes().Arquivos().PathSalvar() : path;
  std::error_code ec;
  std::filesystem::create_directories(pasta, ec);
  std::ofstream f(std::filesystem::path(pasta) / nome, std::ios::binary | std::ios::trunc);
  f << Utf8ParaWindows1252(conteudo);
}

}  // namespace

// Two settings decide separately: Geral().Salvar keeps the message, WebServices().Salvar the whole
// envelope. The name is built once, so the pair stays together, as in "12345-env-lot.xml" and
// "12345-env-lot-soap.xml".
void TRUDaNFSeXWebservice::SalvarEnvio(const std::string& envelope, const std::string& dadosMsg) {
  if (arqEnv_.empty() || !owner_.Provider()) return;
  const auto& g = owner_.Provider()->ConfigGeral();
  const std::string stem = GerarPrefixoArquivo() + "-" + arqEnv_;
  const bool xml = g.FormatoArqEnvio == tfaXml;
  if (owner_.Configuracoes().Geral().Salvar)
    GravarTexto(owner_, stem + Extensao(g.FormatoArqEnvio), SemSegredos(xml ? dadosMsg : SemDeclaracao(dadosMsg)), Path, xml);
  // The envelope is written as XML only when both the envelope and the message formats are XML.
  if (owner_.Configuracoes().WebServices().Salvar)
    GravarTexto(owner_, stem + "-soap" + Extensao(g.FormatoArqEnvioSoap), SemSegredos(envelope), Path,
                g.FormatoArqEnvioSoap == tfaXml && xml);
}

void TRUDaNFSeXWebservice::SalvarRetornoWebService(const std::string& retorno) {
  if (arqResp_.empty() || !owner_.Provider() || !owner_.Configuracoes().WebServices().Salvar) return;
  const auto& g = owner_.Provider()->ConfigGeral();
  const bool xml = g.FormatoArqRetornoSoap == tfaXml;
  GravarTexto(owner_, GerarPrefixoArquivo() + "-" + arqResp_ + "-soap" + Extensao(g.FormatoArqRetornoSoap),
              SemSegredos(xml ? retorno : SemDeclaracao(retorno)), Path, xml);
}

void TRUDaNFSeXWebservice::SalvarRetornoDadosMsg(const std::string& retorno) {
  if (arqResp_.empty() || !owner_.Provider() || !owner_.Configuracoes().Geral().Salvar) return;
  const auto& g = owner_.Provider()->ConfigGeral();
  const bool xml = g.FormatoArqRetorno == tfaXml;
  // A reply with a PDF in it skips the removal of the declaration, which would cut from the first
  // "<?" to the next "?>" wherever those bytes occur.
  GravarTexto(owner_, GerarPrefixoArquivo() + "-" + arqResp_ + Extensao(g.FormatoArqRetorno),
              SemSegredos(xml || retorno.find("%PDF-") != std::string::npos ? retorno : SemDeclaracao(retorno)), Path,
              xml);
}

// Besides checking the date, it copies the provider's choice into the SSL settings, so it must run
// before the connection is made. The check is skipped when the provider uses no certificate for
// HTTP, when it is turned off, or when no certificate is configured.
void TRUDaNFSeXWebservice::VerificarCertificado() {
  auto& ssl = owner_.SSL();
  ssl.UseCertificateHTTP = owner_.Provider() ? owner_.Provider()->ConfigGeral().UseCertificateHTTP : true;
  auto& c = owner_.Configuracoes().Certificados();
  if (!ssl.UseCertificateHTTP || !c.VerificarValidade) return;
  if (c.NumeroSerie().empty() && c.DadosPFX().empty() && c.ArquivoPFX().empty()) return;
  const rtl::DateTime venc = ssl.CertDataVenc();
  if (venc < owner_.Relogio())
    throw fiscal::ERUDaDFeException("Data de Validade do Certificado já expirou: " +
                                    rtl::FormatDateTime("dd/mm/yyyy", venc));
}

// Transmits through the caller's OnTransmit, if set, or else through EnvioInterno. On failure
// OnTransmitError decides: retentar repeats the loop with the same envelope, tratado ends it
// without an exception, and neither rethrows. Without that handler the exception goes straight up.
void TRUDaNFSeXWebservice::EnviarDados(const std::string& soapAction) {
  bool retentar = true;
  while (retentar) {
    retentar = false;
    bool tratado = false;
    // Cleared before each attempt, so a retry does not see the reply of the previous one.
    retorno_.clear();
    int http = 0, interno = 0;
    try {
      if (owner_.OnTransmit) {
        owner_.OnTransmit(envio_, url_, soapAction, mimeType_, retorno_, http, interno);
        if (interno != 0) throw fiscal::ERUDaDFeException("Erro ao Transmitir");
      } else {
        EnvioInterno(soapAction, http, interno);
      }
    } catch (const std::exception&) {
      if (!owner_.OnTransmitError) throw;
      owner_.OnTransmitError(http, interno, url_, envio_, soapAction, retentar, tratado);
      if (!retentar && !tratado) throw;
    }
  }
}

// One HTTP exchange. The result codes are returned by reference, also on failure, because
// OnTransmitError receives them.
void TRUDaNFSeXWebservice::EnvioInterno(const std::string& soapAction, int& httpCode, int& internalCode) {
  auto http = owner_.SSL().NovoHttpClass();
  http->URL = url_;
  http->Method = method_;
  // Left empty because Content-Type and SOAPAction travel in HeaderReq, where the envelope classes
  // have already put what they need.
  http->MimeType = "";
  http->SoapAction = "";
  http->HeaderReq = headers_;
  if (!mimeType_.empty()) http->HeaderReq.emplace_back("Content-Type", mimeType_);
  IncluirHeaders(http->HeaderReq);
  // Only a POST carries a body. The code page changes in this copy alone; envio_ stays in UTF-8.
  http->DataReq = method_ == "POST" ? (corpoWindows1252_ ? Utf8ParaWindows1252(envio_) : envio_) : "";
  try {
    http->Execute();
    httpCode = http->HTTPResultCode;
    internalCode = http->InternalErrorCode;
    if (internalCode != 0) throw fiscal::ERUDaDFeException(http->GetLastErrorDesc());
    // retorno_ is filled before the status is checked, since LevantarExcecaoHttp looks in it for a
    // fault that explains the error.
    retorno_ = DecodificarResposta(http->DataResp, http->HeaderResp);
    if (retorno_.empty()) throw fiscal::ERUDaDFeException("WebService retornou um XML vazio.");
    LevantarExcecaoHttp(httpCode);
  } catch (const std::exception& e) {
    // Read again because Execute may throw before the assignments above. The exceptions raised
    // inside the try also end here and get the codes and the address added to their text.
    httpCode = http->HTTPResultCode;
    internalCode = http->InternalErrorCode;
    throw fiscal::ERUDaDFeException("Erro Interno: " + std::to_string(internalCode) + "\r\nErro HTTP: " +
                                    std::to_string(httpCode) + "\r\nURL: " + url_ + "\r\n" +
                                    http->GetLastErrorDesc() + "\r\n" + e.what());
  }
}

// Accepts 200, 201 and 202. For any other status it prefers the fault's own message; the search
// covers the reply with its envelope still around it, not just the extracted body.
void TRUDaNFSeXWebservice::LevantarExcecaoHttp(int httpCode) {
  if (httpCode >= 200 && httpCode <= 202) return;
  std::string detalhe = "HTTP " + std::to_string(httpCode);
  if (retorno_.find('<') != std::string::npos && retorno_.find('>') != std::string::npos) {
    try {
      fiscal::TDocumentoXml doc(retorno_);
      if (const xmlNode* falha = xml::Achar(doc.Raiz(), "Fault")) detalhe = MensagemDaFalha(falha);
    } catch (const std::exception&) {
      // not XML: the status alone
    }
  }
  throw fiscal::ERUDaDFeException(detalhe);
}

// Called by the envelopes that put user and password in the body. A value made only of blanks
// counts as missing.
void TRUDaNFSeXWebservice::ExigirCredenciais() {
  const auto& g = owner_.Configuracoes().Geral();
  if (rtl::Trim(g.Emitente.WSUser).empty())
    owner_.GerarException("O provedor " + g.xProvedor() +
                          " necessita que a propriedade: Configuracoes.Geral.Emitente.WSUser seja informada.");
  if (rtl::Trim(g.Emitente.WSSenha).empty())
    owner_.GerarException("O provedor " + g.xProvedor() +
                          " necessita que a propriedade: Configuracoes.Geral.Emitente.WSSenha seja informada.");
}

namespace {
// The "soapenv" prefix is fixed and only its namespace changes with the SOAP version. Each entry
// of `nss` must be a complete declaration, as it goes into the start tag unaltered.
std::string Envelope(const char* ns, const std::string& m, const std::string& h, const std::vector<std::string>& nss) {
  std::string e = std::string("<soapenv:Envelope xmlns:soapenv=\"") + ns + "\"";
  for (const auto& n : nss) e += " " + n;
  e += ">";
  e += h.empty() ? "<soapenv:Header/>" : "<soapenv:Header>" + h + "</soapenv:Header>";
  return e + "<soapenv:Body>" + m + "</soapenv:Body></soapenv:Envelope>";
}
}  // namespace

TRUDaNFSeXWebserviceSoap11::TRUDaNFSeXWebserviceSoap11(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method,
                                                       std::string mime)
    : TRUDaNFSeXWebservice(o, m, std::move(url), std::move(method)) {
  mimeType_ = std::move(mime);
}
std::string TRUDaNFSeXWebserviceSoap11::MontarEnvelope(const std::string& m, const std::string& a,
                                                       const std::string& h, const std::vector<std::string>& ns) {
  // SOAP 1.1 always sends the header; a service without actions takes the empty one, "".
  headers_.emplace_back("SOAPAction", a.empty() ? "\"\"" : a);
  return Envelope("http://schemas.xmlsoap.org/soap/envelope/", m, h, ns);
}

TRUDaNFSeXWebserviceSoap12::TRUDaNFSeXWebserviceSoap12(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method,
                                                       std::string mime)
    : TRUDaNFSeXWebservice(o, m, std::move(url), std::move(method)) {
  mimeType_ = std::move(mime);
}
// SOAP 1.2 has no SOAPAction header: the action is a parameter of the Content-Type, which
// EnvioInterno adds from mimeType_ afterwards.
std::string TRUDaNFSeXWebserviceSoap12::MontarEnvelope(const std::string& m, const std::string& a,
                                                       const std::string& h, const std::vector<std::string>& ns) {
  mimeType_ += ";action=\"" + a + "\"";
  return Envelope("http://www.w3.org/2003/05/soap-envelope", m, h, ns);
}

TRUDaNFSeXWebserviceNoSoap::TRUDaNFSeXWebserviceNoSoap(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method,
                                                       std::string mime)
    : TRUDaNFSeXWebservice(o, m, std::move(url), std::move(method)) {
  mimeType_ = std::move(mime);
}
std::string TRUDaNFSeXWebserviceNoSoap::MontarEnvelope(const std::string& m, const std::string& a,
                                                       const std::string&, const std::vector<std::string>&) {
  // Sent even when the action is empty; the REST classes override this method and leave the header
  // out.
  headers_.emplace_back("SOAPAction", a);
  return m;
}

TRUDaNFSeXWebserviceRest::TRUDaNFSeXWebserviceRest(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method,
                                                   std::string mime)
    : TRUDaNFSeXWebserviceNoSoap(o, m, std::move(url), std::move(method), std::move(mime)) {
  corpoWindows1252_ = true;
}
std::string TRUDaNFSeXWebserviceRest::MontarEnvelope(const std::string& m, const std::string&, const std::string&,
                                                     const std::vector<std::string>&) {
  return m;
}

TRUDaNFSeXWebserviceRest2::TRUDaNFSeXWebserviceRest2(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method,
                                                     std::string mime)
    : TRUDaNFSeXWebserviceNoSoap(o, m, std::move(url), std::move(method), std::move(mime)) {
  corpoWindows1252_ = true;
}
// The message travels as a JSON string beside the credentials. ordered_json keeps the fields in
// the order they are set, and dump throws if a value is not valid UTF-8, so the change to
// Windows-1252 has to come later, at sending.
std::string TRUDaNFSeXWebserviceRest2::MontarEnvelope(const std::string& m, const std::string&, const std::string&,
                                                      const std::vector<std::string>&) {
  ExigirCredenciais();
  const auto& e = owner_.Configuracoes().Geral().Emitente;
  // Written by the JSON library, which escapes each value once.
  nlohmann::ordered_json j;
  j["xml"] = SemQuebras(m);
  j["usuario"] = rtl::Trim(e.WSUser);
  j["senha"] = rtl::Trim(e.WSSenha);
  return j.dump();
}

TRUDaNFSeXWebserviceMulti1::TRUDaNFSeXWebserviceMulti1(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method)
    : TRUDaNFSeXWebserviceNoSoap(o, m, std::move(url), std::move(method), "application/xml") {
  corpoWindows1252_ = true;
  // Chosen once in the constructor because the same boundary must appear in the Content-Type and
  // in the body. It replaces the "application/xml" given to the base class.
  bound_ = Hex8(Aleatorio()) + "_Synapse_boundary";
  mimeType_ = "multipart/form-data; boundary=\"" + bound_ + "\"";
}
// Three parts: user, password and the message as a file. Each part opens with "--" and the
// boundary, a blank line separates its headers from its content, and the final boundary has "--"
// at both ends.
std::string TRUDaNFSeXWebserviceMulti1::MontarEnvelope(const std::string& m, const std::string&, const std::string&,
                                                       const std::vector<std::string>&) {
  ExigirCredenciais();
  const auto& e = owner_.Configuracoes().Geral().Emitente;
  const std::string crlf = "\r\n";
  const std::string arquivo = GerarPrefixoArquivo() + "-" + arqEnv_ + ".xml";
  // A line break in the user or the password would end its part: they are taken without.
  return "--" + bound_ + crlf + "Content-Disposition: form-data; name=\"login\"" + crlf + crlf +
         SemQuebras(rtl::Trim(e.WSUser)) + crlf + "--" + bound_ + crlf +
         "Content-Disposition: form-data; name=\"senha\"" + crlf + crlf + SemQuebras(rtl::Trim(e.WSSenha)) + crlf +
         "--" + bound_ + crlf + "Content-Disposition: form-data; name=\"f1\"; filename=\"" + arquivo + "\"" + crlf +
         "Content-Type: text/xml" + crlf + crlf + m + crlf + "--" + bound_ + "--" + crlf;
}

TRUDaNFSeXWebserviceMulti2::TRUDaNFSeXWebserviceMulti2(TRUDaNFSeX& o, TMetodo m, std::string url, std::string method)
    : TRUDaNFSeXWebserviceNoSoap(o, m, std::move(url), std::move(method), "application/xml") {
  corpoWindows1252_ = true;
  bound_ = "----=_Part_3_" + Hex8(Aleatorio());
  mimeType_ = "multipart/form-data; boundary=\"" + bound_ + "\"";
}
// A single part holding the message, with no credentials. The part is labelled Cp1252, which
// corpoWindows1252_ makes true when the body is sent.
std::string TRUDaNFSeXWebserviceMulti2::MontarEnvelope(const std::string& m, const std::string&, const std::string&,
                                                       const std::vector<std::string>&) {
  const std::string crlf = "\r\n";
  const std::string arquivo = GerarPrefixoArquivo() + "-" + arqEnv_ + ".xml";
  return "--" + bound_ + crlf + "Content-Type: text/xml; charset=Cp1252; name=" + arquivo + crlf +
         "Content-Transfer-Encoding: binary" + crlf + "Content-Disposition: form-data; name=\"" + arquivo +
         "\"; filename=\"" + arquivo + "\"" + crlf + crlf + m + crlf + "--" + bound_ + "--" + crlf;
}

// Builds a WS-Security header with the password as plain text, not a digest. It uses the "soapenv"
// prefix without declaring it, so it has to be placed inside an envelope made by Envelope. An
// empty nonce or criado leaves its element out altogether.
std::string CabecalhoUsernameToken(const std::string& idToken, const std::string& usuario, const std::string& senha,
                                   const std::string& nonce, const std::string& criado) {
  const std::string oasis = "http://docs.oasis-open.org/wss/2004/01/oasis-200401-";
  return "<wsse:Security soapenv:mustUnderstand=\"1\" xmlns:wsse=\"" + oasis + "wss-wssecurity-secext-1.0.xsd\" xmlns:wsu=\"" +
         oasis + "wss-wssecurity-utility-1.0.xsd\"><wsse:UsernameToken wsu:Id=\"" + EscaparTags(idToken) +
         "\"><wsse:Username>" + EscaparTags(usuario) + "</wsse:Username><wsse:Password Type=\"" + oasis +
         "wss-username-token-profile-1.0#PasswordText\">" + EscaparTags(senha) + "</wsse:Password>" +
         (nonce.empty() ? "" : "<wsse:Nonce EncodingType=\"" + oasis + "wss-soap-message-security-1.0#Base64Binary\">" +
                                   nonce + "</wsse:Nonce>") +
         (criado.empty() ? "" : "<wsu:Created>" + criado + "</wsu:Created>") + "</wsse:UsernameToken></wsse:Security>";
}

}  // namespace nfse
