#include <gtest/gtest.h>

#include <libxml/c14n.h>
#include <libxml/parser.h>

#include "fiscal/ssl/CanonicoXML.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"

namespace {

struct Subarvore {
  xmlNodePtr raiz, excluir;
};

bool Dentro(xmlNodePtr n, xmlNodePtr r) {
  for (; n; n = n->parent)
    if (n == r) return true;
  return false;
}

int Visivel(void* d, xmlNodePtr no, xmlNodePtr pai) {
  auto* s = static_cast<Subarvore*>(d);
  xmlNodePtr n = no && no->type == XML_NAMESPACE_DECL ? pai : no;
  return Dentro(n, s->raiz) && !(s->excluir && Dentro(n, s->excluir));
}

// libxml2's own canonical form of the same document subset.
std::string Referencia(xmlDocPtr doc, xmlNodePtr raiz, xmlNodePtr excluir) {
  Subarvore s{raiz, excluir};
  xmlBufferPtr b = xmlBufferCreate();
  xmlOutputBufferPtr out = xmlOutputBufferCreateBuffer(b, nullptr);
  xmlC14NExecute(doc, &Visivel, &s, XML_C14N_1_0, nullptr, 0, out);
  xmlOutputBufferClose(out);
  std::string r(reinterpret_cast<const char*>(xmlBufferContent(b)), static_cast<std::size_t>(xmlBufferLength(b)));
  xmlBufferFree(b);
  return r;
}

xmlNodePtr Achar(xmlNodePtr n, const char* nome) {
  for (; n; n = n->next) {
    if (n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST nome)) return n;
    if (xmlNodePtr r = Achar(n->children, nome)) return r;
  }
  return nullptr;
}

TEST(CanonicoXML, IgualAoDaLibxml2) {
  struct Caso {
    const char* nome;
    std::string xml;
    const char* apice;
    const char* excluir;
  };
  const Caso casos[] = {
      {"documento NF-e", fiscal_teste::DocumentoNFe(3), "infNFe", nullptr},
      {"namespaces herdados, prefixados e não usados",
       "<a xmlns=\"urn:a\" xmlns:x=\"urn:x\" xmlns:y=\"urn:y\"><b y:k=\"1\" z=\"2\" x:j=\"3\" a=\"4\">"
       "<c xmlns:x=\"urn:x\"/><d xmlns:x=\"urn:outro\" xmlns=\"\"><e/></d></b></a>",
       "b", nullptr},
      {"escapes de texto e de atributo",
       "<r><t v=\"a&amp;b&lt;c&quot;d&#9;e&#10;f&#13;g&gt;\">x &amp; y &lt; z &gt; w&#13;<![CDATA[<q>&]]>"
       "<!--fora--><?pi dados?></t></r>",
       "t", nullptr},
      {"brancos e subárvore excluída",
       "<NFe xmlns=\"urn:nfe\"><infNFe Id=\"x\">\n  <ide> a </ide>\n  <Signature xmlns=\"urn:dsig\"><v/></Signature>"
       "\n</infNFe></NFe>",
       "infNFe", "Signature"},
      {"elemento de assinatura no documento",
       "<NFe xmlns=\"urn:nfe\" xmlns:xsi=\"urn:xsi\"><infNFe/><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"
       "<SignedInfo><CanonicalizationMethod Algorithm=\"c\" /><Reference URI=\"#x\"><DigestValue>abc=</DigestValue>"
       "</Reference></SignedInfo></Signature></NFe>",
       "SignedInfo", nullptr},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.nome);
    xmlDocPtr doc = xmlReadMemory(k.xml.data(), static_cast<int>(k.xml.size()), "t.xml", nullptr, XML_PARSE_NONET);
    ASSERT_NE(doc, nullptr);
    xmlNodePtr raiz = Achar(xmlDocGetRootElement(doc), k.apice);
    xmlNodePtr excluir = k.excluir ? Achar(raiz, k.excluir) : nullptr;
    ASSERT_NE(raiz, nullptr);
    const auto r = fiscal::CanonicoXML(raiz, excluir);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(*r, Referencia(doc, raiz, excluir));
    xmlFreeDoc(doc);
  }
}

TEST(CanonicoXML, AtributoXmlDeAncestralFicaParaALibxml2) {
  const std::string xml = "<a xml:lang=\"pt\"><b/></a>";
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "t.xml", nullptr, XML_PARSE_NONET);
  EXPECT_FALSE(fiscal::CanonicoXML(Achar(xmlDocGetRootElement(doc), "b"), nullptr).has_value());
  EXPECT_TRUE(fiscal::CanonicoXML(xmlDocGetRootElement(doc), nullptr).has_value());
  xmlFreeDoc(doc);
}

}  // namespace
