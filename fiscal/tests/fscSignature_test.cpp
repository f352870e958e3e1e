/*
 * Checks the builder of the XML signature block, which places four text values, URI, DigestValue,
 * SignatureValue and X509Certificate, into a fixed element structure. The test sets the fields,
 * calls GerarXML and reads the result from the Gerador member, which also holds the options and
 * alerts. The return value is false while that member has alerts, even old ones. The values are
 * given ready-made: no digest or signature is computed here.
 */
#include "fiscal/base/fscSignature.h"

#include <gtest/gtest.h>

namespace fiscal {
namespace {

// The adjacent literals join into one line without breaks, as the block is compared byte for byte.
// The value elements still to be filled appear as a start and end tag, not in the short
// self-closed form.
const char* const kTemplate =
    "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
    "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
    "<Reference URI=\"#NFe1\"><Transforms>"
    "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
    "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
    "</Transforms><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
    "<DigestValue></DigestValue></Reference></SignedInfo><SignatureValue></SignatureValue>"
    "<KeyInfo><X509Data><X509Certificate></X509Certificate></X509Data></KeyInfo></Signature>";

TEST(SignatureBlock, EmptyValuesGiveACompleteTemplate) {
  TSignature s;
  s.URI = "#NFe1";
  EXPECT_TRUE(s.GerarXML());
  EXPECT_EQ(s.Gerador.ArquivoFormatoXML, kTemplate);
  EXPECT_TRUE(s.GerarXML());  // a second call gives the same block
  EXPECT_EQ(s.Gerador.ArquivoFormatoXML, kTemplate);
}

TEST(SignatureBlock, ValuesAreWrittenRawAndLongCertificateRaisesItsAlert) {
  TSignature s;
  s.URI = "#NFe1";
  s.DigestValue = "ab+/=";
  s.SignatureValue = "c&d";  // ready Base64 text is not escaped
  // 1500 characters exceed the field's maximum. The certificate is still written whole and only
  // the alert reports its size.
  s.X509Certificate = std::string(1500, 'M');
  EXPECT_FALSE(s.GerarXML());
  const std::string& xml = s.Gerador.ArquivoFormatoXML;
  EXPECT_NE(xml.find("<DigestValue>ab+/=</DigestValue>"), std::string::npos);
  EXPECT_NE(xml.find("<SignatureValue>c&d</SignatureValue>"), std::string::npos);
  EXPECT_NE(xml.find("<X509Certificate>" + std::string(1500, 'M') + "</X509Certificate>"),
            std::string::npos);
  ASSERT_EQ(s.Gerador.ListaDeAlertas.size(), 1u);
  EXPECT_NE(s.Gerador.ListaDeAlertas[0].find("ID:XS21/X509Certificate(X509 Certificate) - "
                                             "Tamanho maior que o máximo permitido"),
            std::string::npos);
  s.X509Certificate = "short";
  EXPECT_FALSE(s.GerarXML());  // the earlier alert stays
}

TEST(SignatureBlock, AssignAndClear) {
  TSignature a, b;
  a.URI = "#x";
  a.DigestValue = "d";
  a.SignatureValue = "s";
  a.X509Certificate = "c";
  // Set on the target before assigning, to show that Assign copies the four values and leaves the
  // target's own writer settings alone.
  b.Gerador.Prefixo = "ds:";
  b.Assign(a);
  EXPECT_EQ(b.URI, "#x");
  EXPECT_EQ(b.DigestValue, "d");
  EXPECT_EQ(b.SignatureValue, "s");
  EXPECT_EQ(b.X509Certificate, "c");
  EXPECT_EQ(b.Gerador.Prefixo, "ds:");
  b.Clear();
  EXPECT_TRUE(b.URI.empty() && b.DigestValue.empty() && b.SignatureValue.empty() &&
              b.X509Certificate.empty());
}

TEST(SignatureBlock, IndentedBlockSteppedBackByItsTags) {
  TSignature s;
  s.Gerador.Opcoes.IdentarXML = true;
  EXPECT_TRUE(s.GerarXML());
  const std::string& xml = s.Gerador.ArquivoFormatoXML;
  EXPECT_EQ(xml.rfind("<Signature", 0), 0u);
  // Each level is indented by three blanks, so Reference, two levels below Signature, has six. An
  // empty URI still writes its attribute.
  EXPECT_NE(xml.find("\r\n      <Reference URI=\"\">\r\n"), std::string::npos);
  EXPECT_NE(xml.find("\r\n      </Reference>\r\n"), std::string::npos);
  EXPECT_NE(xml.find("\r\n   </SignedInfo>\r\n"), std::string::npos);
  // The level returns to 0, so the next block would start at the margin again.
  EXPECT_EQ(s.Gerador.Opcoes.FNivelIdentacao, 0);
}

}  // namespace
}  // namespace fiscal
