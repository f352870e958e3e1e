/*
 * Builds, posts and reads SOAP messages for the bank classes derived from it. GerarRemessa writes
 * the body through the XML generator into DadosMsg, and Enviar has the bank wrap it in
 * PEnvelopeSoap and posts that, so the body must be generated first. The raw answer goes to
 * RetornoWS and the status to the driver's reader. On the reading side, the text is parsed into a
 * tree that is searched by element name, and failures become rejections on the answer record.
 */
#include "boleto/webservice/RUDaBoletoWSSOAP.h"

#include <libxml/parser.h>
#include <openssl/evp.h>

#include <cstring>

#include "boleto/webservice/RUDaOAuth.h"

namespace boleto::ws {

TBoletoWSSOAP::TBoletoWSSOAP(TBoletoWS& driver) : TBoletoWSClass(driver) {
  TipoRegistro = "xml";
  Gerador.Opcoes.RetirarAcentos = false;
}

void TBoletoWSSOAP::DefinirTipoConteudo() {
  if (PContentType.empty()) PContentType = "text/xml; charset=utf-8";
}
void TBoletoWSSOAP::DefinirTipoMime() {
  if (PMimeType.empty()) PMimeType = "text/xml";
}

// The generator accumulates text, so it is emptied before each body. Both root names are optional
// and tested separately: a bank that sets one must set the other, or the group is left unbalanced.
std::string TBoletoWSSOAP::GerarRemessa() {
  Gerador.ListaDeAlertas.clear();
  Gerador.ArquivoFormatoXML.clear();
  RootElement();
  if (!PRootElement.empty()) Gerador.wGrupo(PRootElement);
  GerarHeader();
  GerarDados();
  if (!PCloseRootElement.empty()) Gerador.wGrupo("/" + PCloseRootElement);
  DadosMsg = Gerador.ArquivoFormatoXML;
  return DadosMsg;
}

// PAuthorization is cleared and Authorization is not called here, so a bank that needs a token
// must obtain it within DefinirURL or DefinirEnvelopeSoap.
bool TBoletoWSSOAP::Enviar() {
  TRetornoEnvioClass& leitor = *driver_.RetornoBanco();
  leitor.CodRetorno = 0;
  leitor.Msg.clear();
  leitor.HTTPResultCode = 0;
  PAuthorization.clear();
  DefinirURL();
  DefinirEnvelopeSoap();
  driver_.DoLog("Comando Enviar: " + PEnvelopeSoap);
  // 202 is the highest status taken as success.
  return ExecutaERegistra(202, [this] { ExecutarRequisicao(); });
}

void TBoletoWSSOAP::ExecutarRequisicao() {
  TRetornoEnvioClass& leitor = *driver_.RetornoBanco();
  AplicarCertificados();
  AplicarProxy();
  http_.Headers.clear();
  if (!PAuthorization.empty()) http_.Headers.push_back(PAuthorization);
  // SOAP 1.1 expects the action as a quoted string, hence the inner quotes.
  http_.Headers.push_back("SOAPAction: \"" + PSoapAction + "\"");
  // With an authorization header the request uses PContentType, otherwise PMimeType; changing only
  // one of them affects only that kind of request.
  http_.MimeType = PAuthorization.empty() ? PMimeType : PContentType;
  http_.Documento = PEnvelopeSoap;
  try {
    http_.Executar("POST", PURL);
  } catch (const std::exception& e) {
    leitor.CodRetorno = http_.ErroSocket;
    leitor.HTTPResultCode = 0;
    leitor.Msg = std::string("HTTP_Code=0 ") + e.what();
    throw;
  }
  RetornoWS = http_.Resposta;
  leitor.CodRetorno = http_.ErroSocket;
  leitor.HTTPResultCode = http_.ResultCode;
  leitor.Msg = "HTTP_Code=" + std::to_string(http_.ResultCode);
}

// An XML declaration is legal only at the very start of a document, so one left inside an envelope
// would make it malformed. It is recognised only at the first character: text with a leading
// blank, or with no closing mark, comes back whole.
std::string SemDeclaracaoXml(const std::string& xml) {
  if (xml.rfind("<?xml", 0) != 0) return xml;
  const auto fim = xml.find("?>");
  return fim == std::string::npos ? xml : xml.substr(fim + 2);
}

std::string CalcularHash(const std::string& texto) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(texto.data(), texto.size(), md, &n, EVP_sha256(), nullptr);
  // The 32 raw digest bytes are encoded, not their hexadecimal text.
  return CodificarBase64(std::string(reinterpret_cast<char*>(md), n));
}

// Each input character is looked at once, so inserted entities are not escaped again within a
// call. Text that is already escaped gets its ampersands escaped a second time, so call this once
// per value.
std::string EscaparXml(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// --- answers --------------------------------------------------------------------------

std::string MapearEntidades(const std::string& texto) {
  static const struct {
    const char* nome;
    const char* letra;
  } kEntidades[] = {
      {"aacute", "á"}, {"Aacute", "Á"}, {"eacute", "é"}, {"Eacute", "É"}, {"iacute", "í"}, {"Iacute", "Í"},
      {"oacute", "ó"}, {"Oacute", "Ó"}, {"uacute", "ú"}, {"Uacute", "Ú"}, {"agrave", "à"}, {"Agrave", "À"},
      {"acirc", "â"},  {"Acirc", "Â"},  {"ecirc", "ê"},  {"Ecirc", "Ê"},  {"ocirc", "ô"},  {"Ocirc", "Ô"},
      {"atilde", "ã"}, {"Atilde", "Ã"}, {"otilde", "õ"}, {"Otilde", "Õ"}, {"ccedil", "ç"}, {"Ccedil", "Ç"},
      {"uuml", "ü"},   {"Uuml", "Ü"},   {"ordm", "º"},   {"ordf", "ª"},   {"nbsp", " "},
  };
  std::string out;
  out.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size(); ++i) {
    if (texto[i] == '&') {
      const auto fim = texto.find(';', i);
      // The distance limit keeps a loose ampersand from pairing with a far semicolon. The longest
      // names in the table have six letters, as in "aacute", which gives a distance of 7. Unknown
      // names fall through and are copied unchanged.
      if (fim != std::string::npos && fim - i <= 8) {
        const std::string nome = texto.substr(i + 1, fim - i - 1);
        const char* letra = nullptr;
        for (const auto& e : kEntidades)
          if (nome == e.nome) letra = e.letra;
        if (letra) {
          out += letra;
          i = fim;
          continue;
        }
      }
    }
    out += texto[i];
  }
  return out;
}

TXmlResposta::TXmlResposta(const std::string& texto) {
  // No DTD is loaded, no entity is substituted from one, nothing is fetched.
  doc_ = xmlReadMemory(texto.data(), static_cast<int>(texto.size()), "resposta.xml", "UTF-8",
                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc_) throw ErroLeituraXml("Resposta não é XML");
}

TXmlResposta::~TXmlResposta() { xmlFreeDoc(doc_); }

// Searches depth first in document order, starting with the given node itself. libxml2 keeps the
// prefix apart from the name, so "ns:Fault" is found as "Fault". The node belongs to doc_ and is
// valid only while this object lives.
xmlNode* TXmlResposta::Elemento(const char* nome, xmlNode* dentro) const {
  xmlNode* raiz = dentro ? dentro : xmlDocGetRootElement(doc_);
  if (!raiz) return nullptr;
  if (raiz->type == XML_ELEMENT_NODE && strcasecmp(reinterpret_cast<const char*>(raiz->name), nome) == 0) return raiz;
  for (xmlNode* n = raiz->children; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    if (xmlNode* achado = Elemento(nome, n)) return achado;
  }
  return nullptr;
}

// An absent element and an empty one both give an empty text; use Elemento to tell them apart.
std::string TXmlResposta::Texto(const char* nome, xmlNode* dentro) const {
  xmlNode* n = Elemento(nome, dentro);
  if (!n) return {};
  xmlChar* c = xmlNodeGetContent(n);
  std::string s = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return Trim(s);
}

std::string TXmlResposta::Falha() const {
  xmlNode* f = Elemento("Fault");
  if (!f) return {};
  const std::string s = Texto("faultstring", f);
  // A fault without text still yields a non-empty result, so callers can take empty to mean that
  // there is no fault.
  return s.empty() ? "SOAP Fault" : s;
}

bool TRetornoEnvioSOAP::RetornoEnvio(int AIndex) {
  if (boleto_.ListadeBoletos().Count() == 0) return LerListaRetorno();
  return LerRetorno(boleto_.ListadeBoletos()[AIndex].RetornoWeb());
}

// The code comes from the record, so the status must have been copied into r beforehand. Without a
// fault text, the reader's own Msg is used.
void TRetornoEnvioSOAP::RejeitarFalha(TRUDaBoletoRetornoWS& r, const std::string& falha) {
  TRUDaBoletoRejeicao& rej = r.CriarRejeicaoLista();
  rej.Codigo = std::to_string(r.HTTPResultCode);
  rej.Mensagem = falha.empty() ? Msg : falha;
}

}  // namespace boleto::ws
