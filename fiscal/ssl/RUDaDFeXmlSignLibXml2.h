#pragma once
// The XML-signature back-end on libxml2 and OpenSSL: enveloped XML-DSig of the element
// with the Id attribute (Canonical XML 1.0; RSA-SHA1 as the NF-e layout requires, or
// RSA-SHA256/512 as the facade's digest says), verification of such a signature with the
// certificate it carries, and XSD validation.
//
// The canonical forms are computed over the referenced subtree directly, so the cost
// grows with the size of the document and not with its square; the signed text is the
// caller's text with the signature block added, byte for byte.
#include "fiscal/ssl/RUDaDFeSSL.h"

namespace fiscal {

class TDFeSSLXmlSignLibXml2 : public TDFeSSLXmlSignClass {
 public:
  explicit TDFeSSLXmlSignLibXml2(TDFeSSL& owner);
  std::string Assinar(const std::string& xml, const std::string& docElement, const std::string& infElement,
                      const std::string& signatureNode, const std::string& selectionNamespaces,
                      const std::string& idSignature, const std::string& idAttr) override;
  bool Validar(const std::string& xml, const std::string& arqSchema, std::string& msgErro) override;
  // Only what the fiscal layouts use is accepted: one same-document reference, the
  // enveloped and Canonical XML 1.0 transforms, RSA with SHA-1, SHA-256 or SHA-512.
  bool VerificarAssinatura(const std::string& xml, std::string& msgErro, const std::string& infElement,
                           const std::string& signatureNode, const std::string& selectionNamespaces,
                           const std::string& idSignature, const std::string& idAttr) override;
};

}  // namespace fiscal
