/*
 * Parses XML with libxml2 into a tree owned by TDocumentoXml and reads names, texts, attributes
 * and markup from its nodes. Parsing goes through Analisar, which refuses a DOCTYPE and, when
 * asked, replaces the SAX callbacks so that the byte range of each element is recorded while the
 * default handlers build the tree. BytesDe uses those ranges to return an element as it was
 * written, and DocumentosDoTexto uses the end of the root element to cut a text of several
 * documents. Nodes, and the views returned over their names, last only as long as the document.
 */
#include "fiscal/xml/DocumentoXml.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <climits>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace fiscal {

// The text is a copy, so the ranges outlive the caller's view. The keys are node addresses, valid
// while the tree in doc_ exists.
struct TDocumentoXml::Posicoes {
  std::string texto;
  // Per element, where its start tag begins and its end tag ends in the text.
  std::unordered_map<const xmlNode*, std::pair<std::size_t, std::size_t>> faixas;
};

namespace {

// Stands as the end of an element whose end tag hasn't been reached; BytesDe returns nothing for
// such a range.
constexpr std::size_t kAberto = std::string_view::npos;

// State of one parse. It lives on the stack of Analisar and the callbacks reach it through the
// context's _private pointer.
struct Leitura {
  bool comDtd = false;
  // Positions are followed through the parser's callbacks: each element begins at the
  // first "<" after the end of what came before it (text, a tag, a comment...), which
  // holds no "<" of its own, and ends where its end tag was read.
  bool posicoes = false;
  std::string_view texto;
  // Offset where the last parser event ended, from which the next "<" is searched.
  std::size_t ultimo = 0;
  int profundidade = 0;
  std::size_t fimRaiz = 0;
  std::unordered_map<const xmlNode*, std::pair<std::size_t, std::size_t>>* faixas = nullptr;
};

Leitura& LeituraDe(void* contexto) {
  return *static_cast<Leitura*>(static_cast<xmlParserCtxtPtr>(contexto)->_private);
}

// Offset from the start of the whole input: the parser may drop bytes already read from the front
// of its buffer, and `consumed` counts those.
std::size_t Agora(void* contexto) {
  const xmlParserInputPtr in = static_cast<xmlParserCtxtPtr>(contexto)->input;
  return static_cast<std::size_t>(in->consumed) + static_cast<std::size_t>(in->cur - in->base);
}

// A document type declaration stops the parser where it begins: nothing it declares is
// read or expanded.
void RecusarDtd(void* contexto, const xmlChar*, const xmlChar*, const xmlChar*) {
  // The flag lets Analisar name the DOCTYPE as the cause, instead of whatever error the stopped
  // parse leaves.
  LeituraDe(contexto).comDtd = true;
  xmlStopParser(static_cast<xmlParserCtxtPtr>(contexto));
}

void InicioDocumento(void* c) {
  xmlSAX2StartDocument(c);
  Leitura& l = LeituraDe(c);
  const xmlParserInputPtr in = static_cast<xmlParserCtxtPtr>(c)->input;
  // A text decoded from another encoding has positions of its own.
  if (in->buf && in->buf->encoder) l.posicoes = false;
  // The XML declaration has already been read here, so its "<" isn't taken for the start of the
  // root.
  l.ultimo = Agora(c);
}

void InicioElemento(void* c, const xmlChar* local, const xmlChar* prefixo, const xmlChar* uri, int nNs,
                    const xmlChar** ns, int nAtributos, int nPadrao, const xmlChar** atributos) {
  Leitura& l = LeituraDe(c);
  // In "<a><b/></a>" the search finds "a" at 0 and "b" at 3; their ends are later recorded as 11
  // and 7.
  const std::size_t inicio = l.texto.find('<', l.ultimo);
  xmlSAX2StartElementNs(c, local, prefixo, uri, nNs, ns, nAtributos, nPadrao, atributos);
  // The context's current node is the new element only after the default handler has run; before
  // it, this would be the parent.
  const xmlNode* no = static_cast<xmlParserCtxtPtr>(c)->node;
  if (l.posicoes && no && inicio != std::string_view::npos) (*l.faixas)[no] = {inicio, kAberto};
  ++l.profundidade;
  l.ultimo = Agora(c);
}

void FimElemento(void* c, const xmlChar* local, const xmlChar* prefixo, const xmlChar* uri) {
  Leitura& l = LeituraDe(c);
  // The node must be looked up before the default handler runs at the end of this function, since
  // that handler makes the parent current again.
  const std::size_t fim = Agora(c);
  if (l.posicoes) {
    auto it = l.faixas->find(static_cast<xmlParserCtxtPtr>(c)->node);
    if (it != l.faixas->end()) it->second.second = fim;
  }
  // Depth returns to zero only when the root closes, so fimRaiz stays 0 if parsing fails inside
  // it.
  if (--l.profundidade == 0) l.fimRaiz = fim;
  xmlSAX2EndElementNs(c, local, prefixo, uri);
  l.ultimo = fim;
}

void Caracteres(void* c, const xmlChar* t, int n) {
  xmlSAX2Characters(c, t, n);
  LeituraDe(c).ultimo = Agora(c);
}
void Espacos(void* c, const xmlChar* t, int n) {
  xmlSAX2IgnorableWhitespace(c, t, n);
  LeituraDe(c).ultimo = Agora(c);
}
void Cdata(void* c, const xmlChar* t, int n) {
  xmlSAX2CDataBlock(c, t, n);
  LeituraDe(c).ultimo = Agora(c);
}
// Moving past the comment matters because its text may hold a "<", which would otherwise be taken
// as the start of the next element.
void Comentario(void* c, const xmlChar* t) {
  xmlSAX2Comment(c, t);
  LeituraDe(c).ultimo = Agora(c);
}
void Instrucao(void* c, const xmlChar* alvo, const xmlChar* dados) {
  xmlSAX2ProcessingInstruction(c, alvo, dados);
  LeituraDe(c).ultimo = Agora(c);
}
void Referencia(void* c, const xmlChar* nome) {
  xmlSAX2Reference(c, nome);
  LeituraDe(c).ultimo = Agora(c);
}

// Parser messages are taken from the context, not printed.
void Silencio(void*, const char*, ...) {}

std::string Limpo(const char* m) {
  std::string r = m ? m : "";
  while (!r.empty() && (r.back() == '\n' || r.back() == '\r' || r.back() == ' ')) r.pop_back();
  return r;
}

// Result of one parse. Whoever receives it must free `doc`, which is null whenever `erro` is
// filled; fimRaiz is kept even on failure, for DocumentosDoTexto.
struct Analise {
  xmlDocPtr doc = nullptr;
  std::string erro;
  std::size_t fimRaiz = 0;  // where the document element ended; 0 when it did not
  bool posicoes = false;
};

// Parses `texto`; with `faixas`, the callbacks follow positions into it.
Analise Analisar(std::string_view texto,
                 std::unordered_map<const xmlNode*, std::pair<std::size_t, std::size_t>>* faixas) {
  static std::once_flag uma;
  std::call_once(uma, [] { xmlInitParser(); });
  // libxml2 takes the length as an int, so the size is checked before the cast.
  if (texto.size() > static_cast<std::size_t>(INT_MAX)) throw EXmlInvalido("Documento XML grande demais");
  xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(texto.data(), static_cast<int>(texto.size()));
  if (!ctxt) {
    if (texto.empty()) throw EXmlInvalido("Documento XML inválido: vazio");
    throw EXmlInvalido("Sem memória para ler o documento XML");
  }
  Leitura leitura;
  leitura.texto = texto;
  leitura.posicoes = faixas != nullptr;
  leitura.faixas = faixas;
  ctxt->_private = &leitura;
  xmlSAXHandlerPtr sax = ctxt->sax;
  // Set in both modes, so a DOCTYPE is refused whether or not positions are followed.
  sax->internalSubset = RecusarDtd;
  sax->error = Silencio;
  sax->warning = Silencio;
  ctxt->vctxt.error = Silencio;
  ctxt->vctxt.warning = Silencio;
  // Without `faixas` the default handlers build the tree alone, and fimRaiz stays 0.
  if (faixas) {
    sax->startDocument = InicioDocumento;
    sax->startElementNs = InicioElemento;
    sax->endElementNs = FimElemento;
    sax->characters = Caracteres;
    sax->ignorableWhitespace = Espacos;
    sax->cdataBlock = Cdata;
    sax->comment = Comentario;
    sax->processingInstruction = Instrucao;
    sax->reference = Referencia;
  }
  // XML_PARSE_NOCDATA makes CDATA sections arrive as ordinary text.
  xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA);
  xmlParseDocument(ctxt);
  Analise r;
  r.doc = ctxt->myDoc;
  ctxt->myDoc = nullptr;
  r.fimRaiz = leitura.fimRaiz;
  r.posicoes = leitura.posicoes;
  // Tested first, because a parse stopped at a DOCTYPE would also satisfy the general failure test
  // below.
  if (leitura.comDtd) {
    r.erro = "Documento XML com declaração de tipo (DOCTYPE) não é aceito";
  } else if (!r.doc || !ctxt->wellFormed || !xmlDocGetRootElement(r.doc)) {
    const xmlError* e = xmlCtxtGetLastError(ctxt);
    r.erro = "Documento XML inválido";
    if (e && e->message) r.erro += ": " + Limpo(e->message) + " (linha " + std::to_string(e->line) + ")";
    else if (texto.empty()) r.erro += ": vazio";
  }
  // Freed only after the error message has been copied, since the context owns it.
  xmlFreeParserCtxt(ctxt);
  if (!r.erro.empty() && r.doc) {
    xmlFreeDoc(r.doc);
    r.doc = nullptr;
  }
  return r;
}

bool Espaco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Escapes what can't stand in an attribute value between double quotes; ">" and the apostrophe
// can.
std::string Escapado(std::string_view t) {
  std::string r;
  for (char c : t) {
    if (c == '&') r += "&amp;";
    else if (c == '<') r += "&lt;";
    else if (c == '"') r += "&quot;";
    else r += c;
  }
  return r;
}

}  // namespace

TDocumentoXml::TDocumentoXml(std::string_view texto, bool posicoes) {
  std::unique_ptr<Posicoes> p;
  if (posicoes) {
    p = std::make_unique<Posicoes>();
    p->texto = std::string(texto);
  }
  // On error the tree has already been freed by Analisar, which is needed because the destructor
  // doesn't run when a constructor throws.
  Analise a = Analisar(texto, p ? &p->faixas : nullptr);
  if (!a.erro.empty()) throw EXmlInvalido(a.erro);
  doc_ = a.doc;
  // When the parser had to decode another encoding the positions are discarded, and BytesDe then
  // returns an empty text for every node.
  if (p && a.posicoes) posicoes_ = std::move(p);
}

// Cuts the element out of the source and adds the namespace declarations it inherits, so that the
// piece can stand alone. From <r xmlns="u"><b>1</b></r>, node "b" gives <b xmlns="u">1</b>. The
// rest of its bytes are unchanged.
std::string TDocumentoXml::BytesDe(const xmlNode* no) const {
  if (!posicoes_ || !no) return "";
  const auto it = posicoes_->faixas.find(no);
  if (it == posicoes_->faixas.end() || it->second.second == kAberto || it->second.second > posicoes_->texto.size())
    return "";
  const auto [inicio, fim] = it->second;
  std::string r = posicoes_->texto.substr(inicio, fim - inicio);
  if (r.size() < 3 || r.front() != '<' || r.back() != '>') return "";
  std::string declaracoes;
  // The list holds the namespaces in scope, including those of ancestors. The array must be freed
  // here, but its entries belong to the tree.
  if (xmlNsPtr* lista = xmlGetNsList(doc_, no)) {
    for (xmlNsPtr* n = lista; *n; ++n) {
      const xmlChar* prefixo = (*n)->prefix;
      bool proprio = false;
      // A null prefix is the default namespace and matches only another null. What the element
      // declares itself is skipped, as a repeated declaration would make the tag malformed.
      for (const xmlNs* d = no->nsDef; d && !proprio; d = d->next)
        proprio = (prefixo == nullptr) == (d->prefix == nullptr) && (!prefixo || xmlStrEqual(prefixo, d->prefix));
      if (proprio) continue;
      declaracoes += " xmlns";
      if (prefixo) declaracoes += ":" + std::string(reinterpret_cast<const char*>(prefixo));
      declaracoes += "=\"" + Escapado(reinterpret_cast<const char*>((*n)->href)) + "\"";
    }
    xmlFree(lista);
  }
  if (!declaracoes.empty()) {
    // Starts after "<" and stops at the end of the tag name, so "<b/>" receives the declarations
    // at index 2, before the "/".
    std::size_t nome = 1;
    while (nome < r.size() && !Espaco(r[nome]) && r[nome] != '/' && r[nome] != '>') ++nome;
    r.insert(nome, declaracoes);
  }
  return r;
}

// Splits by parsing: a second root makes the parse fail, and fimRaiz tells where the first one
// ended. For "<a/><b/>" the first parse fails with fimRaiz 4, "<a/>" is cut off, and "<b/>" then
// parses whole. An error inside a root is thrown instead. The views point into the caller's text,
// and a blank text gives an empty list.
std::vector<std::string_view> DocumentosDoTexto(std::string_view texto) {
  std::vector<std::string_view> r;
  auto semEspacos = [](std::string_view t) {
    while (!t.empty() && Espaco(t.front())) t.remove_prefix(1);
    while (!t.empty() && Espaco(t.back())) t.remove_suffix(1);
    return t;
  };
  // Blanks before a document are dropped (its declaration must come first); the last
  // document keeps what follows it, so that a text of one document is kept whole.
  std::string_view resto = texto;
  while (!resto.empty() && Espaco(resto.front())) resto.remove_prefix(1);
  while (!resto.empty()) {
    std::unordered_map<const xmlNode*, std::pair<std::size_t, std::size_t>> faixas;
    // The ranges themselves aren't read here; passing the map is what turns on the callbacks that
    // set fimRaiz.
    Analise a = Analisar(resto, &faixas);
    if (a.doc) xmlFreeDoc(a.doc);
    if (a.erro.empty()) {
      r.push_back(resto);
      break;
    }
    // What follows a whole document element is the next document.
    if (a.fimRaiz == 0 || a.fimRaiz >= resto.size() || !a.posicoes) throw EXmlInvalido(a.erro);
    r.push_back(semEspacos(resto.substr(0, a.fimRaiz)));
    // fimRaiz is above zero here, so every turn shortens the text and the loop ends.
    resto = resto.substr(a.fimRaiz);
    while (!resto.empty() && Espaco(resto.front())) resto.remove_prefix(1);
  }
  return r;
}

TDocumentoXml::~TDocumentoXml() {
  if (doc_) xmlFreeDoc(doc_);
}

// The nodes keep their addresses in a move, so the ranges keyed by them remain valid. The source
// is left with a null doc_ and frees nothing.
TDocumentoXml::TDocumentoXml(TDocumentoXml&& o) noexcept : doc_(o.doc_), posicoes_(std::move(o.posicoes_)) {
  o.doc_ = nullptr;
}

TDocumentoXml& TDocumentoXml::operator=(TDocumentoXml&& o) noexcept {
  // Without this test, moving an object onto itself would free the tree it is about to keep.
  if (this != &o) {
    if (doc_) xmlFreeDoc(doc_);
    doc_ = o.doc_;
    o.doc_ = nullptr;
    posicoes_ = std::move(o.posicoes_);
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
// Walks siblings in a loop and descends into elements by recursion, in document order; comments
// and processing instructions add nothing.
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
  // Starts at the children, because JuntarTexto also follows siblings and would otherwise run on
  // into the nodes after this one.
  if (no) JuntarTexto(no->children, r);
  return r;
}

std::string TextoAparadoDe(const xmlNode* no) {
  // Bytes are compared as unsigned: the bytes of accented letters in UTF-8 are above 127 and, as
  // negative chars, would be cut as blanks.
  auto aparado = [](std::string_view t) {
    std::size_t i = 0, n = t.size();
    while (i < n && static_cast<unsigned char>(t[i]) <= ' ') ++i;
    while (n > i && static_cast<unsigned char>(t[n - 1]) <= ' ') --n;
    return std::string(t.substr(i, n - i));
  };
  // A field holds one text node: read in place.
  const xmlNode* c = no ? no->children : nullptr;
  if (!c) return "";
  if (!c->next && (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE))
    return aparado(c->content ? reinterpret_cast<const char*>(c->content) : "");
  // Reached when the content is split, as in "1<!-- x -->2", which gives "12".
  return aparado(TextoDe(no));
}

// Climbs from the node and puts each name in front, giving a path such as "/a/b". The document
// node isn't an element, so the climb ends at the root.
std::string CaminhoDe(const xmlNode* no) {
  std::string r;
  for (const xmlNode* n = no; n && n->type == XML_ELEMENT_NODE; n = n->parent)
    r = "/" + std::string(NomeLocal(n)) + r;
  return r;
}

// Matches only attributes without a namespace. An attribute present but empty returns true with an
// empty `valor`; when none matches, `valor` is left untouched.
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
  // Format 0 adds no indentation. This writes the tree out again, so quotes or spacing inside tags
  // may differ from the source, unlike with BytesDe.
  xmlNodeDump(buf, no->doc, const_cast<xmlNodePtr>(no), 0, 0);
  std::string r(reinterpret_cast<const char*>(xmlBufferContent(buf)), static_cast<std::size_t>(xmlBufferLength(buf)));
  xmlBufferFree(buf);
  return r;
}

// Joins the markup of the children, leaving out the element's own tags.
std::string ConteudoXmlDe(const xmlNode* no) {
  std::string r;
  for (const xmlNode* c = no ? no->children : nullptr; c; c = c->next) r += XmlDe(c);
  return r;
}

// The parent of the root is the document node, so the root gives null, and callers can climb until
// then.
const xmlNode* PaiDe(const xmlNode* no) {
  return no && no->parent && no->parent->type == XML_ELEMENT_NODE ? no->parent : nullptr;
}

}  // namespace fiscal
