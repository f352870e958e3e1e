#pragma once
// Canonical XML 1.0 (inclusive, without comments) of an element's subtree of a parsed
// libxml2 document, optionally leaving out one subtree inside it (the enveloped
// signature). One walk over the subtree, so it costs what the subtree costs.
//
// `CanonicoXML` gives nothing (std::nullopt) for what it does not handle itself, for
// which the caller takes libxml2's general canonicaliser: xml: attributes on an
// ancestor of the apex (inherited by it), and node kinds other than elements, text,
// CDATA, comments and processing instructions.
#include <libxml/tree.h>

#include <optional>
#include <string>

namespace fiscal {

std::optional<std::string> CanonicoXML(xmlNodePtr raiz, xmlNodePtr excluir);

}  // namespace fiscal
