#pragma once
// The one parser of XML written by other parties (notes, events, answers of the
// authorities): libxml2 builds the document tree, so comments, CDATA sections, character
// references and namespace prefixes are read as XML and never as text. Nothing is fetched
// from the network, no entity is substituted, and a document type declaration (where
// entities are declared) is refused before anything of it is read.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fiscal/base/ERUDaDFeException.h"

struct _xmlDoc;
struct _xmlNode;

namespace fiscal {

// A text that is not a well-formed XML document, or one with a document type declaration.
class EXmlInvalido : public ERUDaException {
 public:
  using ERUDaException::ERUDaException;
};

class TDocumentoXml {
 public:
  // Raises EXmlInvalido with the parser's message and line. With `posicoes`, where each
  // element stands in the text is kept (see BytesDe).
  explicit TDocumentoXml(std::string_view texto, bool posicoes = false);
  ~TDocumentoXml();
  TDocumentoXml(TDocumentoXml&&) noexcept;
  TDocumentoXml& operator=(TDocumentoXml&&) noexcept;

  _xmlDoc* Doc() const { return doc_; }
  _xmlNode* Raiz() const;

  // The element as it stands in the text the document was read from, start tag to end
  // tag, byte for byte; when it uses namespaces declared on elements around it, those
  // declarations are added to its start tag, so that it means alone what it meant in
  // place (its canonical form is the same). Empty when the document was read without
  // positions or from a text in another encoding than UTF-8.
  std::string BytesDe(const _xmlNode* no) const;

 private:
  struct Posicoes;
  _xmlDoc* doc_ = nullptr;
  std::unique_ptr<Posicoes> posicoes_;
};

// The XML documents of a text that holds one or several, one after the other (each with
// or without its XML declaration): each is a part of the text, blanks between them left
// out; the last keeps what follows it (a text of one document comes back whole). Raises EXmlInvalido when a part is not a well-formed document.
std::vector<std::string_view> DocumentosDoTexto(std::string_view texto);

// The name without its prefix, and the namespace ("" for none) of an element.
std::string_view NomeLocal(const _xmlNode* no);
std::string_view NamespaceDe(const _xmlNode* no);
// The text and CDATA of the element and of everything inside it, in document order.
std::string TextoDe(const _xmlNode* no);
// The same text without the blanks (spaces and control characters) at either end.
std::string TextoAparadoDe(const _xmlNode* no);
// The element's path from the document element, by local names: "/NFe/infNFe/ide/nNF".
std::string CaminhoDe(const _xmlNode* no);
// The value of the attribute of this local name (no namespace), or false when absent.
bool AtributoDe(const _xmlNode* no, std::string_view nome, std::string& valor);
// The element written out as XML, its start and end tags included; and its content only.
std::string XmlDe(const _xmlNode* no);
std::string ConteudoXmlDe(const _xmlNode* no);
// The element that holds this one, or null.
const _xmlNode* PaiDe(const _xmlNode* no);

}  // namespace fiscal
