/*
 * Keeps the values of one XML-DSig block and writes them out as markup in the element order that
 * standard fixes. No digest or signature is computed here: whatever the four strings hold goes to
 * the writer, so a cleared object yields the bare template. Clear and Assign touch only those
 * strings.
 */
#include "fiscal/base/fscSignature.h"

namespace fiscal {
namespace {
const char* const kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
}  // namespace

void TSignature::Clear() {
  URI.clear();
  DigestValue.clear();
  SignatureValue.clear();
  X509Certificate.clear();
}

void TSignature::Assign(const TSignature& source) {
  if (&source == this) return;
  URI = source.URI;
  DigestValue = source.DigestValue;
  SignatureValue = source.SignatureValue;
  X509Certificate = source.X509Certificate;
}

bool TSignature::GerarXML() {
  TGerador& g = Gerador;
  g.ArquivoFormatoXML.clear();
  g.Opcoes.TagVaziaNoFormatoResumido = false;
  g.FIgnorarTagIdentacao = std::string("|Reference URI|SignatureMethod|Transform Algorithm=\"") +
                           "http://www.w3.org/TR" + "|/Transforms|/Reference|";

  // A name ending in a slash is an empty element and needs no closing call; one starting with a
  // slash closes its group, so openings and closings must stay paired.
  g.wGrupo("Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"", "XS01");
  g.wGrupo("SignedInfo", "XS02");
  g.wGrupo(std::string("CanonicalizationMethod Algorithm=\"") + kC14N + "\"/", "XS03");
  g.wGrupo("SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/", "XS05");
  g.wGrupo("Reference URI=\"" + URI + "\"", "XS07");
  g.wGrupo("Transforms", "XS10");
  // Transforms apply in the order written: the signature is taken out before the rest is
  // canonicalized.
  g.wGrupo("Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/",
           "SX12");
  g.wGrupo(std::string("Transform Algorithm=\"") + kC14N + "\"/", "SX12");
  g.wGrupo("/Transforms");
  g.wGrupo("DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/", "XS15");
  g.wCampo(tcStr, "XS17", "DigestValue", 0, 999, 1, DigestValue, "Digest Value", false);
  g.wGrupo("/Reference");
  g.wGrupo("/SignedInfo");
  g.wCampo(tcStr, "XS18", "SignatureValue", 0, 999, 1, SignatureValue, "Signature Value", false);
  g.wGrupo("KeyInfo", "XS19");
  g.wGrupo("X509Data", "XS20");
  g.wCampo(tcStr, "XS21", "X509Certificate", 0, 999, 1, X509Certificate, "X509 Certificate",
           false);
  g.wGrupo("/X509Data");
  g.wGrupo("/KeyInfo");
  g.wGrupo("/Signature");
  return g.ListaDeAlertas.empty();
}

}  // namespace fiscal
