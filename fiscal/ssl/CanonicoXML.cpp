/*
 * Walks an element's subtree once and builds its canonical text in a single string. The entry
 * function first gathers the namespaces declared on the ancestors, then Elemento and Filhos call
 * each other down the tree. Two stacks travel with them: the namespaces in scope in the source and
 * those already declared in the output; their difference decides which declarations an element
 * writes. Each element must restore both stacks before it returns. A node kind that is not handled
 * clears `ok`, which ends the walk and discards the text.
 */
#include "fiscal/ssl/CanonicoXML.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace fiscal {
namespace {

using Escopo = std::vector<std::pair<std::string, std::string>>;  // prefix ("" default) -> URI

const char* Txt(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

// A later entry of the same prefix shadows an earlier one; leaving an element cuts the
// vectors back to their size at its start.
void Definir(Escopo& e, const std::string& prefixo, const std::string& uri) { e.emplace_back(prefixo, uri); }

// Searches from the end so that the nearest declaration wins. The pointer refers into the vector
// and is valid only until the vector changes.
const std::string* Achar(const Escopo& e, const std::string& prefixo) {
  for (auto it = e.rbegin(); it != e.rend(); ++it)
    if (it->first == prefixo) return &it->second;
  return nullptr;
}

void Texto(std::string& out, const xmlChar* s) {
  for (const char* p = Txt(s); *p; ++p) {
    switch (*p) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r': out += "&#xD;"; break;
      default: out += *p;
    }
  }
}

// Attribute values also escape quotes, tabs and line feeds, which a parser would otherwise
// normalise, but leave ">" alone, unlike element text.
void ValorAtributo(std::string& out, const std::string& s) {
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#x9;"; break;
      case '\n': out += "&#xA;"; break;
      case '\r': out += "&#xD;"; break;
      default: out += c;
    }
  }
}

std::string Nome(xmlNodePtr n) {
  if (n->ns && n->ns->prefix) return std::string(Txt(n->ns->prefix)) + ":" + Txt(n->name);
  return Txt(n->name);
}

struct Canonizador {
  xmlNodePtr excluir;
  std::string out;
  bool ok = true;

  // `escopo`: namespaces in scope at the parent; `exibido`: those the output has in force.
  void Elemento(xmlNodePtr n, Escopo& escopo, Escopo& exibido) {
    const std::size_t tamEscopo = escopo.size(), tamExibido = exibido.size();
    for (xmlNsPtr d = n->nsDef; d; d = d->next) Definir(escopo, Txt(d->prefix), Txt(d->href));
    // Declarations to render: in scope here and not already in force with that value.
    std::vector<std::pair<std::string, std::string>> declarar;
    for (std::size_t i = 0; i < escopo.size(); ++i) {
      const auto& [p, u] = escopo[i];
      // Compares addresses, not values: an entry counts only if it is the very one the search
      // finds, so a prefix declared twice is considered once.
      if (Achar(escopo, p) != &u) continue;  // shadowed by a nearer declaration
      const std::string* atual = Achar(exibido, p);
      if (p.empty() && u.empty()) {
        if (atual && !atual->empty()) declarar.emplace_back(p, u);  // xmlns="" undoes a default
        continue;
      }
      if (!atual || *atual != u) declarar.emplace_back(p, u);
    }
    // Sorting by prefix puts the default namespace, with its empty prefix, first, as the canonical
    // form requires.
    std::sort(declarar.begin(), declarar.end());
    for (const auto& [p, u] : declarar) Definir(exibido, p, u);

    struct Atributo {
      std::string uri, local, nome, valor;
    };
    std::vector<Atributo> atributos;
    for (xmlAttrPtr a = n->properties; a; a = a->next) {
      // Joins the value's text and entity nodes into a new string, which must be freed here. It
      // can be null for an empty value, which Txt turns into "".
      xmlChar* v = xmlNodeListGetString(a->doc, a->children, 1);
      Atributo at;
      at.uri = a->ns ? Txt(a->ns->href) : "";
      at.local = Txt(a->name);
      at.nome = a->ns && a->ns->prefix ? std::string(Txt(a->ns->prefix)) + ":" + at.local : at.local;
      at.valor = Txt(v);
      xmlFree(v);
      atributos.push_back(std::move(at));
    }
    // Orders by namespace URI and then local name; the prefix plays no part. Attributes without a
    // namespace have an empty URI and come first.
    std::sort(atributos.begin(), atributos.end(), [](const Atributo& x, const Atributo& y) {
      return x.uri != y.uri ? x.uri < y.uri : x.local < y.local;
    });

    const std::string nome = Nome(n);
    out += '<';
    out += nome;
    for (const auto& [p, u] : declarar) {
      out += p.empty() ? " xmlns=\"" : " xmlns:" + p + "=\"";
      ValorAtributo(out, u);
      out += '"';
    }
    for (const auto& a : atributos) {
      out += ' ';
      out += a.nome;
      out += "=\"";
      ValorAtributo(out, a.valor);
      out += '"';
    }
    // Empty elements also get a separate end tag: <total/> comes out as <total></total>.
    out += '>';
    Filhos(n, escopo, exibido);
    out += "</";
    out += nome;
    out += '>';
    // Drops what this element declared, so that its next sibling starts from the parent's
    // namespaces.
    escopo.resize(tamEscopo);
    exibido.resize(tamExibido);
  }

  void Filhos(xmlNodePtr n, Escopo& escopo, Escopo& exibido) {
    for (xmlNodePtr c = n->children; c && ok; c = c->next) {
      if (c == excluir) continue;
      switch (c->type) {
        case XML_ELEMENT_NODE: Elemento(c, escopo, exibido); break;
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE: Texto(out, c->content); break;
        case XML_COMMENT_NODE: break;
        case XML_PI_NODE:
          out += "<?";
          out += Txt(c->name);
          if (c->content && *c->content) {
            out += ' ';
            out += Txt(c->content);
          }
          out += "?>";
          break;
        default: ok = false;
      }
    }
  }
};

}  // namespace

std::optional<std::string> CanonicoXML(xmlNodePtr raiz, xmlNodePtr excluir) {
  if (!raiz || raiz->type != XML_ELEMENT_NODE) return std::nullopt;
  Escopo escopo;
  std::vector<xmlNodePtr> ancestrais;
  // Collected from the nearest ancestor outwards and then walked in reverse, so that inner
  // declarations are added last and shadow outer ones.
  for (xmlNodePtr a = raiz->parent; a && a->type == XML_ELEMENT_NODE; a = a->parent) ancestrais.push_back(a);
  for (auto it = ancestrais.rbegin(); it != ancestrais.rend(); ++it) {
    for (xmlAttrPtr at = (*it)->properties; at; at = at->next)
      if (at->ns && at->ns->prefix && xmlStrEqual(at->ns->prefix, BAD_CAST "xml")) return std::nullopt;
    for (xmlNsPtr d = (*it)->nsDef; d; d = d->next) Definir(escopo, Txt(d->prefix), Txt(d->href));
  }
  Canonizador c{excluir, {}};
  c.out.reserve(64 * 1024);
  // Starts empty, so the apex writes the inherited namespaces as well: <b/> inside <a xmlns="u">
  // gives <b xmlns="u"></b>.
  Escopo exibido;
  c.Elemento(raiz, escopo, exibido);
  if (!c.ok) return std::nullopt;
  return std::move(c.out);
}

}  // namespace fiscal
