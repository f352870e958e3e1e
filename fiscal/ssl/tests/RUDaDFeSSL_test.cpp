/*
 * Exercises the TDFeSSL facade without a server: loading a certificate from PKCS#12, choosing
 * sources and back-ends, signing and verifying XML, validating against a schema, and hashing.
 * Tests build their own TDFeSSL objects, usually through Preparar, and share the one certificate
 * set behind Certs(). The openssl and xmlsec1 command lines act as a second opinion: what the
 * facade signs xmlsec1 must accept, and what xmlsec1 signs the facade must accept.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "fiscal/base/fscSignature.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/ssl/RUDaDFeSSL.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "fiscal/util/Criptografia.h"
#include "platform/testing/testing.h"
#include "platform/testing/caminhos.h"

namespace {
using namespace fiscal;
using fiscal_teste::CertificadosTeste;
using testing_support::readFile;
using testing_support::writeFile;

// Built at the first call and shared by the tests that follow, so a test must not alter its files.
CertificadosTeste& Certs() {
  static CertificadosTeste c;
  return c;
}

void Preparar(TDFeSSL& ssl) {
  ssl.setSSLCryptLib(cryOpenSSL);
  ssl.setSSLHttpLib(httpOpenSSL);
  ssl.setSSLXmlSignLib(xsLibXml2);
  ssl.setArquivoPFX(Certs().pfx);
  ssl.setSenha(Certs().senha);
}

// Returns what the command writes to standard output, joined from pieces of up to 511 characters.
// The exit status is not looked at, and a popen that fails gives an empty string, so a command
// that did not run shows up as a mismatch in the caller's comparison.
std::string Saida(const std::string& comando) {
  std::string r;
  FILE* f = popen(comando.c_str(), "r");
  char buf[512];
  while (f && fgets(buf, sizeof buf, f)) r += buf;
  if (f) pclose(f);
  return r;
}

TEST(Certificado, UmA1DeArquivoPFXDaOsDadosDaEmpresa) {
  TDFeSSL ssl;
  Preparar(ssl);
  // Nothing here calls CarregarCertificado: reading the fields is expected to be enough, and
  // CertificadoLido below confirms that the certificate is in.
  EXPECT_EQ(ssl.CertRazaoSocial(), Certs().razao);
  EXPECT_EQ(ssl.CertCNPJ(), Certs().cnpj);
  EXPECT_EQ(ssl.CertCertificadora(), "AC TESTE");
  EXPECT_EQ(ssl.CertTipo(), tpcA1);
  EXPECT_TRUE(ssl.CertificadoLido());
  // Validity and thumbprint agree with what openssl says of the same certificate.
  std::string fp = Saida("openssl x509 -noout -fingerprint -sha1 -in " + Certs().clienteCert);
  // openssl prints a label, an equals sign and colon-separated pairs, so "...=AB:CD" ends up as
  // "ABCD", the form ThumbPrint has. Without an equals sign find gives npos, npos + 1 wraps to 0
  // and the whole text is kept, which then fails the comparison.
  fp = fp.substr(fp.find('=') + 1);
  std::erase(fp, ':');
  std::erase(fp, '\n');
  EXPECT_EQ(ssl.DadosCertificado().ThumbPrint, fp);
  std::string serial = Saida("openssl x509 -noout -serial -in " + Certs().clienteCert);
  serial = serial.substr(serial.find('=') + 1);
  std::erase(serial, '\n');
  EXPECT_EQ(ssl.CertNumeroSerie(), serial);
  const auto hoje = rtl::Date::today().serial();
  // Day numbers are subtracted, so the hour at which the certificate was made does not enter the
  // comparison.
  EXPECT_EQ(ssl.CertDataVenc().date.serial() - hoje, 365);
  EXPECT_LE(ssl.DadosCertificado().DataInicioValidade.date.serial(), hoje);
}

TEST(Certificado, FalhasDeCarga) {
  {
    // A new object for each case keeps the state of one failed load out of the next.
    TDFeSSL ssl;
    Preparar(ssl);
    ssl.setSenha("errada");
    EXPECT_THROW(ssl.CarregarCertificado(), ERUDaDFeException);
    EXPECT_FALSE(ssl.CertificadoLido());
  }
  {
    TDFeSSL ssl;
    Preparar(ssl);
    ssl.setArquivoPFX("/nao/existe.pfx");
    try {
      ssl.CarregarCertificado();
      // Reached only when nothing was thrown. It records a fatal failure and returns from the test
      // without throwing, so the catch below does not see it.
      FAIL();
    } catch (const ERUDaDFeException& e) {
      EXPECT_STREQ(e.what(), "Arquivo: /nao/existe.pfx não encontrado");
    }
  }
  {
    // Preparar is left out on purpose: with no data, file, URL or serial number set, the load has
    // nothing to read and must say so.
    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    try {
      ssl.CarregarCertificado();
      FAIL();
    } catch (const ERUDaDFeException& e) {
      EXPECT_STREQ(e.what(), "DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");
    }
  }
  {
    // A PKCS#12 holding only a certificate cannot sign.
    testing_support::TempDir d;
    const auto so = (d / "so.pfx").string();
    ASSERT_TRUE(fiscal_teste::Executar("openssl pkcs12 -export -nokeys -in " + Certs().clienteCert +
                                       " -passout pass:x -out " + so));
    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    // The PKCS#12 bytes go in directly here, not as a path, so this case also covers loading from
    // memory.
    ssl.setDadosPFX(readFile(so));
    ssl.setSenha("x");
    // The exception type is the point: the password matches the file, and the load is still
    // refused, for want of a key.
    EXPECT_THROW(ssl.CarregarCertificado(), ERUDaDFeExceptionNoPrivateKey);
  }
  {
    // An A3 certificate of a token needs its PKCS#11 back-end.
    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    ssl.setNumeroSerie("12ab");
    EXPECT_THROW(ssl.CarregarCertificado(), ERUDaDFeException);
  }
}

TEST(Certificado, FontesEBackEnds) {
  TDFeSSL ssl;
  // The sources displace one another. The serial number clears the file and the URL set before it,
  // the data clear the serial number, and a file clears the data but leaves the URL in place.
  ssl.setArquivoPFX("a.pfx");
  ssl.setURLPFX("https://x/c.pfx");
  ssl.setNumeroSerie("ab 12 cd");
  // Spaces are dropped and letters raised, so "ab 12 cd" compares equal to a serial number written
  // "AB12CD".
  EXPECT_EQ(ssl.NumeroSerie(), "AB12CD");
  EXPECT_EQ(ssl.ArquivoPFX(), "");
  EXPECT_EQ(ssl.URLPFX(), "");
  ssl.setDadosPFX("dados");
  EXPECT_EQ(ssl.NumeroSerie(), "");
  ssl.setURLPFX("https://x/c.pfx");
  ssl.setArquivoPFX("cache.pfx");
  EXPECT_EQ(ssl.DadosPFX(), "");
  EXPECT_EQ(ssl.URLPFX(), "https://x/c.pfx");  // the file is the download's cache

  ssl.setSSLCryptLib(cryOpenSSL);
  // A back-end that is refused throws and leaves the earlier choice standing: OpenSSL stays for
  // cryptography, and the XML signer, not chosen yet, stays at xsNone.
  EXPECT_THROW(ssl.setSSLCryptLib(cryCapicom), ERUDaDFeException);
  EXPECT_EQ(ssl.SSLCryptLib(), cryOpenSSL);
  EXPECT_NE(ssl.SSLCryptClass().Versao(), "");
  EXPECT_THROW(ssl.setSSLXmlSignLib(xsMsXmlCapicom), ERUDaDFeException);
  EXPECT_EQ(ssl.SSLXmlSignLib(), xsNone);
  try {
    // With xsNone still in force the call ends in the signer that implements nothing, and its
    // message is what the caller gets.
    ssl.Assinar("<a Id=\"x\"/>", "a", "a");
    FAIL();
  } catch (const ERUDaDFeException& e) {
    EXPECT_STREQ(e.what(), "TDFeSSLXmlSignClass.Assinar, não implementado");
  }
}

TEST(Certificado, SenhaGuardadaEmbaralhadaETrocaDescarrega) {
  TDFeSSL ssl;
  Preparar(ssl);
  ssl.CarregarCertificado();
  ssl.setSenha(Certs().senha);  // the same again: nothing changes
  EXPECT_TRUE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.Senha(), Certs().senha);
  // A different password drops the loaded certificate at once. The setter does not complain that
  // it fails to open the file; that is left to the next load.
  ssl.setSenha("outra");
  EXPECT_FALSE(ssl.CertificadoLido());
  EXPECT_EQ(ssl.Senha(), "outra");
}

TEST(Certificado, CNPJDoDocumentoContraODoCertificado) {
  TDFeSSL ssl;
  Preparar(ssl);
  // The first eight characters, 11222333, identify the company and 0002 the branch, so a branch
  // other than the certificate's own still passes.
  EXPECT_NO_THROW(ssl.ValidarCNPJCertificado("11.222.333/0002-62"));  // another branch
  EXPECT_NO_THROW(ssl.ValidarCNPJCertificado("123.456.789-09"));     // a CPF is not checked
  // Same company, but the check digits should be 81, not 00: an invalid number is refused even
  // when its first eight digits match.
  EXPECT_THROW(ssl.ValidarCNPJCertificado("11.222.333/0001-00"), ERUDaDFeException);
  try {
    // This number has correct check digits, so it gets as far as the comparison with the
    // certificate and is refused there, with the message checked below.
    ssl.ValidarCNPJCertificado("11.444.777/0001-61");
    FAIL();
  } catch (const ERUDaDFeException& e) {
    EXPECT_STREQ(e.what(), "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
  }
  // An alphanumeric CNPJ is checked too, not skipped for having letters.
  EXPECT_THROW(ssl.ValidarCNPJCertificado("12.ABC.345/01DE-35"), ERUDaDFeException);
  // 35 are the right check digits for this number and 36 are not, so the two calls cover another
  // company's valid number and an invalid one.
  EXPECT_THROW(ssl.ValidarCNPJCertificado("12.ABC.345/01DE-36"), ERUDaDFeException);
}

TEST(Certificado, NomesDoSubjectEDoEmissor) {
  EXPECT_EQ(CNPJDoSubject("CN=EMPRESA X LTDA:11222333000181, OU=A1, O=ICP-Brasil"), "11222333000181");
  EXPECT_EQ(CNPJDoSubject("CN=EMPRESA Y LTDA:12ABC34501DE35, OU=A1, O=ICP-Brasil"), "12ABC34501DE35");
  // An 11-digit CPF after the colon is returned as well, so callers have to tell the two by
  // length.
  EXPECT_EQ(CNPJDoSubject("CN=JOSE DA SILVA:11144477735, OU=A1"), "11144477735");
  EXPECT_EQ(RazaoSocialDoSubject("CN=EMPRESA X LTDA:11222333000181, OU=A1, O=ICP-Brasil"), "EMPRESA X LTDA");
  // The check digits are 00 where 81 is right, so the number is not taken for a CNPJ and the
  // result is empty.
  EXPECT_EQ(CNPJDoSubject("CN=EMPRESA X LTDA:11222333000100, OU=A1"), "");
  EXPECT_EQ(CertificadoraDoIssuer("CN=AC SOLUTI Multipla v5, OU=AC, O=ICP-Brasil"), "AC SOLUTI Multipla v5");
  // This issuer is cut down to "AC SERASA", while the one above keeps its whole CN.
  EXPECT_EQ(CertificadoraDoIssuer("CN=AC SERASA RFB v5, O=ICP-Brasil"), "AC SERASA");
}

// ---- signatures ---------------------------------------------------------------------

struct Assinado {
  std::string xml;
  // Path of the file holding the same text as xml, for tools that read from disk.
  std::string arquivo;
};

// Signs infNFe inside NFe with an object of its own and leaves the result both in memory and on
// disk. The file name is fixed, so two documents signed into the same d would share one path.
Assinado AssinarTexto(const std::string& xml, TSSLDgst digest, const testing_support::TempDir& d) {
  TDFeSSL ssl;
  Preparar(ssl);
  // The digest has to be chosen before Assinar, which takes both the digest and the signature
  // algorithm from it.
  ssl.SSLDgst = digest;
  Assinado a;
  a.xml = ssl.Assinar(xml, "NFe", "infNFe");
  a.arquivo = (d / "assinado.xml").string();
  writeFile(a.arquivo, a.xml);
  return a;
}

Assinado AssinarDocumento(TSSLDgst digest, const testing_support::TempDir& d, int itens = 3) {
  return AssinarTexto(fiscal_teste::DocumentoNFe(itens), digest, d);
}

// Without a DTD xmlsec1 cannot know that Id is an identifier, so --id-attr names it for infNFe in
// the NFe namespace; otherwise the "#..." reference would not resolve. The key is taken from the
// client certificate's file, which ties the signature to that certificate and not just to the one
// embedded in the document.
bool VerificarComXmlsec1(const std::string& arquivo) {
  return fiscal_teste::Executar("xmlsec1 --verify --pubkey-cert-pem " + Certs().clienteCert +
                                " --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe " + arquivo);
}

TEST(Assinatura, DocumentoAssinadoConfereAquiENoXmlsec1) {
  // A namespace declared above the signed element and not used in it still belongs to
  // its canonical form.
  const std::string comOutroNamespace = [] {
    std::string x = fiscal_teste::DocumentoNFe(3);
    // Only the four characters "<NFe" are replaced. The longer search text makes sure the root is
    // hit, and its default xmlns stays, now after the new declaration.
    x.replace(x.find("<NFe xmlns"), 4, "<NFe xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"");
    return x;
  }();
  for (TSSLDgst digest : {dgstSHA1, dgstSHA256})
    for (bool outroNamespace : {false, true}) {
    SCOPED_TRACE(std::string(digest == dgstSHA1 ? "SHA-1" : "SHA-256") + (outroNamespace ? " com xmlns:xsi" : ""));
    testing_support::TempDir d;
    const Assinado a = outroNamespace ? AssinarTexto(comOutroNamespace, digest, d) : AssinarDocumento(digest, d);
    // The caller's UTF-8 declaration, then the document with the signature closing NFe.
    EXPECT_EQ(a.xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFe", 0), 0u) << a.xml.substr(0, 80);
    EXPECT_NE(a.xml.find("<infNFe Id="), std::string::npos);
    // The signature follows infNFe as a sibling, so adding it does not change the element whose
    // digest it carries.
    EXPECT_NE(a.xml.find("</infNFe><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"), std::string::npos);
    EXPECT_NE(a.xml.find(std::string("<Reference URI=\"#") + fiscal_teste::kIdNFe + "\">"), std::string::npos);
    EXPECT_NE(a.xml.find(digest == dgstSHA1 ? "xmldsig#rsa-sha1" : "xmldsig-more#rsa-sha256"), std::string::npos);
    EXPECT_NE(a.xml.find("<X509Certificate>MII"), std::string::npos);
    // Base64 values are covered too: neither the signature nor the certificate may be wrapped into
    // lines.
    EXPECT_EQ(a.xml.find('\n'), std::string::npos);
    EXPECT_NE(a.xml.find("AUTO PEÇAS TESTE LTDA"), std::string::npos);  // characters kept as UTF-8
    EXPECT_TRUE(VerificarComXmlsec1(a.arquivo));

    TDFeSSL outro;  // a verifier with no certificate of its own
    outro.setSSLXmlSignLib(xsLibXml2);
    std::string erro;
    // As this object has no certificate, the key for the check has to come from the
    // X509Certificate inside the document.
    EXPECT_TRUE(outro.VerificarAssinatura(a.xml, erro, "infNFe")) << erro;
  }
}

TEST(Assinatura, DocumentoAlteradoERecusado) {
  testing_support::TempDir d;
  const Assinado a = AssinarDocumento(dgstSHA1, d);
  struct Caso {
    const char* nome;
    std::string de, para;
  };
  // Each case leaves the XML well formed, so the refusal has to come from the signature check and
  // not from the parser. Turning 91.00 into 19.00 keeps even the length and only the digest can
  // tell; AAAA is valid base64 and puts three zero bytes before the signature value.
  const Caso casos[] = {
      {"valor de um item", "<vProd>91.00</vProd>", "<vProd>19.00</vProd>"},
      {"assinatura", "<SignatureValue>", "<SignatureValue>AAAA"},
      {"referência a outro elemento", std::string("URI=\"#") + fiscal_teste::kIdNFe, "URI=\"#NFe1"},
      {"algoritmo trocado", "xmldsig#rsa-sha1", "xmldsig#dsa-sha1"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // Each case starts again from the signed text, so just one alteration is tested at a time.
    std::string x = a.xml;
    const auto p = x.find(c.de);
    // If the text to alter is missing, this stops the test with the case's name; replace would
    // otherwise throw out_of_range at npos.
    ASSERT_NE(p, std::string::npos);
    x.replace(p, c.de.size(), c.para);
    const auto arq = (d / "alterado.xml").string();
    writeFile(arq, x);
    EXPECT_FALSE(VerificarComXmlsec1(arq));
    TDFeSSL ssl;
    ssl.setSSLXmlSignLib(xsLibXml2);
    std::string erro;
    EXPECT_FALSE(ssl.VerificarAssinatura(x, erro, "infNFe"));
    // A refusal must come with a reason, not just with false.
    EXPECT_FALSE(erro.empty());
  }
}

TEST(Assinatura, DocumentoAssinadoPeloXmlsec1ConfereAqui) {
  testing_support::TempDir d;
  std::string modelo = fiscal_teste::DocumentoNFe(2);
  // The model goes in just before the last </NFe>, where a signature belongs; xmlsec1 then fills
  // in its digest, signature value and certificate.
  modelo.insert(modelo.rfind("</NFe>"), MontarModeloAssinatura(fiscal_teste::kIdNFe, true, "", dgstSHA1));
  const auto entrada = (d / "modelo.xml").string(), saida = (d / "assinado.xml").string();
  writeFile(entrada, modelo);
  // The password stands in single quotes because the command goes through a shell.
  ASSERT_TRUE(fiscal_teste::Executar("xmlsec1 --sign --pkcs12 " + Certs().pfx + " --pwd '" + Certs().senha +
                                     "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe --output " + saida +
                                     " " + entrada));
  TDFeSSL ssl;
  ssl.setSSLXmlSignLib(xsLibXml2);
  std::string erro;
  EXPECT_TRUE(ssl.VerificarAssinatura(readFile(saida), erro, "infNFe")) << erro;
}

TEST(Assinatura, ModeloDoDocumentoEPreenchido) {
  // The document model writes an empty signature block before the end of NFe.
  TSignature bloco;
  // The reference is the element's Id with "#" before it; it has to match the Id of infNFe in the
  // document made below.
  bloco.URI = std::string("#") + fiscal_teste::kIdNFe;
  bloco.GerarXML();
  std::string doc = fiscal_teste::DocumentoNFe(2);
  doc.insert(doc.rfind("</NFe>"), bloco.Gerador.ArquivoFormatoXML);
  TDFeSSL ssl;
  Preparar(ssl);
  const std::string assinado = ssl.Assinar(doc, "NFe", "infNFe");
  // First and last occurrence coincide when there is one block, but also when there is none, as
  // both are npos. The two verifications below rule out the second case.
  EXPECT_EQ(assinado.find("<Signature xmlns"), assinado.rfind("<Signature xmlns"));  // one signature only
  testing_support::TempDir d;
  writeFile(d / "a.xml", assinado);
  EXPECT_TRUE(VerificarComXmlsec1((d / "a.xml").string()));
  std::string erro;
  EXPECT_TRUE(ssl.VerificarAssinatura(assinado, erro, "infNFe")) << erro;
}

TEST(Assinatura, AntesDeAssinarQueAlteraOTextoAssinaPorSi) {
  TDFeSSL ssl;
  Preparar(ssl);
  // The handler receives the text by reference. Changing it tells Assinar that the handler has
  // done the signing.
  ssl.AntesDeAssinar = [](std::string& xml, const std::string&, const std::string&, const std::string&,
                          const std::string&, const std::string&) { xml = "<assinado-pelo-evento/>"; };
  // The handler's text comes back exactly as it was left: no signature is added, and the XML
  // declaration of the input is not put back.
  EXPECT_EQ(ssl.Assinar("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a Id=\"x\"></a>", "a", "a"),
            "<assinado-pelo-evento/>");
}

TEST(Assinatura, ElementoDoDocumentoAusente) {
  TDFeSSL ssl;
  Preparar(ssl);
  try {
    // The document has no CFe element, so the place for the signature cannot be found and the
    // caller gets the missing end tag by name.
    ssl.Assinar(fiscal_teste::DocumentoNFe(1), "CFe", "infCFe");
    FAIL();
  } catch (const ERUDaDFeException& e) {
    EXPECT_STREQ(e.what(), "Não encontrei final do elemento: </CFe>");
  }
}

TEST(Schema, ValidacaoContraXSD) {
  TDFeSSL ssl;
  // The XML library alone is enough for validation; no certificate or cryptography back-end is
  // set.
  ssl.setSSLXmlSignLib(xsLibXml2);
  const std::string xsd = testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4/consStatServ_v4.00.xsd";
  const std::string bom =
      "<consStatServ xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
      "<xServ>STATUS</xServ></consStatServ>";
  std::string erro;
  EXPECT_TRUE(ssl.Validar(bom, xsd, erro)) << erro;
  std::string ruim = bom;
  // The eight characters "<tpAmb>2" become "<tpAmb>7", a value the schema does not allow, and the
  // error text must name the element.
  ruim.replace(ruim.find("<tpAmb>2"), 8, "<tpAmb>7");
  EXPECT_FALSE(ssl.Validar(ruim, xsd, erro));
  EXPECT_NE(erro.find("tpAmb"), std::string::npos) << erro;
  // A document that breaks the schema returns false with a text in erro, but a schema that is not
  // given or not found is the caller's mistake and throws.
  EXPECT_THROW(ssl.Validar(bom, "", erro), ERUDaDFeException);
  try {
    ssl.Validar(bom, "/nao/ha.xsd", erro);
    FAIL();
  } catch (const ERUDaDFeException& e) {
    EXPECT_STREQ(e.what(), "Arquivo \r\n/nao/ha.xsd\r\nNão encontrado");
  }
}

TEST(Hash, DigestsAssinaturasEHMAC) {
  TDFeSSL ssl;
  Preparar(ssl);
  // With no format given the digest comes as upper-case hexadecimal.
  EXPECT_EQ(ssl.CalcHash("abc", dgstSHA1), "A9993E364706816ABA3E25717850C26C9CD0D89D");
  EXPECT_EQ(ssl.CalcHash("abc", dgstSHA256, outBase64), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
  EXPECT_TRUE(ssl.ValidarHash("abc", dgstSHA1, "A9993E364706816ABA3E25717850C26C9CD0D89D"));
  EXPECT_FALSE(ssl.ValidarHash("abd", dgstSHA1, "A9993E364706816ABA3E25717850C26C9CD0D89D"));
  // The last argument asks for a signature with the certificate's private key instead of a plain
  // digest; ValidarHash takes the same flag to check with the public key.
  const std::string assinatura = ssl.CalcHash("conteúdo", dgstSHA256, outBase64, true);
  EXPECT_EQ(Base64Decode(assinatura).size(), 256u);  // RSA-2048
  EXPECT_TRUE(ssl.ValidarHash("conteúdo", dgstSHA256, assinatura, true));
  // One letter without its accent is different UTF-8 bytes, so the signature no longer matches.
  EXPECT_FALSE(ssl.ValidarHash("conteudo", dgstSHA256, assinatura, true));
  try {
    // SHA-1 of nothing is well defined, but empty input is treated as an error and not hashed.
    ssl.CalcHash("", dgstSHA1);
    FAIL();
  } catch (const ERUDaDFeException& e) {
    EXPECT_STREQ(e.what(), "Stream vazio");
  }
  // An empty expected value throws instead of returning false, so a forgotten hash is not mistaken
  // for a mismatch.
  EXPECT_THROW(ssl.ValidarHash("abc", dgstSHA1, ""), ERUDaDFeException);
  // RFC 4231 test case 2.
  const std::string mac = TDFeSSL::CalcHMAC("what do ya want for nothing?", "Jefe", dgstSHA256);
  // CalcHMAC is static and returns raw bytes, hence the encoding before the comparison.
  EXPECT_EQ(Base64Encode(mac), "W9zBRr9gdU5qBCQmCJV1x1oAPwidJzmDnexYuWTsOEM=");
}

}  // namespace

// A PKCS#12 file exported the older way (RC2-40, as before OpenSSL 3) opens with its
// password; a wrong password is told as such.
TEST(Certificado, ArquivoPFXAntigoAbreESenhaErradaEDita) {
  testing_support::TempDir d;
  const std::string antigo = (d / "antigo.pfx").string();
  ASSERT_TRUE(fiscal_teste::Executar("openssl pkcs12 -export -legacy -inkey " + (Certs().dir / "cliente.key").string() +
                                     " -in " + Certs().clienteCert + " -passout pass:" + Certs().senha +
                                     " -out " + antigo));
  // Makes sure the file really uses the old cipher, without which the rest would prove nothing
  // about it. The description goes to standard error, so 2>&1 brings it into what Saida reads.
  EXPECT_NE(Saida("openssl pkcs12 -info -noout -legacy -in " + antigo + " -passin pass:" + Certs().senha + " 2>&1")
                .find("RC2"),
            std::string::npos);
  TDFeSSL ssl;
  Preparar(ssl);
  ssl.setArquivoPFX(antigo);
  ASSERT_NO_THROW(ssl.CarregarCertificado());
  EXPECT_EQ(ssl.CertCNPJ(), Certs().cnpj);

  // Old and current formats must give the same message for a wrong password.
  for (const std::string& arquivo : {antigo, Certs().pfx}) {
    TDFeSSL errada;
    Preparar(errada);
    errada.setArquivoPFX(arquivo);
    errada.setSenha("errada");
    try {
      errada.CarregarCertificado();
      // ADD_FAILURE does not leave the test, unlike FAIL, so the second file is still tried.
      ADD_FAILURE() << "a wrong password opened " << arquivo;
    } catch (const ERUDaDFeException& e) {
      EXPECT_STREQ(e.what(), "Erro ao Carregar Certificado PFX: senha incorreta");
    }
  }
}
