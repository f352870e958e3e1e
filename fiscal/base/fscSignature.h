#pragma once
// The XML-DSig Signature block of a fiscal document: its values as read, and the block
// written back through the field writer (a filled signature or an empty template).
#include <string>

#include "fiscal/xml/fscGerador.h"

namespace fiscal {

class TSignature {
 public:
  TGerador Gerador;  // holds the block after GerarXML, and its alerts
  std::string URI;   // written unchanged ("#NFe" + key for an NF-e)
  std::string DigestValue;
  std::string SignatureValue;
  std::string X509Certificate;

  void Clear();
  // Copies the four values; the writer stays this object's own.
  void Assign(const TSignature& source);
  // Replaces Gerador.ArquivoFormatoXML with the block; true when no alert was raised
  // (alerts of earlier calls stay in the list).
  bool GerarXML();
};

}  // namespace fiscal
