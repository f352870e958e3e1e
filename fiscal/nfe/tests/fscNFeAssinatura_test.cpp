// A note signed in the test with a key and a self-signed certificate made by OpenSSL:
// the writer's signature block, filled with a real enveloped signature of infNFe,
// validates against the NF-e 4.00 schema and verifies with the certificate's key.
#include <gtest/gtest.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include <memory>

#include "fiscal/nfe/tests/NotaTeste.h"

namespace fiscal {
namespace {

using namespace teste;

// Base64 takes 4 characters for every 3 input bytes begun, and EVP_EncodeBlock adds a terminating
// NUL, hence the + 1. A 20-byte SHA-1 digest gets 4 * 7 + 1 = 29 bytes, and the resize to the
// returned 28 drops the NUL.
std::string base64(const unsigned char* dados, std::size_t n) {
  std::string r(4 * ((n + 2) / 3) + 1, '\0');
  const int len = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(r.data()), dados, static_cast<int>(n));
  r.resize(static_cast<std::size_t>(len));
  return r;
}

// Inclusive canonical XML 1.0 of the first element named `elemento`, with its namespace
// context, as the signature's transforms ask.
std::string canonico(const std::string& xml, const std::string& elemento) {
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "nota.xml", "UTF-8", XML_PARSE_NONET),
      xmlFreeDoc);
  if (!doc) return "";
  std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(xmlXPathNewContext(doc.get()),
                                                                        xmlXPathFreeContext);
  const std::string alvo = "(//*[local-name()='" + elemento + "'])[1]";
  // Canonicalisation of a node set renders just the nodes in the set, so attributes and namespace
  // nodes are selected beside the element's descendants. The namespace axis includes declarations
  // inherited from ancestors, which the signed form must show on the element itself.
  const std::string expr = "(" + alvo + "//. | " + alvo + "//@* | " + alvo + "//namespace::*)";
  std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> nos(
      xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expr.c_str()), ctx.get()),
      xmlXPathFreeObject);
  if (!nos) return "";
  xmlChar* saida = nullptr;
  const int n = xmlC14NDocDumpMemory(doc.get(), nos->nodesetval, XML_C14N_1_0, nullptr, 0, &saida);
  // A result of zero or less becomes an empty string, as a failed parse or XPath does above, so a
  // caller has to check for it before signing.
  std::string r = n > 0 ? std::string(reinterpret_cast<char*>(saida), static_cast<std::size_t>(n)) : "";
  xmlFree(saida);
  return r;
}

// Owns a fresh RSA key and the certificate over it. The destructor frees both, so an instance is
// used in place and not copied.
struct Certificado {
  EVP_PKEY* chave = nullptr;
  X509* x509 = nullptr;
  Certificado() {
    chave = EVP_RSA_gen(2048);
    x509 = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    X509_gmtime_adj(X509_getm_notBefore(x509), 0);
    X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
    X509_set_pubkey(x509, chave);
    X509_NAME* nome = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(nome, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("AUTO PECAS TESTE:11222333000181"), -1, -1, 0);
    // Issuer equal to subject makes the certificate self-signed. Signing comes last because the
    // signature covers the fields set above; a later change would invalidate it.
    X509_set_issuer_name(x509, nome);
    X509_sign(x509, chave, EVP_sha256());
  }
  ~Certificado() {
    X509_free(x509);
    EVP_PKEY_free(chave);
  }
  std::string DERBase64() const {
    unsigned char* der = nullptr;
    // With a null pointer passed in, i2d_X509 allocates the buffer itself and the caller frees it
    // with OPENSSL_free.
    const int n = i2d_X509(x509, &der);
    std::string r = base64(der, static_cast<std::size_t>(n));
    OPENSSL_free(der);
    return r;
  }
  std::string AssinarSHA1(const std::string& dados) const {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestSignInit(md.get(), nullptr, EVP_sha1(), nullptr, chave);
    std::size_t n = 0;
    // Without an output buffer, EVP_DigestSign gives the room needed in n: 256 bytes for a
    // 2048-bit RSA key. The second call writes the signature and sets n to its real length.
    EVP_DigestSign(md.get(), nullptr, &n, reinterpret_cast<const unsigned char*>(dados.data()), dados.size());
    std::string assinatura(n, '\0');
    EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(assinatura.data()), &n,
                   reinterpret_cast<const unsigned char*>(dados.data()), dados.size());
    return base64(reinterpret_cast<const unsigned char*>(assinatura.data()), n);
  }
  bool Verificar(const std::string& dados, const std::string& assinaturaBase64) const {
    std::string bruto(assinaturaBase64.size(), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bruto.data()),
                                  reinterpret_cast<const unsigned char*>(assinaturaBase64.data()),
                                  static_cast<int>(assinaturaBase64.size()));
    std::size_t tamanho = n > 0 ? static_cast<std::size_t>(n) : 0;
    // EVP_DecodeBlock counts the padding as decoded bytes, so each trailing '=' is taken off. The
    // 344 characters of a 256-byte signature decode to 258, and two '=' bring that back to 256.
    for (auto c = assinaturaBase64.rbegin(); c != assinaturaBase64.rend() && *c == '='; ++c) --tamanho;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestVerifyInit(md.get(), nullptr, EVP_sha1(), nullptr, chave);
    return EVP_DigestVerify(md.get(), reinterpret_cast<const unsigned char*>(bruto.data()), tamanho,
                            reinterpret_cast<const unsigned char*>(dados.data()), dados.size()) == 1;
  }
};

std::string sha1Base64(const std::string& dados) {
  unsigned char d[SHA_DIGEST_LENGTH];
  SHA1(reinterpret_cast<const unsigned char*>(dados.data()), dados.size(), d);
  return base64(d, sizeof d);
}

TEST(NFeAssinada, NotaAssinadaComCertificadoDeTesteValidaNoSchema) {
  const Certificado cert;
  for (int modelo : {55, 65}) {
    TNFe n = NotaBase(modelo);
    TNFeW w(n);
    w.Opcoes.GerarTagAssinatura = taSempre;
    if (modelo == 65) {
      w.GerarXml();
      QrCodeNFCe(n);
    }
    n.signature = TSignature();
    // The order of the writings matters. The first gives infNFe for the digest, the second a
    // SignedInfo that carries this digest, and the last, after signing, puts SignatureValue in the
    // text. Signing before the second write would cover an old digest.
    n.signature.X509Certificate = cert.DERBase64();
    w.GerarXml();
    n.signature.DigestValue = sha1Base64(canonico(w.Gerador.ArquivoFormatoXML, "infNFe"));
    w.GerarXml();
    const std::string signedInfo = canonico(w.Gerador.ArquivoFormatoXML, "SignedInfo");
    ASSERT_FALSE(signedInfo.empty());
    // rfind from position 0 is a starts-with test: the namespace declared on Signature must appear
    // on SignedInfo, or the signed bytes would not be those a verifier canonicalises.
    EXPECT_EQ(signedInfo.rfind("<SignedInfo xmlns=\"http://www.w3.org/2000/09/xmldsig#\">", 0), 0u);
    n.signature.SignatureValue = cert.AssinarSHA1(signedInfo);
    ASSERT_TRUE(w.GerarXml()) << Juntar(w.Gerador.ListaDeAlertas);
    const std::string& xml = w.Gerador.ArquivoFormatoXML;

    std::string erros;
    EXPECT_TRUE(ValidarXMLComSchema(xml, kSchemaNFe, erros)) << modelo << "\n" << erros;
    // The block as written still carries the digest of infNFe and verifies with the key.
    EXPECT_EQ(sha1Base64(canonico(xml, "infNFe")), n.signature.DigestValue);
    EXPECT_TRUE(cert.Verificar(canonico(xml, "SignedInfo"), n.signature.SignatureValue));
    EXPECT_NE(xml.find("<Reference URI=\"#" + n.infNFe.ID + "\">"), std::string::npos);
    // Read back and written again, the signed note stays byte for byte.
    TNFe lida = Ler(xml);
    TNFeW w2(lida);
    w2.GerarXml();
    EXPECT_EQ(w2.Gerador.ArquivoFormatoXML, xml);
    // A changed item no longer matches the digest.
    lida.Det[0].Prod.xProd = "OUTRO PRODUTO";
    // w2 works on lida itself, so the changed item is in this writing.
    w2.GerarXml();
    EXPECT_NE(sha1Base64(canonico(w2.Gerador.ArquivoFormatoXML, "infNFe")), n.signature.DigestValue);
  }
}

}  // namespace
}  // namespace fiscal
