#pragma once
// The XML-signature back-end on xmlsec1 (OpenSSL) and libxml2: enveloped XML-DSig of the
// element with the Id attribute (Canonical XML 1.0, RSA-SHA1 or RSA-SHA256 as the
// facade's digest says), verification of such a signature with the certificate it
// carries, and XSD validation.
#include "fiscal/ssl/RUDaDFeSSL.h"

namespace fiscal {

class TDFeXmlSec : public TDFeSSLXmlSignClass {
 public:
  explicit TDFeXmlSec(TDFeSSL& owner);
  std::string Assinar(const std::string& xml, const std::string& docElement, const std::string& infElement,
                      const std::string& signatureNode, const std::string& selectionNamespaces,
                      const std::string& idSignature, const std::string& idAttr) override;
  bool Validar(const std::string& xml, const std::string& arqSchema, std::string& msgErro) override;
  bool VerificarAssinatura(const std::string& xml, std::string& msgErro, const std::string& infElement,
                           const std::string& signatureNode, const std::string& selectionNamespaces,
                           const std::string& idSignature, const std::string& idAttr) override;
};

}  // namespace fiscal
