#pragma once
// The signatures of a message as the municipality checks them: every XML signature on its
// own, by xmlsec1 against the certificate (a PEM file), its reference resolved by the Id
// attribute of the element it names. Returns the local names of the signed elements, in
// document order, one per signature ("" for a signature of the whole document); `erro`
// names the first signature that does not verify.
#include <libxml/tree.h>

#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "fiscal/ssl/tests/CertificadosTeste.h"  // Executar
#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeXGravarXml.h"
#include "platform/testing/testing.h"

namespace nfse_teste {

const char* const kDsig = "http://www.w3.org/2000/09/xmldsig#";

inline void ElementosDe(const xmlNode* no, const std::function<void(const xmlNode*)>& f) {
  for (const xmlNode* c = no; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) {
      f(c);
      ElementosDe(c->children, f);
    }
}

inline std::vector<std::string> ElementosAssinados(const std::string& mensagem, const std::string& certificado,
                                                   std::string& erro) {
  const fiscal::TDocumentoXml doc(mensagem);
  std::map<std::string, std::string> porId;                              // Id value → local name
  std::set<std::tuple<std::string, std::string, std::string>> atributos;  // attribute, namespace, name
  std::vector<const xmlNode*> assinaturas;
  ElementosDe(doc.Raiz(), [&](const xmlNode* e) {
    const std::string nome(fiscal::NomeLocal(e)), ns(fiscal::NamespaceDe(e));
    if (nome == "Signature" && ns == kDsig) assinaturas.push_back(e);
    for (const char* a : {"Id", "id", "ID"}) {
      std::string v;
      if (fiscal::AtributoDe(e, a, v)) {
        porId[v] = nome;
        atributos.emplace(a, ns, nome);
      }
    }
  });
  testing_support::TempDir d;
  const auto arquivo = (d.path() / "assinado.xml").string();
  std::ofstream(arquivo, std::ios::binary) << mensagem;
  std::string ids;
  for (const auto& [a, ns, nome] : atributos) ids += " --id-attr:" + a + " " + (ns.empty() ? nome : ns + ":" + nome);
  std::vector<std::string> assinados;
  for (std::size_t k = 0; k < assinaturas.size(); ++k) {
    std::string uri;
    const auto* ref = nfse::xml::Achar(assinaturas[k], "Reference");
    if (ref) fiscal::AtributoDe(ref, "URI", uri);
    assinados.push_back(uri.empty() ? std::string() : porId.count(uri.substr(1)) ? porId[uri.substr(1)] : "?" + uri);
    const std::string xpath = "(//*[local-name()='Signature' and namespace-uri()='" + std::string(kDsig) + "'])[" +
                              std::to_string(k + 1) + "]";
    if (erro.empty() && !fiscal_teste::Executar("xmlsec1 --verify --pubkey-cert-pem " + certificado + ids +
                                                 " --node-xpath \"" + xpath + "\" " + arquivo))
      erro = "a assinatura " + std::to_string(k + 1) + " (" + uri + ") nao confere";
  }
  return assinados;
}

// Whether `assinatura` (Base64) is an RSA-SHA1 signature of the bytes of `texto` by the
// key of `certificado` (a PEM file), as openssl checks it.
inline bool AssinaturaRsaSha1Confere(const std::string& texto, const std::string& assinatura, const std::string& certificado) {
  testing_support::TempDir d;
  const auto arq = [&](const char* nome) { return (d.path() / nome).string(); };
  std::ofstream(arq("texto"), std::ios::binary) << texto;
  std::ofstream(arq("assinatura.b64"), std::ios::binary) << assinatura << "\n";
  return fiscal_teste::Executar("openssl x509 -pubkey -noout -in " + certificado + " > " + arq("chave.pem") +
                                " && openssl base64 -d -in " + arq("assinatura.b64") + " -out " + arq("assinatura") +
                                " && openssl dgst -sha1 -verify " + arq("chave.pem") + " -signature " + arq("assinatura") +
                                " " + arq("texto") + " > /dev/null");
}

}  // namespace nfse_teste
