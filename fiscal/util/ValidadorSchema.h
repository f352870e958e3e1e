#pragma once
// Validation of an XML document against an XSD schema file (libxml2). The document is
// parsed without network access and without entity substitution.
#include <string>
#include <string_view>

namespace fiscal {

// True when the document is well formed and valid against the schema; otherwise false
// and `erros` holds one message a line. A schema that cannot be loaded is reported the
// same way.
bool ValidarXMLComSchema(std::string_view xml, const std::string& arquivoSchema,
                         std::string& erros);

}  // namespace fiscal
