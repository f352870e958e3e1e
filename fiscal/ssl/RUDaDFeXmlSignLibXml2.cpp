/*
 * Signs XML with an enveloped RSA signature and checks such signatures, each along two paths. The
 * first works on the plain text through XmlTexto; where it declines, the libxml2 tree does the
 * work again and supplies the error messages. Signing digests the referenced element, puts the
 * digest in the canonical SignedInfo, signs that and writes the values into an empty template as
 * text. Verifying recomputes the digest, then checks the signature value over SignedInfo. Both
 * paths must pick the same elements and produce the same canonical bytes, so a rule changed in one
 * has to change in the other.
 */
#include "fiscal/ssl/RUDaDFeXmlSignLibXml2.h"

#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <mutex>

#include "fiscal/ssl/CanonicoXML.h"
#include "fiscal/ssl/RUDaDFeSSLOpenSSL.h"
#include "fiscal/ssl/XmlTexto.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/util/ValidadorSchema.h"
#include "fiscal/xml/DocumentoXml.h"

namespace fiscal {
namespace {

// Signature elements are matched by this namespace URI and not by prefix, so a prefixed Signature
// is found as well as one under a default namespace.
const char* kDSig = "http://www.w3.org/2000/09/xmldsig#";
// Compared as an exact string, both as canonicalisation method and as transform, so the exclusive
// form and the variant with comments are refused.
const char* kC14N = "http://www.w3.org/TR/2001/REC-xml-c14n-20010315";
const char* kEnveloped = "http://www.w3.org/2000/09/xmldsig#enveloped-signature";

// Couples a signature algorithm with the digest that must accompany it. Verification finds the row
// by `assinatura` and then requires the reference's DigestMethod to equal `resumo`, so rsa-sha256
// over a SHA-1 digest is refused. Signing finds the row by `digest`.
struct Algoritmo {
  const char* assinatura;
  const char* resumo;
  TSSLDgst digest;
};
// The SHA-1 row has to stay first, because AlgoritmoDe falls back on index 0.
const Algoritmo kAlgoritmos[] = {
    {"http://www.w3.org/2000/09/xmldsig#rsa-sha1", "http://www.w3.org/2000/09/xmldsig#sha1", dgstSHA1},
    {"http://www.w3.org/2001/04/xmldsig-more#rsa-sha256", "http://www.w3.org/2001/04/xmlenc#sha256", dgstSHA256},
    {"http://www.w3.org/2001/04/xmldsig-more#rsa-sha512", "http://www.w3.org/2001/04/xmlenc#sha512", dgstSHA512},
};

// The document through the one parser of outside XML: a text that is not well formed, or
// that declares a document type (entities), leaves `d` empty and says why in `erro`.
struct Doc {
  // Held so that the tree behind `d` lives as long as this object; `d` itself is not freed here.
  std::unique_ptr<TDocumentoXml> documento;
  xmlDocPtr d = nullptr;
  std::string erro;
  explicit Doc(const std::string& xml) {
    try {
      documento = std::make_unique<TDocumentoXml>(xml);
      d = documento->Doc();
    } catch (const EXmlInvalido& e) {
      erro = e.what();
    }
  }
  xmlNodePtr raiz() const { return xmlDocGetRootElement(d); }
};

// A null node gives false, and so does an element without a namespace when `ns` is asked for.
bool Elemento(xmlNodePtr n, const char* nome, const char* ns = nullptr) {
  if (!n || n->type != XML_ELEMENT_NODE || !xmlStrEqual(n->name, BAD_CAST nome)) return false;
  return !ns || (n->ns && xmlStrEqual(n->ns->href, BAD_CAST ns));
}

// Looks at direct children and returns the first match. Null in gives null out, and Atributo and
// Texto accept null too, so lookups can be nested and a missing level simply ends as an empty
// string.
xmlNodePtr Filho(xmlNodePtr n, const char* nome) {
  for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
    if (Elemento(c, nome, kDSig)) return c;
  return nullptr;
}

// An absent attribute and an empty one both come back as an empty string, which is why a Reference
// without a URI is handled like one with an empty URI. xmlGetProp hands over a copy, freed here.
std::string Atributo(xmlNodePtr n, const std::string& nome) {
  xmlChar* v = n ? xmlGetProp(n, BAD_CAST nome.c_str()) : nullptr;
  std::string r = v ? reinterpret_cast<const char*>(v) : "";
  xmlFree(v);
  return r;
}

std::string Texto(xmlNodePtr n) {
  xmlChar* c = n ? xmlNodeGetContent(n) : nullptr;
  std::string r = c ? reinterpret_cast<const char*>(c) : "";
  xmlFree(c);
  return r;
}

// Base64 in a signature may be wrapped or indented, so the four XML white-space characters are
// dropped before decoding.
std::string SemBrancos(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t') r += c;
  return r;
}

// Every element named `nome` (any namespace when `ns` is none), in document order.
void Coletar(xmlNodePtr n, const char* nome, const char* ns, std::vector<xmlNodePtr>& saida) {
  // The walk covers `n` and its following siblings, not just its subtree. Called on KeyInfo, it
  // therefore also searches what follows KeyInfo inside the signature, and VerificacaoRapida keeps
  // to the same range.
  for (; n; n = n->next) {
    if (Elemento(n, nome, ns)) saida.push_back(n);
    if (n->type == XML_ELEMENT_NODE && n->children) Coletar(n->children, nome, ns, saida);
  }
}

// How many elements have this Id (of the given name): a reference is taken only to one.
int ContarId(xmlNodePtr n, const std::string& atributo, const std::string& valor) {
  int total = 0;
  for (; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    for (xmlAttrPtr a = n->properties; a; a = a->next) {
      if (!xmlStrEqual(a->name, BAD_CAST atributo.c_str())) continue;
      // The value is put together from the attribute's child nodes with entities replaced, so one
      // split over several nodes is still counted.
      xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
      if (v && valor == reinterpret_cast<const char*>(v)) ++total;
      xmlFree(v);
    }
    total += ContarId(n->children, atributo, valor);
  }
  return total;
}

// The element whose Id attribute (of the given name) has the value.
xmlNodePtr PorId(xmlNodePtr n, const std::string& atributo, const std::string& valor) {
  for (; n; n = n->next) {
    if (n->type != XML_ELEMENT_NODE) continue;
    xmlAttrPtr a = xmlHasProp(n, BAD_CAST atributo.c_str());
    // A match needs the value in a single text node, which allows comparing without a copy. The
    // first match in document order wins, so callers run ContarId beforehand to refuse a value
    // that occurs twice.
    if (a && a->children && a->children->type == XML_TEXT_NODE && !a->children->next &&
        valor == reinterpret_cast<const char*>(a->children->content))
      return n;
    if (xmlNodePtr r = PorId(n->children, atributo, valor)) return r;
  }
  return nullptr;
}

// Climbs the parent links. A node counts as inside itself, and a null node is inside nothing.
bool Dentro(xmlNodePtr n, xmlNodePtr raiz) {
  for (; n; n = n->parent)
    if (n == raiz) return true;
  return false;
}

// The subtree of `raiz` minus the subtree of `excluir` (the enveloped signature).
struct Subconjunto {
  xmlNodePtr raiz;
  xmlNodePtr excluir;
};

int Visivel(void* dados, xmlNodePtr no, xmlNodePtr pai) {
  const auto* s = static_cast<const Subconjunto*>(dados);
  // A namespace declaration has no parent link to climb, so the element it is visited for, `pai`,
  // decides. Attributes reach their element through their own parent link.
  xmlNodePtr n = (no && no->type == XML_NAMESPACE_DECL) ? pai : no;
  if (!Dentro(n, s->raiz)) return 0;
  return s->excluir && Dentro(n, s->excluir) ? 0 : 1;
}

// Canonical XML 1.0 without comments of a subtree of the document.
std::string Canonico(xmlDocPtr doc, xmlNodePtr raiz, xmlNodePtr excluir) {
  Subconjunto s{raiz, excluir};
  xmlBufferPtr buf = xmlBufferCreate();
  xmlOutputBufferPtr out = xmlOutputBufferCreateBuffer(buf, nullptr);
  // Inclusive mode 1.0, no prefix list and 0 for no comments: together these are the form that
  // kC14N names.
  const int rc = xmlC14NExecute(doc, &Visivel, &s, XML_C14N_1_0, nullptr, 0, out);
  // Closing flushes pending output into `buf`, so the buffer is complete only from here on. `buf`
  // itself still has to be freed below.
  xmlOutputBufferClose(out);
  std::string r = rc < 0 ? "" : std::string(reinterpret_cast<const char*>(xmlBufferContent(buf)),
                                             static_cast<std::size_t>(xmlBufferLength(buf)));
  // Freed ahead of the throw, so that a failure does not leak it.
  xmlBufferFree(buf);
  if (rc < 0) throw ERUDaDFeException("Erro ao canonicalizar o XML");
  return r;
}

// The subtree's canonical form: the one-walk canonicaliser, or libxml2's general one for
// what that leaves to it.
std::string CanonicoRapido(xmlDocPtr doc, xmlNodePtr raiz, xmlNodePtr excluir) {
  // An empty result means the quick canonicaliser declined. Both must give identical bytes, since
  // the result is hashed or signed.
  if (auto r = CanonicoXML(raiz, excluir)) return std::move(*r);
  return Canonico(doc, raiz, excluir);
}

// Returns raw bytes, not hex or Base64: 20 for SHA-1, 32 for SHA-256, 64 for SHA-512. Signing
// encodes them, and verification compares them with the decoded DigestValue.
std::string Resumo(const std::string& dados, TSSLDgst digest) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (EVP_Digest(dados.data(), dados.size(), out, &n, DigestOpenSSL(digest), nullptr) != 1)
    throw ERUDaDFeException("Erro ao calcular o resumo");
  return std::string(reinterpret_cast<char*>(out), n);
}

// Any digest other than SHA-256 and SHA-512 is treated as SHA-1, so a row is found for every input
// and callers need no null check.
const Algoritmo* AlgoritmoDe(TSSLDgst d) {
  for (const auto& a : kAlgoritmos)
    if (a.digest == (d == dgstSHA256 || d == dgstSHA512 ? d : dgstSHA1)) return &a;
  return &kAlgoritmos[0];
}

// Replaces the content of the last `<tag></tag>` before `ate` in the text.
bool Preencher(std::string& xml, const std::string& tag, const std::string& valor, std::size_t& ate) {
  // Matches just the literal pair of start and end tag. A self-closing element, or one with an
  // attribute or a prefix, is not found, and Assinar then reports an incomplete template.
  const std::string vazio = "<" + tag + "></" + tag + ">";
  const auto p = UltimaPosicao(xml, vazio, ate);
  if (p == std::string::npos) return false;
  // The offset is the length of the opening tag: for DigestValue, 11 letters plus two angle
  // brackets make 13.
  xml.insert(p + tag.size() + 2, valor);
  // Moves the limit back to this element, so the next call searches in front of it, in text that
  // the insertion has not shifted.
  ate = p;
  return true;
}

// The public key of a DER certificate. Decoding a certificate costs more than the rest of
// a verification, and a shop verifies the same few certificates over and over: the last
// one decoded on this thread is kept.
EVP_PKEY* ChavePublica(const std::string& der) {
  struct Cache {
    std::string der;
    std::unique_ptr<X509, decltype(&X509_free)> cert{nullptr, X509_free};
  };
  // The returned key is borrowed from this cache. The caller must not free it, and it is valid
  // until a call on the same thread with another certificate replaces the entry.
  thread_local Cache cache;
  if (!cache.cert || cache.der != der) {
    // d2i_X509 advances the pointer it is given, hence a separate variable.
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    cache.cert.reset(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
    // After a failed decode the entry stays empty, so the same bytes are decoded again next time
    // instead of matching a null certificate.
    cache.der = cache.cert ? der : "";
  }
  return cache.cert ? X509_get0_pubkey(cache.cert.get()) : nullptr;
}

// ---- the same steps on the text reader, without a document tree -----------------------

std::vector<int> Assinaturas(const XmlTexto& t, const std::string& nome) {
  // Indexes are collected in document order, so back() is the last signature, as with Coletar on
  // the tree.
  std::vector<int> r;
  const auto& els = t.Elementos();
  for (std::size_t i = 0; i < els.size(); ++i)
    if (els[i].local == nome && els[i].uri == kDSig) r.push_back(static_cast<int>(i));
  return r;
}

// The one element with an attribute of that local name (any prefix) and value, as the
// document tree finds it; -1 when none or more than one has it.
int PorIdTexto(const XmlTexto& t, const std::string& atributo, std::string_view valor) {
  int achado = -1;
  for (std::size_t i = 0; i < t.Elementos().size(); ++i) {
    const XmlTexto::Atributo* a = t.Atributos(static_cast<int>(i));
    for (std::size_t k = 0; k < t.Elementos()[i].numAtributos; ++k)
      if (!a[k].declaracao && a[k].local == atributo && a[k].valor == valor) {
        // A second match makes the reference ambiguous. The -1 sends the caller to the tree path,
        // where ContarId leads to the proper message.
        if (achado >= 0) return -1;
        achado = static_cast<int>(i);
      }
  }
  return achado;
}

// The digest of the referenced element and the canonical SignedInfo carrying it, for the
// empty signature template in `texto`; false when the text reader does not take the
// text or finds the template other than plain, and the document tree does the work.
bool ResumosRapidos(const std::string& texto, const std::string& nomeAss, const std::string& nomeId,
                    const std::string& infElement, TSSLDgst digest, std::string& digestValue,
                    std::string& infoCanonico) {
  thread_local XmlTexto t;  // keeps its buffers from one document to the next
  if (!t.Ler(texto)) return false;
  const auto assinaturas = Assinaturas(t, nomeAss);
  int assinatura = -1;
  // Goes from the last signature to the first and stops at one whose SignatureValue is missing or
  // empty, so a finished signature already in the document is passed over.
  for (auto it = assinaturas.rbegin(); it != assinaturas.rend() && assinatura < 0; ++it) {
    const int v = t.Filho(*it, "SignatureValue", kDSig);
    if (v < 0 || t.Texto(v).empty()) assinatura = *it;
  }
  if (assinatura < 0) return false;
  const int signedInfo = t.Filho(assinatura, "SignedInfo", kDSig);
  const int reference = signedInfo < 0 ? -1 : t.Filho(signedInfo, "Reference", kDSig);
  const int digestNo = reference < 0 ? -1 : t.Filho(reference, "DigestValue", kDSig);
  // DigestValue must be truly empty, with its end event right after its start event. Anything in
  // between, even if the text is empty, leaves the work to the tree path.
  if (digestNo < 0 || !t.Texto(digestNo).empty() || t.Elementos()[digestNo].ultimoEvento !=
                                                        t.Elementos()[digestNo].primeiroEvento + 1)
    return false;
  const std::string* uri = t.ValorAtributoLocal(reference, "URI");
  const std::string u = uri ? *uri : "";
  // An empty URI means the whole document, so element 0, the root. Otherwise the first character
  // is skipped: #NFe35 is looked up as NFe35.
  const int alvo = u.empty() ? 0 : PorIdTexto(t, nomeId, std::string_view(u).substr(1));
  if (alvo < 0 || (!infElement.empty() && t.Elementos()[alvo].local != infElement)) return false;
  // The signature is cut out when it lies inside the target. When it stands beside the target
  // there is nothing to cut, and -1 is passed.
  digestValue = Base64Encode(Resumo(t.Canonico(alvo, t.Dentro(assinatura, alvo) ? assinatura : -1), digest));
  std::size_t posicao = std::string::npos;
  // Also asks where in the canonical text the content of DigestValue belongs, so the digest can be
  // spliced in without parsing again. Base64 has no character that canonical XML escapes, so the
  // insertion gives the same bytes as canonicalising the filled element.
  infoCanonico = t.Canonico(signedInfo, -1, digestNo, &posicao);
  if (posicao == std::string::npos) return false;
  infoCanonico.insert(posicao, digestValue);
  return true;
}

// True only when the signature verifies on the text reader; any doubt (a text it does
// not take, a check that fails) goes to the document tree, which gives the verdict and
// its message.
bool VerificacaoRapida(const std::string& xml, const std::string& nomeAss, const std::string& nomeId,
                       const std::string& infElement) {
  thread_local XmlTexto t;
  if (!t.Ler(xml)) return false;
  const auto assinaturas = Assinaturas(t, nomeAss);
  if (assinaturas.empty()) return false;
  const int assinatura = assinaturas.back();
  const int signedInfo = t.Filho(assinatura, "SignedInfo", kDSig);
  if (signedInfo < 0) return false;
  // `t` has thread storage duration, so the lambda uses it without a capture. A missing element or
  // attribute gives an empty string, which equals none of the accepted identifiers.
  auto algoritmo = [](int e) {
    const std::string* a = e < 0 ? nullptr : t.ValorAtributoLocal(e, "Algorithm");
    return a ? *a : std::string();
  };
  if (algoritmo(t.Filho(signedInfo, "CanonicalizationMethod", kDSig)) != kC14N) return false;
  const std::string metodo = algoritmo(t.Filho(signedInfo, "SignatureMethod", kDSig));
  const Algoritmo* alg = nullptr;
  for (const auto& a : kAlgoritmos)
    if (metodo == a.assinatura) alg = &a;
  if (!alg) return false;
  const auto& els = t.Elementos();
  int reference = -1, referencias = 0;
  // Descendants follow their ancestor directly in the list, so the loop can stop at the first
  // element outside SignedInfo. The `pai` test keeps deeper elements from counting as references.
  for (std::size_t i = static_cast<std::size_t>(signedInfo) + 1; i < els.size() && t.Dentro(static_cast<int>(i), signedInfo); ++i)
    if (els[i].pai == signedInfo && els[i].local == "Reference" && els[i].uri == kDSig) reference = static_cast<int>(i), ++referencias;
  if (referencias != 1) return false;
  // Without a Transforms element there is nothing to check. With one, its direct children must all
  // name a supported algorithm, and deeper elements are skipped.
  if (const int transforms = t.Filho(reference, "Transforms", kDSig); transforms >= 0)
    for (std::size_t i = static_cast<std::size_t>(transforms) + 1; i < els.size() && t.Dentro(static_cast<int>(i), transforms); ++i) {
      if (els[i].pai != transforms) continue;
      const std::string a = algoritmo(static_cast<int>(i));
      if (a != kEnveloped && a != kC14N) return false;
    }
  if (algoritmo(t.Filho(reference, "DigestMethod", kDSig)) != alg->resumo) return false;
  const std::string* uriAttr = t.ValorAtributoLocal(reference, "URI");
  const std::string uri = uriAttr ? *uriAttr : "";
  if (!uri.empty() && uri[0] != '#') return false;
  const int alvo = uri.empty() ? 0 : PorIdTexto(t, nomeId, std::string_view(uri).substr(1));
  if (alvo < 0 || (!infElement.empty() && els[alvo].local != infElement)) return false;
  const int digestNo = t.Filho(reference, "DigestValue", kDSig);
  const int valorNo = t.Filho(assinatura, "SignatureValue", kDSig);
  const int keyInfo = t.Filho(assinatura, "KeyInfo", kDSig);
  if (digestNo < 0 || valorNo < 0 || keyInfo < 0) return false;
  // The last certificate from KeyInfo on, within the signature, as the document tree takes it.
  int cert = -1;
  for (std::size_t i = static_cast<std::size_t>(keyInfo); i < els.size() && t.Dentro(static_cast<int>(i), assinatura); ++i)
    if (els[i].local == "X509Certificate" && els[i].uri == kDSig) cert = static_cast<int>(i);
  if (cert < 0) return false;
  std::string esperado, der, valor;
  // Text that does not decode is a refusal here, not an error; the tree path decodes it again and
  // words the message.
  try {
    esperado = Base64Decode(SemBrancos(t.Texto(digestNo)));
    der = Base64Decode(SemBrancos(t.Texto(cert)));
    valor = Base64Decode(SemBrancos(t.Texto(valorNo)));
  } catch (const std::exception&) {
    return false;
  }
  // The digest comes first because it is cheap: a mismatch ends the work before the certificate is
  // decoded and the RSA operation runs.
  if (Resumo(t.Canonico(alvo, t.Dentro(assinatura, alvo) ? assinatura : -1), alg->digest) != esperado) return false;
  EVP_PKEY* chave = ChavePublica(der);
  if (!chave) return false;
  // The signature value covers SignedInfo, and the document just through the DigestValue inside
  // it, so neither check can stand in for the other.
  const std::string info = t.Canonico(signedInfo);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  // Success is exactly 1. Failures can be zero or negative, so a plain truth test would take a
  // negative result for success.
  return EVP_DigestVerifyInit(ctx.get(), nullptr, DigestOpenSSL(alg->digest), nullptr, chave) == 1 &&
         EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(valor.data()), valor.size(),
                          reinterpret_cast<const unsigned char*>(info.data()), info.size()) == 1;
}

}  // namespace

TDFeSSLXmlSignLibXml2::TDFeSSLXmlSignLibXml2(TDFeSSL& owner) : TDFeSSLXmlSignClass(owner) {}

std::string TDFeSSLXmlSignLibXml2::Assinar(const std::string& xml, const std::string& docElement,
                                           const std::string& infElement, const std::string& signatureNode,
                                           const std::string&, const std::string& idSignature,
                                           const std::string& idAttr) {
  ssl_.CarregarCertificadoSeNecessario();
  // CalcHash must run with a private key held by the OpenSSL class. With another class the cast
  // gives null, which is reported like a missing key.
  auto* crypto = dynamic_cast<TDFeSSLCryptOpenSSL*>(&ssl_.SSLCryptClass());
  if (!crypto || !crypto->ChavePrivada()) throw ERUDaDFeException("Certificado sem chave privada para assinar");
  const std::string nomeAss = signatureNode.empty() ? "Signature" : signatureNode;
  const std::string nomeId = idAttr.empty() ? "Id" : idAttr;
  // The template goes in as text, and the values are filled in as text: the signed
  // document is the caller's text with the signature added, byte for byte.
  // A document whose writer already put an empty template in it (the signature block of
  // the document model) is signed in that template; otherwise one is added.
  const auto fimOriginal = xml.rfind("</" + docElement + ">");
  // A template counts if its empty SignatureValue lies between the last closing tag of
  // `docElement` and the opening tag found before it. An empty one ahead of that element does not
  // count.
  const auto inicioDoc = UltimaPosicao(xml, "<" + docElement, fimOriginal);
  const auto vazio = UltimaPosicao(xml, "<SignatureValue></SignatureValue>", fimOriginal);
  const bool temModelo = fimOriginal != std::string::npos && inicioDoc != std::string::npos &&
                         vazio != std::string::npos && vazio > inicioDoc;
  std::string texto = temModelo ? xml : InserirModeloAssinatura(xml, true, docElement, idSignature, idAttr);
  // Searched again, because an inserted template moves the closing tag.
  const auto fimDoc = texto.rfind("</" + docElement + ">");

  const Algoritmo* alg = AlgoritmoDe(ssl_.SSLDgst);
  std::string digestValue, infoCanonico;
  if (!ResumosRapidos(texto, nomeAss, nomeId, infElement, alg->digest, digestValue, infoCanonico)) {
    Doc doc(texto);
    if (!doc.d) throw ERUDaDFeException("Erro ao assinar: " + doc.erro);
    std::vector<xmlNodePtr> assinaturas;
    Coletar(doc.raiz(), nomeAss.c_str(), kDSig, assinaturas);
    xmlNodePtr assinatura = nullptr;
    // Same choice as in ResumosRapidos: the last signature not yet filled.
    for (auto it = assinaturas.rbegin(); it != assinaturas.rend() && !assinatura; ++it)
      if (Texto(Filho(*it, "SignatureValue")).empty()) assinatura = *it;
    if (!assinatura) throw ERUDaDFeException("Erro ao assinar: elemento " + nomeAss + " não encontrado");
    xmlNodePtr signedInfo = Filho(assinatura, "SignedInfo");
    xmlNodePtr reference = Filho(signedInfo, "Reference");
    std::string uri = Atributo(reference, "URI");
    // Has to precede PorId, which would settle for the first of two elements.
    if (!uri.empty() && ContarId(doc.raiz(), nomeId, uri.substr(1)) > 1)
      throw ERUDaDFeException("Erro ao assinar: mais de um elemento com o Id " + uri.substr(1));
    xmlNodePtr alvo = uri.empty() ? doc.raiz() : PorId(doc.raiz(), nomeId, uri.substr(1));
    if (!alvo || (!infElement.empty() && !Elemento(alvo, infElement.c_str())))
      throw ERUDaDFeException("Erro ao assinar: elemento " + infElement + " não encontrado");
    digestValue = Base64Encode(Resumo(CanonicoRapido(doc.d, alvo, assinatura), alg->digest));
    // Filled in the tree before SignedInfo is canonicalised, since the signature must cover the
    // digest. `texto` receives the same value separately below.
    xmlNodeSetContent(Filho(reference, "DigestValue"), BAD_CAST digestValue.c_str());
    infoCanonico = CanonicoRapido(doc.d, signedInfo, nullptr);
  }
  // CalcHash is given the canonical SignedInfo itself, not a digest of it.
  const std::string signatureValue =
      Base64Encode(crypto->CalcHash(infoCanonico, alg->digest, true));
  const std::string cert = ssl_.DadosCertificado().DERBase64;

  std::size_t ate = fimDoc;
  // Filled from back to front. In a signature DigestValue comes before SignatureValue, and that
  // before X509Certificate, while each success lowers `ate`; in another order the next element
  // would lie beyond the limit and not be found.
  if (!Preencher(texto, "X509Certificate", cert, ate) || !Preencher(texto, "SignatureValue", signatureValue, ate) ||
      !Preencher(texto, "DigestValue", digestValue, ate))
    throw ERUDaDFeException("Erro ao assinar: modelo de assinatura incompleto");
  return AjustarXMLAssinado(texto, cert);
}

bool TDFeSSLXmlSignLibXml2::Validar(const std::string& xml, const std::string& arqSchema, std::string& msgErro) {
  return ValidarXMLComSchema(xml, arqSchema, msgErro);
}

// On success `msgErro` is empty; on failure it holds the reason of the first check that failed on
// the tree path.
bool TDFeSSLXmlSignLibXml2::VerificarAssinatura(const std::string& xml, std::string& msgErro,
                                                const std::string& infElement, const std::string& signatureNode,
                                                const std::string&, const std::string&,
                                                const std::string& idAttr) {
  msgErro.clear();
  const std::string nomeAssinatura = signatureNode.empty() ? "Signature" : signatureNode;
  if (VerificacaoRapida(xml, nomeAssinatura, idAttr.empty() ? "Id" : idAttr, infElement)) return true;
  // The quick attempt can leave entries in the thread's OpenSSL error queue, which would otherwise
  // be mistaken for errors of a later call.
  ERR_clear_error();
  auto falha = [&msgErro](const std::string& m) {
    msgErro = m;
    return false;
  };
  Doc doc(xml);
  if (!doc.d) return falha(doc.erro);
  const std::string nomeAss = signatureNode.empty() ? "Signature" : signatureNode;
  const std::string nomeId = idAttr.empty() ? "Id" : idAttr;
  std::vector<xmlNodePtr> assinaturas;
  Coletar(doc.raiz(), nomeAss.c_str(), kDSig, assinaturas);
  if (assinaturas.empty()) return falha("Assinatura não encontrada");
  xmlNodePtr assinatura = assinaturas.back();
  xmlNodePtr signedInfo = Filho(assinatura, "SignedInfo");
  if (!signedInfo) return falha("SignedInfo não encontrado");

  // Only the forms the fiscal layouts use are accepted.
  if (Atributo(Filho(signedInfo, "CanonicalizationMethod"), "Algorithm") != kC14N)
    return falha("Método de canonicalização não suportado");
  const std::string metodo = Atributo(Filho(signedInfo, "SignatureMethod"), "Algorithm");
  const Algoritmo* alg = nullptr;
  for (const auto& a : kAlgoritmos)
    if (metodo == a.assinatura) alg = &a;
  if (!alg) return falha("Algoritmo de assinatura não suportado");
  std::vector<xmlNodePtr> referencias;
  for (xmlNodePtr c = signedInfo->children; c; c = c->next)
    if (Elemento(c, "Reference", kDSig)) referencias.push_back(c);
  // Just one reference is compared below, so a signature with more would cover content that nobody
  // checked.
  if (referencias.size() != 1) return falha("A assinatura deve ter uma única referência");
  xmlNodePtr reference = referencias.front();
  // Runs from the first Transform over its siblings, skipping white-space nodes. Without
  // Transforms the start is null and the loop does not run.
  for (xmlNodePtr t = Filho(Filho(reference, "Transforms"), "Transform"); t; t = t->next) {
    if (t->type != XML_ELEMENT_NODE) continue;
    const std::string a = Atributo(t, "Algorithm");
    if (a != kEnveloped && a != kC14N) return falha("Transformação não suportada: " + a);
  }
  if (Atributo(Filho(reference, "DigestMethod"), "Algorithm") != alg->resumo)
    return falha("Algoritmo de resumo não suportado");

  const std::string uri = Atributo(reference, "URI");
  // Accepted are an empty URI, for the whole document, and # followed by an Id.
  if (!uri.empty() && uri[0] != '#') return falha("Referência externa não suportada");
  if (!uri.empty() && ContarId(doc.raiz(), nomeId, uri.substr(1)) > 1)
    return falha("Mais de um elemento com o Id " + uri.substr(1) + ": a referência é ambígua");
  xmlNodePtr alvo = uri.empty() ? doc.raiz() : PorId(doc.raiz(), nomeId, uri.substr(1));
  if (!alvo) return falha("Elemento referenciado não encontrado");
  // Ties the signature to the element the caller asks about; a valid signature over some other
  // element is not enough.
  if (!infElement.empty() && !Elemento(alvo, infElement.c_str()))
    return falha("A assinatura não se refere ao elemento " + infElement);

  std::string esperado;
  try {
    esperado = Base64Decode(SemBrancos(Texto(Filho(reference, "DigestValue"))));
  } catch (const std::exception&) {
    return falha("DigestValue inválido");
  }
  // Compared before the signature value, so that a changed document and a wrong signature value
  // give different messages.
  if (Resumo(CanonicoRapido(doc.d, alvo, assinatura), alg->digest) != esperado)
    return falha("Assinatura inválida: o resumo do documento não confere");

  std::vector<xmlNodePtr> certs;
  Coletar(Filho(assinatura, "KeyInfo"), "X509Certificate", kDSig, certs);
  if (certs.empty()) return falha("Certificado da assinatura não encontrado");
  std::string der, valor;
  try {
    der = Base64Decode(SemBrancos(Texto(certs.back())));
    valor = Base64Decode(SemBrancos(Texto(Filho(assinatura, "SignatureValue"))));
  } catch (const std::exception&) {
    return falha("Certificado ou valor da assinatura inválido");
  }
  EVP_PKEY* chave = ChavePublica(der);
  if (!chave) return falha("Certificado da assinatura inválido");
  // Nothing is excluded here: SignedInfo is canonicalised whole, with its white space, as it was
  // signed.
  const std::string info = CanonicoRapido(doc.d, signedInfo, nullptr);
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  const bool ok =
      EVP_DigestVerifyInit(ctx.get(), nullptr, DigestOpenSSL(alg->digest), nullptr, chave) == 1 &&
      EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(valor.data()), valor.size(),
                       reinterpret_cast<const unsigned char*>(info.data()), info.size()) == 1;
  if (!ok) return falha("Assinatura inválida: o valor da assinatura não confere");
  return true;
}

}  // namespace fiscal
