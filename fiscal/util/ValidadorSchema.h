#pragma once
// Validation of an XML document against an XSD schema file (libxml2). The document is
// parsed without network access and without entity substitution.
#include <string>
#include <string_view>

struct _xmlSchema;

namespace fiscal {

// A schema loaded once and used for many documents, for callers that validate every
// document against the same file. One object is used from one thread at a time.
class TSchemaXML {
 public:
  explicit TSchemaXML(const std::string& arquivoSchema);
  ~TSchemaXML();
  TSchemaXML(const TSchemaXML&) = delete;
  TSchemaXML& operator=(const TSchemaXML&) = delete;

  bool Carregado() const { return schema_ != nullptr; }
  // As ValidarXMLComSchema; a schema that failed to load gives its load errors.
  bool Validar(std::string_view xml, std::string& erros) const;

 private:
  _xmlSchema* schema_ = nullptr;
  std::string erroCarga_;
};

// True when the document is well formed and valid against the schema; otherwise false
// and `erros` holds one message a line. A schema that cannot be loaded is reported the
// same way.
bool ValidarXMLComSchema(std::string_view xml, const std::string& arquivoSchema,
                         std::string& erros);

}  // namespace fiscal
