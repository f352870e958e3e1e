/*
 * Signs and verifies XML signatures, with libxml2 holding the document and xmlsec on OpenSSL doing
 * the cryptography. Both directions parse the text, register the identifier attributes, pick a
 * Signature element and hand it to an xmlsec context whose key is set explicitly. Signing takes
 * the private key of the loaded certificate; verification takes the public key of the certificate
 * inside the signature. Signing raises when it fails, while verification reports an invalid
 * document through msgErro and false.
 */
#include "fiscal/ssl/RUDaDFeXmlSec.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <openssl/x509.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmlsec.h>
#include <xmlsec/xmltree.h>
#include <xmlsec/errors.h>
#include <xmlsec/openssl/evp.h>

#include <memory>
#include <mutex>
#include <stdexcept>

#include "fiscal/ssl/RUDaDFeSSLOpenSSL.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/util/ValidadorSchema.h"

namespace fiscal {
namespace {


// Concurrent callers wait until the one initialisation has ended. Its result is kept in `ok`, so a
// failure is not retried and each later construction raises as well.
void Iniciar() {
  static std::once_flag uma;
  static bool ok = false;
  std::call_once(uma, [] {
    xmlInitParser();
    ok = xmlSecInit() >= 0 && xmlSecCheckVersion() == 1 && xmlSecCryptoAppInit(nullptr) >= 0 &&
         xmlSecCryptoInit() >= 0;
    // Base64 values of the signature in one line, as the fiscal layouts expect.
    xmlSecBase64SetDefaultLineSize(0);
    // Silences xmlsec's own error printing; callers learn of failures through exceptions or
    // msgErro.
    xmlSecErrorsDefaultCallbackEnableOutput(0);
  });
  if (!ok) throw ERUDaDFeException("Falha ao iniciar a biblioteca de assinatura XML");
}

struct Doc {
  xmlDocPtr d = nullptr;
  ~Doc() {
    if (d) xmlFreeDoc(d);
  }
};

// Gives null for malformed text. XML_PARSE_NONET keeps the parser from fetching anything over the
// network.
xmlDocPtr Ler(const std::string& xml) {
  return xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "documento.xml", nullptr,
                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

// Without a DTD the parser does not know which attribute is an identifier, so a reference such as
// "#ABC1" would find no element. This must run after parsing and before signing or verifying.
void RegistrarIds(xmlDocPtr doc, const std::string& idAttr) {
  const std::string nome = idAttr.empty() ? "Id" : idAttr;
  const xmlChar* ids[] = {reinterpret_cast<const xmlChar*>(nome.c_str()), nullptr};
  xmlSecAddIDs(doc, xmlDocGetRootElement(doc), ids);
}

// libxml2 keeps the prefix apart from the name, so "Signature" also matches an element written as
// "ds:Signature".
bool Nome(xmlNodePtr n, const std::string& nome) {
  return n->type == XML_ELEMENT_NODE && nome == reinterpret_cast<const char*>(n->name);
}

// Every element named `nome` in document order.
void Coletar(xmlNodePtr n, const std::string& nome, std::vector<xmlNodePtr>& saida) {
  // The loop covers `n` and its following siblings, the recursion their children. An element is
  // stored before its descendants, which gives the document order that callers taking the last
  // entry rely on.
  for (; n; n = n->next) {
    if (Nome(n, nome)) saida.push_back(n);
    if (n->children) Coletar(n->children, nome, saida);
  }
}

// A null node gives an empty text, so a missing child found through Filho counts the same as an
// empty one. The buffer belongs to the caller and needs xmlFree.
std::string Texto(xmlNodePtr n) {
  xmlChar* c = xmlNodeGetContent(n);
  std::string r = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return r;
}

xmlNodePtr Filho(xmlNodePtr n, const char* nome) {
  for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
    if (Nome(c, nome)) return c;
  return nullptr;
}

// The tree is written without indentation, because white space added inside the signed element
// would change its digest.
std::string Gravar(xmlDocPtr doc) {
  xmlChar* buf = nullptr;
  int n = 0;
  xmlDocDumpMemoryEnc(doc, &buf, &n, "UTF-8");
  std::string r(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
  xmlFree(buf);
  // The library's own declaration goes; the facade puts the caller's back.
  if (r.rfind("<?xml", 0) == 0) {
    // The declaration and the line breaks after it can go without harming the signature, as
    // canonical XML leaves them out.
    auto fim = r.find("?>");
    fim += 2;
    while (fim < r.size() && (r[fim] == '\n' || r[fim] == '\r')) ++fim;
    r.erase(0, fim);
  }
  while (!r.empty() && (r.back() == '\n' || r.back() == '\r')) r.pop_back();
  return r;
}

// Destroying the context also destroys its signKey, so a key assigned to it must not be freed
// separately.
struct Ctx {
  xmlSecDSigCtxPtr c;
  Ctx() : c(xmlSecDSigCtxCreate(nullptr)) {
    if (!c) throw ERUDaDFeException("Falha ao criar o contexto de assinatura");
    // Only references to this same document are followed.
    c->enabledReferenceUris = xmlSecTransformUriTypeEmpty | xmlSecTransformUriTypeSameDocument;
  }
  ~Ctx() { xmlSecDSigCtxDestroy(c); }
};

// xmlsec adopts the key it receives and frees it later. The extra reference keeps the owner's
// handle valid, and it is given back here if the adoption fails. The caller owns the returned key.
xmlSecKeyPtr Chave(EVP_PKEY* pkey) {
  if (!pkey) throw ERUDaDFeException("Certificado não carregado");
  EVP_PKEY_up_ref(pkey);
  xmlSecKeyDataPtr dados = xmlSecOpenSSLEvpKeyAdopt(pkey);
  if (!dados) {
    EVP_PKEY_free(pkey);
    throw ERUDaDFeException("Falha ao preparar a chave de assinatura");
  }
  xmlSecKeyPtr chave = xmlSecKeyCreate();
  // Once this succeeds `chave` owns `dados`; until then both have to be destroyed separately.
  if (!chave || xmlSecKeySetValue(chave, dados) < 0) {
    xmlSecKeyDataDestroy(dados);
    if (chave) xmlSecKeyDestroy(chave);
    throw ERUDaDFeException("Falha ao preparar a chave de assinatura");
  }
  return chave;
}

}  // namespace

TDFeXmlSec::TDFeXmlSec(TDFeSSL& owner) : TDFeSSLXmlSignClass(owner) { Iniciar(); }

std::string TDFeXmlSec::Assinar(const std::string& xml, const std::string& docElement, const std::string& infElement,
                                const std::string& signatureNode, const std::string&,
                                const std::string& idSignature, const std::string& idAttr) {
  ssl_.CarregarCertificadoSeNecessario();
  // The key is needed as an EVP_PKEY, which this back-end exposes. With another crypto back-end
  // the cast gives null and the same error is raised as for a missing key.
  auto* crypto = dynamic_cast<TDFeSSLCryptOpenSSL*>(&ssl_.SSLCryptClass());
  if (!crypto || !crypto->ChavePrivada())
    throw ERUDaDFeException("Certificado sem chave privada para assinar");
  const std::string nomeAss = signatureNode.empty() ? "Signature" : signatureNode;
  std::string comModelo;
  if (xml.find("<" + nomeAss + " ") != std::string::npos && xml.find("<SignatureValue></SignatureValue>") != std::string::npos)
    comModelo = xml;  // the document already carries an empty template
  else
    comModelo = InserirModeloAssinatura(xml, true, docElement, idSignature, idAttr);

  Doc doc;
  doc.d = Ler(comModelo);
  if (!doc.d) throw ERUDaDFeException("Erro ao assinar: XML mal formado");
  RegistrarIds(doc.d, idAttr);
  std::vector<xmlNodePtr> assinaturas;
  Coletar(xmlDocGetRootElement(doc.d), nomeAss, assinaturas);
  xmlNodePtr no = nullptr;
  // Searches from the end for a signature whose value is still empty, so signatures already made
  // in the document are not overwritten. With one signed and one empty Signature, the empty one is
  // chosen.
  for (auto it = assinaturas.rbegin(); it != assinaturas.rend(); ++it)
    if (Texto(Filho(*it, "SignatureValue")).empty()) {
      no = *it;
      break;
    }
  if (!no) throw ERUDaDFeException("Erro ao assinar: elemento " + nomeAss + " não encontrado");
  if (!infElement.empty()) {
    // The reference must name the element that is to be signed.
    std::vector<xmlNodePtr> inf;
    Coletar(xmlDocGetRootElement(doc.d), infElement, inf);
    if (inf.empty()) throw ERUDaDFeException("Erro ao assinar: elemento " + infElement + " não encontrado");
  }
  // Declared after `doc` so that it is destroyed first, while the nodes it refers to still exist.
  Ctx ctx;
  ctx.c->signKey = Chave(crypto->ChavePrivada());
  // Fills the digest and signature values into the tree itself, which is why the text is written
  // out only afterwards.
  if (xmlSecDSigCtxSign(ctx.c, no) < 0) throw ERUDaDFeException("Erro ao assinar o XML");
  return AjustarXMLAssinado(Gravar(doc.d), ssl_.DadosCertificado().DERBase64);
}

bool TDFeXmlSec::Validar(const std::string& xml, const std::string& arqSchema, std::string& msgErro) {
  return ValidarXMLComSchema(xml, arqSchema, msgErro);
}

// True means that the last signature of the document matches the public key of the certificate it
// carries and, when infElement is given, that it refers to that element.
bool TDFeXmlSec::VerificarAssinatura(const std::string& xml, std::string& msgErro, const std::string& infElement,
                                     const std::string& signatureNode, const std::string&, const std::string&,
                                     const std::string& idAttr) {
  msgErro.clear();
  Doc doc;
  doc.d = Ler(xml);
  if (!doc.d) {
    msgErro = "XML mal formado";
    return false;
  }
  RegistrarIds(doc.d, idAttr);
  const std::string nomeAss = signatureNode.empty() ? "Signature" : signatureNode;
  std::vector<xmlNodePtr> assinaturas;
  Coletar(xmlDocGetRootElement(doc.d), nomeAss, assinaturas);
  if (assinaturas.empty()) {
    msgErro = "Assinatura não encontrada";
    return false;
  }
  xmlNodePtr no = assinaturas.back();
  // The certificate of the signature gives the public key.
  std::vector<xmlNodePtr> certs;
  Coletar(no, "X509Certificate", certs);
  if (certs.empty()) {
    msgErro = "Certificado da assinatura não encontrado";
    return false;
  }
  std::string der;
  try {
    std::string b64;
    // Base64 inside XML is often wrapped or indented, so white space is removed before decoding.
    for (char c : Texto(certs.back()))
      if (c != '\r' && c != '\n' && c != ' ' && c != '\t') b64 += c;
    der = Base64Decode(b64);
  } catch (const std::exception&) {
    msgErro = "Certificado da assinatura inválido";
    return false;
  }
  const auto* p = reinterpret_cast<const unsigned char*>(der.data());
  std::unique_ptr<X509, decltype(&X509_free)> cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())), X509_free);
  if (!cert) {
    msgErro = "Certificado da assinatura inválido";
    return false;
  }
  // The reference must point at the element that carries the document.
  if (!infElement.empty()) {
    std::vector<xmlNodePtr> inf;
    Coletar(xmlDocGetRootElement(doc.d), infElement, inf);
    if (inf.empty()) {
      msgErro = "Elemento " + infElement + " não encontrado";
      return false;
    }
    const std::string nomeId = idAttr.empty() ? "Id" : idAttr;
    // A missing attribute gives null, and the expected reference is then just "#". xmlGetProp
    // returns a copy that has to be freed.
    xmlChar* id = xmlGetProp(inf.back(), reinterpret_cast<const xmlChar*>(nomeId.c_str()));
    const std::string esperado = std::string("#") + (id ? reinterpret_cast<const char*>(id) : "");
    xmlFree(id);
    std::vector<xmlNodePtr> refs;
    Coletar(no, "Reference", refs);
    xmlChar* uri = refs.empty() ? nullptr : xmlGetProp(refs.front(), reinterpret_cast<const xmlChar*>("URI"));
    const std::string obtido = uri ? reinterpret_cast<const char*>(uri) : "";
    xmlFree(uri);
    // Exactly one reference is accepted, and it must name the element's identifier: for the value
    // ABC1 the URI has to be "#ABC1". An empty URI, meaning the whole document, is refused when
    // infElement is given.
    if (refs.size() != 1 || obtido != esperado) {
      msgErro = "A assinatura não se refere ao elemento " + infElement;
      return false;
    }
  }
  Ctx ctx;
  // The public key is borrowed from `cert`; Chave takes a reference of its own, so the context can
  // free its key independently.
  ctx.c->signKey = Chave(X509_get0_pubkey(cert.get()));
  // A negative result means the signature could not be processed at all. A digest or signature
  // that does not match is not an error here and shows only in the status tested next.
  if (xmlSecDSigCtxVerify(ctx.c, no) < 0) {
    msgErro = "Erro ao verificar a assinatura";
    return false;
  }
  if (ctx.c->status != xmlSecDSigStatusSucceeded) {
    msgErro = "Assinatura inválida";
    return false;
  }
  return true;
}

}  // namespace fiscal
