#include "fiscal/xml/DocumentoXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <mutex>

namespace fiscal {
namespace {

struct Leitura {
  bool comDtd = false;
};

// A document type declaration stops the parser where it begins: nothing it declares is
// read or expanded.
void RecusarDtd(void* contexto, const xmlChar*, const xmlChar*, const xmlChar*) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(contexto);
  static_cast<Leitura*>(ctxt->_private)->comDtd = true;
  xmlStopParser(ctxt);
}

// Parser messages are taken from the context, not printed.
void Silencio(void*, const char*, ...) {}

std::string Limpo(const char* m) {
  std::string r = m ? m : "";
  while (!r.empty() && (r.back() == '\n' || r.back() == '\r' || r.back() == ' ')) r.pop_back();
  return r;
}

}  // namespace

TDocumentoXml::TDocumentoXml(std::string_view texto) {
  static std::once_flag uma;
  std::call_once(uma, [] { xmlInitParser(); });
  if (texto.size() > static_cast<std::size_t>(INT_MAX)) throw EXmlInvalido("Documento XML grande demais");
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) throw EXmlInvalido("Sem memória para ler o documento XML");
  Leitura leitura;
  ctxt->_private = &leitura;
  ctxt->sax->internalSubset = RecusarDtd;
  ctxt->sax->error = Silencio;
  ctxt->sax->warning = Silencio;
  ctxt->vctxt.error = Silencio;
  ctxt->vctxt.warning = Silencio;
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, texto.data(), static_cast<int>(texto.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                        XML_PARSE_NOCDATA);
  std::string erro;
  if (leitura.comDtd) {
    erro = "Documento XML com declaração de tipo (DOCTYPE) não é aceito";
  } else if (!doc || !ctxt->wellFormed || !xmlDocGetRootElement(doc)) {
    const xmlError* e = xmlCtxtGetLastError(ctxt);
    erro = "Documento XML inválido";
    if (e && e->message) erro += ": " + Limpo(e->message) + " (linha " + std::to_string(e->line) + ")";
    else if (texto.empty()) erro += ": vazio";
  }
  xmlFreeParserCtxt(ctxt);
  if (!erro.empty()) {
    if (doc) xmlFreeDoc(doc);
    throw EXmlInvalido(erro);
  }
  doc_ = doc;
}

TDocumentoXml::~TDocumentoXml() {
  if (doc_) xmlFreeDoc(doc_);
}

TDocumentoXml::TDocumentoXml(TDocumentoXml&& o) noexcept : doc_(o.doc_) { o.doc_ = nullptr; }

TDocumentoXml& TDocumentoXml::operator=(TDocumentoXml&& o) noexcept {
  if (this != &o) {
    if (doc_) xmlFreeDoc(doc_);
    doc_ = o.doc_;
    o.doc_ = nullptr;
  }
  return *this;
}

xmlNodePtr TDocumentoXml::Raiz() const { return doc_ ? xmlDocGetRootElement(doc_) : nullptr; }

std::string_view NomeLocal(const xmlNode* no) {
  return no && no->name ? std::string_view(reinterpret_cast<const char*>(no->name)) : std::string_view();
}

std::string_view NamespaceDe(const xmlNode* no) {
  return no && no->ns && no->ns->href ? std::string_view(reinterpret_cast<const char*>(no->ns->href))
                                      : std::string_view();
}

namespace {
void JuntarTexto(const xmlNode* n, std::string& r) {
  for (; n; n = n->next) {
    if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
      if (n->content) r += reinterpret_cast<const char*>(n->content);
    } else if (n->type == XML_ELEMENT_NODE) {
      JuntarTexto(n->children, r);
    }
  }
}
}  // namespace

std::string TextoDe(const xmlNode* no) {
  std::string r;
  if (no) JuntarTexto(no->children, r);
  return r;
}

std::string CaminhoDe(const xmlNode* no) {
  std::string r;
  for (const xmlNode* n = no; n && n->type == XML_ELEMENT_NODE; n = n->parent)
    r = "/" + std::string(NomeLocal(n)) + r;
  return r;
}

bool AtributoDe(const xmlNode* no, std::string_view nome, std::string& valor) {
  if (!no || no->type != XML_ELEMENT_NODE) return false;
  for (const xmlAttr* a = no->properties; a; a = a->next) {
    if (a->ns || !a->name || nome != reinterpret_cast<const char*>(a->name)) continue;
    valor.clear();
    for (const xmlNode* c = a->children; c; c = c->next)
      if (c->content) valor += reinterpret_cast<const char*>(c->content);
    return true;
  }
  return false;
}

std::string XmlDe(const xmlNode* no) {
  if (!no) return "";
  xmlBufferPtr buf = xmlBufferCreate();
  xmlNodeDump(buf, no->doc, const_cast<xmlNodePtr>(no), 0, 0);
  std::string r(reinterpret_cast<const char*>(xmlBufferContent(buf)), static_cast<std::size_t>(xmlBufferLength(buf)));
  xmlBufferFree(buf);
  return r;
}

std::string ConteudoXmlDe(const xmlNode* no) {
  std::string r;
  for (const xmlNode* c = no ? no->children : nullptr; c; c = c->next) r += XmlDe(c);
  return r;
}

const xmlNode* PaiDe(const xmlNode* no) {
  return no && no->parent && no->parent->type == XML_ELEMENT_NODE ? no->parent : nullptr;
}

}  // namespace fiscal
