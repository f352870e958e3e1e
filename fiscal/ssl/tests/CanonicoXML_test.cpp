/*
 * Compares the canonical XML that fiscal::CanonicoXML makes from a libxml2 tree, and that XmlTexto
 * makes straight from text, with what libxml2 itself writes for the same subtree. Each case names
 * an apex element and sometimes one to leave out; both are looked up by local name, once in the
 * tree and once in the reader's element list, and the resulting strings must be identical. The
 * other tests give the reader documents it must refuse, check its lookups on a small document, and
 * cover an xml: attribute held by an ancestor of the apex.
 */
#include <gtest/gtest.h>

#include <libxml/c14n.h>
#include <libxml/parser.h>

#include "fiscal/ssl/CanonicoXML.h"
#include "fiscal/ssl/XmlTexto.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"

namespace {

// Handed to Visivel through its void pointer. The nodes belong to the document, and a null excluir
// leaves nothing out.
struct Subarvore {
  xmlNodePtr raiz, excluir;
};

// Climbs the parent links, so a node counts as inside itself and a null n gives false.
bool Dentro(xmlNodePtr n, xmlNodePtr r) {
  for (; n; n = n->parent)
    if (n == r) return true;
  return false;
}

// libxml2 asks this for each node it may write: a node is kept when it lies under raiz and not
// under excluir.
int Visivel(void* d, xmlNodePtr no, xmlNodePtr pai) {
  auto* s = static_cast<Subarvore*>(d);
  // A namespace declaration arrives as an xmlNs cast to a node and has no parent link to climb, so
  // the element that carries it is tested instead.
  xmlNodePtr n = no && no->type == XML_NAMESPACE_DECL ? pai : no;
  return Dentro(n, s->raiz) && !(s->excluir && Dentro(n, s->excluir));
}

// libxml2's own canonical form of the same document subset.
std::string Referencia(xmlDocPtr doc, xmlNodePtr raiz, xmlNodePtr excluir) {
  Subarvore s{raiz, excluir};
  xmlBufferPtr b = xmlBufferCreate();
  xmlOutputBufferPtr out = xmlOutputBufferCreateBuffer(b, nullptr);
  // The null list and the 0 mean no inclusive prefixes and no comments, matching the form that
  // Canonico gives.
  xmlC14NExecute(doc, &Visivel, &s, XML_C14N_1_0, nullptr, 0, out);
  // Closing flushes what is still pending into b, so it has to come before b is read; b itself is
  // freed separately.
  xmlOutputBufferClose(out);
  std::string r(reinterpret_cast<const char*>(xmlBufferContent(b)), static_cast<std::size_t>(xmlBufferLength(b)));
  xmlBufferFree(b);
  return r;
}

// Depth-first search in document order over n, its descendants and its following siblings. The
// name compared is the local one, without prefix.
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
  // No expected output is written here, since libxml2 supplies it. In the second case b takes over
  // the three declarations of a, its attributes come out as a, z, x:j, y:k (no namespace first,
  // then by URI), and c loses its xmlns:x because it repeats the one in scope.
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
      {"texto já canônico copiado como está",
       "<NFe xmlns=\"urn:nfe\" xmlns:xsi=\"urn:xsi\"><infNFe Id=\"x\" versao=\"4.00\"><ide><a>1</a>\n<b>2</b></ide>"
       "<det nItem=\"1\"><prod>P\u00c7A &amp; &lt;X&gt;</prod><obs t=\"a&amp;b&quot;&#xA;\"></obs></det>"
       "<inf q=\"x&#xA;&#x9;&lt;\">1</inf></infNFe></NFe>",
       "infNFe", nullptr},
      {"marcação fora da forma canônica",
       "<?xml version='1.0' encoding='utf-8'?>\r\n<r xmlns='urn:r' xmlns:p=\"urn:p\"><e  z='1' a=\"2\"\tp:m=\"3\" >"
       "<f/><g xmlns=\"urn:r\">a &gt; b \r\n c &#x3E; &#65;&#x10000;</g><h v=\"a\r\nb\tc&#10;d\" />"
       "<!-- nota --><i></i ></e></r>",
       "e", nullptr},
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
    const std::string referencia = Referencia(doc, raiz, excluir);
    EXPECT_EQ(*r, referencia);
    // The text reader gives the same, without a tree.
    fiscal::XmlTexto t;
    ASSERT_TRUE(t.Ler(k.xml));
    // Returns the first element of that name after index depois, so -1 searches from the root and
    // the apex index searches beyond the apex.
    auto achar = [&t](const char* nome, int depois) {
      for (std::size_t i = static_cast<std::size_t>(depois + 1); i < t.Elementos().size(); ++i)
        if (t.Elementos()[i].local == nome) return static_cast<int>(i);
      return -1;
    };
    const int apice = achar(k.apice, -1);
    ASSERT_GE(apice, 0);
    EXPECT_EQ(t.Canonico(apice, k.excluir ? achar(k.excluir, apice) : -1), referencia);
    xmlFreeDoc(doc);
  }
}

// Two cases are less obvious: p:a and q:a are duplicates because both prefixes stand for urn:p,
// and the byte C3 opens a UTF-8 sequence that never continues.
TEST(XmlTexto, RecusaOQueNaoESeuOuNaoEBemFormado) {
  // Each of these goes to the full parser (which handles or refuses it).
  const char* casos[] = {
      "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r/>",
      "<r>&nbsp;</r>",
      "<r xml:lang=\"pt\"/>",
      "<r><a></b></r>",
      "<r>\xC3</r>",
      "<r a=\"1\" a=\"2\"/>",
      "<x:r/>",
      "<r xmlns:p=\"urn:p\" xmlns:q=\"urn:p\" p:a=\"1\" q:a=\"2\"/>",
      "<r a=\"1\"b=\"2\"/>",
      "<r>]]></r>",
      "<r/><s/>",
      "<r>&#0;</r>",
      "<r",
  };
  for (const char* c : casos) {
    fiscal::XmlTexto t;
    EXPECT_FALSE(t.Ler(c)) << c;
  }
  fiscal::XmlTexto t;
  // Elements are numbered in document order: r is 0, a is 1, b is 2. The reader keeps views into
  // this literal, which outlives it.
  ASSERT_TRUE(t.Ler("<r xmlns=\"urn:r\"><a Id=\"1\">x<b>y</b>&amp;<![CDATA[<z>]]></a></r>"));
  // Joins x, the y inside b, the decoded ampersand and the CDATA content, which is taken
  // literally.
  EXPECT_EQ(t.Texto(1), "xy&<z>");
  // b declares nothing, so its namespace comes from the default declaration on r.
  EXPECT_EQ(t.Elementos()[2].uri, "urn:r");
  ASSERT_NE(t.ValorAtributo(1, "Id"), nullptr);
  EXPECT_EQ(*t.ValorAtributo(1, "Id"), "1");
  EXPECT_EQ(t.Filho(1, "b", "urn:r"), 2);
}

// Inclusive canonical form copies xml: attributes of omitted ancestors onto the apex. With b as
// apex the xml:lang of a would have to be copied, and no value is returned; with a as apex the
// attribute is its own and the result exists.
TEST(CanonicoXML, AtributoXmlDeAncestralFicaParaALibxml2) {
  const std::string xml = "<a xml:lang=\"pt\"><b/></a>";
  xmlDocPtr doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "t.xml", nullptr, XML_PARSE_NONET);
  EXPECT_FALSE(fiscal::CanonicoXML(Achar(xmlDocGetRootElement(doc), "b"), nullptr).has_value());
  EXPECT_TRUE(fiscal::CanonicoXML(xmlDocGetRootElement(doc), nullptr).has_value());
  xmlFreeDoc(doc);
}

}  // namespace
