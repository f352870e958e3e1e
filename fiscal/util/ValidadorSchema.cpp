/*
 * Loads an XSD schema through libxml2 and checks XML texts against it. The constructor parses the
 * schema file once into schema_, or keeps the reason in erroCarga_, and Validar then runs two
 * stages on each text: a parse into a tree, then the schema check of that tree. Both stages and
 * the schema load turn libxml2 errors into text with the same formatter, one message a line.
 */
#include "fiscal/util/ValidadorSchema.h"

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xmlschemastypes.h>

#include <memory>
#include <mutex>

#include "fiscal/util/TextoFiscal.h"

namespace fiscal {
namespace {

// The message is trimmed before the line break is added, since libxml2 usually ends its messages
// with one of its own. The prefix appears just when a line number is known.
void coletarErro(void* destino, const xmlError* erro) {
  if (!erro || !erro->message) return;
  auto& erros = *static_cast<std::string*>(destino);
  std::string linha = TrimRight(erro->message);
  if (erro->line > 0) linha = "Linha " + std::to_string(erro->line) + ": " + linha;
  erros += linha + "\n";
}

// The schema callbacks are given this form with a non-const error; it only forwards, so parse
// errors and schema errors read the same.
void coletarErroMutavel(void* destino, xmlError* erro) {
  coletarErro(destino, erro);
}

}  // namespace

TSchemaXML::TSchemaXML(const std::string& arquivoSchema) {
  // The schema layer's built-in types are made on first use without a lock: two
  // components parsing their first schema on two threads at once would each make them.
  static std::once_flag init;
  std::call_once(init, [] {
    xmlInitParser();
    xmlSchemaInitTypes();
  });
  std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> parser(
      xmlSchemaNewParserCtxt(arquivoSchema.c_str()), xmlSchemaFreeParserCtxt);
  if (!parser) {
    erroCarga_ = "Schema não encontrado: " + arquivoSchema + "\n";
    return;
  }
  std::string erros;
  xmlSchemaSetParserStructuredErrors(parser.get(), coletarErroMutavel, &erros);
  // The collector must be set before this call, as the errors are raised while the schema is being
  // parsed.
  schema_ = xmlSchemaParse(parser.get());
  if (!schema_) erroCarga_ = "Falha ao carregar o schema " + arquivoSchema + "\n" + erros;
}

TSchemaXML::~TSchemaXML() {
  if (schema_) xmlSchemaFree(schema_);
}

bool TSchemaXML::Validar(std::string_view xml, std::string& erros) const {
  erros.clear();
  if (!schema_) {
    erros = erroCarga_;
    return false;
  }
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) {
    erros = "Falha ao criar o analisador XML\n";
    return false;
  }
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlCtxtReadMemory(ctxt, xml.data(), static_cast<int>(xml.size()), "documento.xml", "UTF-8",
                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  if (!doc) {
    // The last error belongs to the context, so it is copied into `erros` before the context is
    // freed.
    coletarErro(&erros, xmlCtxtGetLastError(ctxt));
    if (erros.empty()) erros = "XML mal formado\n";
    xmlFreeParserCtxt(ctxt);
    return false;
  }
  xmlFreeParserCtxt(ctxt);

  std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> valida(
      xmlSchemaNewValidCtxt(schema_), xmlSchemaFreeValidCtxt);
  if (!valida) {
    erros = "Falha ao criar o validador\n";
    return false;
  }
  xmlSchemaSetValidStructuredErrors(valida.get(), coletarErroMutavel, &erros);
  const int r = xmlSchemaValidateDoc(valida.get(), doc.get());
  // The result is zero only for a valid document; a failure that reported nothing still has to
  // give the caller a message.
  if (r != 0 && erros.empty()) erros = "Documento inválido\n";
  return r == 0;
}

bool ValidarXMLComSchema(std::string_view xml, const std::string& arquivoSchema,
                         std::string& erros) {
  return TSchemaXML(arquivoSchema).Validar(xml, erros);
}

}  // namespace fiscal
