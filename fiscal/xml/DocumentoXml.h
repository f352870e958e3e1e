#pragma once
// The one parser of XML written by other parties (notes, events, answers of the
// authorities): libxml2 builds the document tree, so comments, CDATA sections, character
// references and namespace prefixes are read as XML and never as text. Nothing is fetched
// from the network, no entity is substituted, and a document type declaration (where
// entities are declared) is refused before anything of it is read.
#include <memory>
#include <string>
#include <string_view>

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
  // Raises EXmlInvalido with the parser's message and line.
  explicit TDocumentoXml(std::string_view texto);
  ~TDocumentoXml();
  TDocumentoXml(TDocumentoXml&&) noexcept;
  TDocumentoXml& operator=(TDocumentoXml&&) noexcept;

  _xmlDoc* Doc() const { return doc_; }
  _xmlNode* Raiz() const;

 private:
  _xmlDoc* doc_ = nullptr;
};

// The name without its prefix, and the namespace ("" for none) of an element.
std::string_view NomeLocal(const _xmlNode* no);
std::string_view NamespaceDe(const _xmlNode* no);
// The text and CDATA of the element and of everything inside it, in document order.
std::string TextoDe(const _xmlNode* no);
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
