/*
 * Finds elements of a parsed fiscal XML by local name and takes the access key from the document's
 * Id.
 */
#include "fiscal/config/XmlFiscal.h"

#include <libxml/tree.h>

#include "fiscal/xml/DocumentoXml.h"

namespace configfiscal {

const xmlNode* PrimeiroElemento(const xmlNode* no, std::string_view nome) {
  for (; no; no = no->next) {
    if (no->type != XML_ELEMENT_NODE) continue;
    if (::fiscal::NomeLocal(no) == nome) return no;
    if (const xmlNode* f = PrimeiroElemento(no->children, nome)) return f;
  }
  return nullptr;
}

std::string ChaveDoDocumento(const std::string& xml) {
  ::fiscal::TDocumentoXml doc(xml);
  for (const char* inf : {"infNFe", "infCFe", "infMDFe"}) {
    const xmlNode* e = PrimeiroElemento(doc.Raiz(), inf);
    std::string id;
    if (!e || !::fiscal::AtributoDe(e, "Id", id)) continue;
    std::string digitos;
    // Keeping just the digits drops a letter prefix such as "NFe"; an Id that does not leave
    // exactly 44 of them is passed over for the next element name.
    for (char ch : id)
      if (ch >= '0' && ch <= '9') digitos += ch;
    if (digitos.size() == 44) return digitos;
  }
  return {};
}

}  // namespace configfiscal
