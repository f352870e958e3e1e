// A note received from another party: one small note written and signed here, then
// changed the ways a forger or another program would. Each change is refused, or the
// reading gives exactly the signed values and the signature verifies on the bytes as
// received.
#include <gtest/gtest.h>

#include <regex>

#include "fiscal/base/fscSignature.h"
#include "fiscal/base/fscUtil.h"
#include "fiscal/nfe/fscNFeR.h"
#include "fiscal/nfe/tests/NotaTeste.h"
#include "fiscal/ssl/RUDaDFeSSL.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "platform/testing/testing.h"

namespace fiscal {
namespace {

using namespace teste;

fiscal_teste::CertificadosTeste& Certificados() {
  static fiscal_teste::CertificadosTeste c;
  return c;
}

TDFeSSL& Assinador() {
  static TDFeSSL ssl;
  static const bool pronto = [] {
    ssl.setSSLCryptLib(cryOpenSSL);
    ssl.setSSLXmlSignLib(xsLibXml2);
    ssl.setArquivoPFX(Certificados().pfx);
    ssl.setSenha(Certificados().senha);
    return true;
  }();
  (void)pronto;
  return ssl;
}

// The note of every case, unsigned; `mudar` adjusts it before it is written.
std::string NotaEscrita(void (*mudar)(TNFe&) = nullptr) {
  TNFe n = NotaBase();
  n.signature = TSignature();
  n.Total.ICMSTot.vNF = *rtl::Decimal::parsePlain("21.00");
  if (mudar) mudar(n);
  std::vector<std::string> alertas;
  const std::string x = Escrever(n, &alertas);
  EXPECT_TRUE(alertas.empty()) << Juntar(alertas);
  return x;
}

std::string Assinada(const std::string& xml) { return Assinador().Assinar(xml, "NFe", "infNFe"); }

// Signed by xmlsec1 in a template the caller gives (prefixed forms our signer does not write).
std::string AssinadaPeloXmlsec1(std::string xml, const std::string& modelo, const std::string& fimDoc) {
  xml.insert(xml.rfind(fimDoc), modelo);
  testing_support::TempDir d;
  const auto entrada = (d / "modelo.xml").string(), saida = (d / "assinado.xml").string();
  testing_support::writeFile(entrada, xml);
  EXPECT_TRUE(fiscal_teste::Executar("xmlsec1 --sign --pkcs12 " + Certificados().pfx + " --pwd '" +
                                     Certificados().senha +
                                     "' --id-attr:Id http://www.portalfiscal.inf.br/nfe:infNFe --output " + saida +
                                     " " + entrada));
  return testing_support::readFile(saida);
}

std::string Id(const std::string& xml) {
  const auto p = xml.find("Id=\"NFe") + 4;
  return xml.substr(p, 47);
}

std::string Prefixado(const std::string& xml, const std::string& prefixo) {
  return std::regex_replace(xml, std::regex("<(/?)([A-Za-z])"), "<$1" + prefixo + ":$2");
}

std::string Trocar(std::string x, const std::string& de, const std::string& para) {
  const auto p = x.find(de);
  EXPECT_NE(p, std::string::npos) << de;
  if (p != std::string::npos) x.replace(p, de.size(), para);
  return x;
}

enum Esperado { Recusada, ValoresAssinados };

TEST(NotaRecebida, CadaAlteracaoERecusadaOuDaOsValoresAssinados) {
  const std::string simples = Assinada(NotaEscrita());
  const std::string id = Id(simples);
  const std::string forjado = "<infNFe versao=\"4.00\" Id=\"" + id +
                              "\"><ide><nNF>9999</nNF></ide><emit><CNPJ>99888777000166</CNPJ></emit>"
                              "<total><ICMSTot><vNF>0.01</vNF></ICMSTot></total></infNFe>";
  const std::string modelo = MontarModeloAssinatura(id, true, "", dgstSHA1);
  const std::string modeloDs = Trocar(Prefixado(modelo, "ds"), "xmlns=", "xmlns:ds=");
  const std::string semAssinar = NotaEscrita();
  const std::string nfePrefixado = Trocar(Prefixado(semAssinar, "nfe"), "xmlns=", "xmlns:nfe=");

  struct Caso {
    const char* nome;
    std::string xml;
    Esperado esperado;
    std::string aviso = "";  // part of a reading warning expected
    std::string fuso = "-03:00";
  };
  const Caso casos[] = {
      {"como assinada", simples, ValoresAssinados},
      {"comentário antes de infNFe", Trocar(simples, "<infNFe", "<!--" + forjado + "--><infNFe"), ValoresAssinados},
      {"comentário dentro de infNFe", Trocar(simples, "<vNF>21.00</vNF>", "<vNF>21.00</vNF><!--<vNF>0.01</vNF>-->"),
       ValoresAssinados},
      {"assinatura com prefixo ds:", AssinadaPeloXmlsec1(semAssinar, modeloDs, "</NFe>"), ValoresAssinados},
      {"NF-e com prefixo nfe:", AssinadaPeloXmlsec1(nfePrefixado, modelo, "</nfe:NFe>"), ValoresAssinados},
      {"fuso -04:00", Assinada(NotaEscrita([](TNFe& n) { n.Ide.dEmiFuso = "-04:00"; })), ValoresAssinados, "",
       "-04:00"},
      {"grupo que o modelo não guarda",
       Assinada(Trocar(semAssinar, "</imposto>", "<IBSCBS><CST>000</CST><cClassTrib>000001</cClassTrib></IBSCBS></imposto>")),
       ValoresAssinados, "/NFe/infNFe/det/imposto/IBSCBS"},
      {"truncada", simples.substr(0, simples.size() / 2), Recusada},
      {"valor de 30 dígitos", Trocar(simples, "<vNF>21.00</vNF>", "<vNF>123456789012345678901234567890.00</vNF>"),
       Recusada},
      {"Id duplicado", Trocar(simples, "</infNFe>", "</infNFe>" + forjado), Recusada},
      {"DOCTYPE com entidade",
       Trocar(Trocar(simples, "<NFe", "<!DOCTYPE NFe [<!ENTITY v \"21.00\">]><NFe"), "<vNF>21.00</vNF>",
              "<vNF>&v;</vNF>"),
       Recusada},
      {"outro namespace", Trocar(simples, "portalfiscal.inf.br/nfe\"", "exemplo.com/nfe\""), Recusada},
      {"versão 9.99", Trocar(simples, "versao=\"4.00\"", "versao=\"9.99\""), Recusada},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TDFeSSL verificador;
    verificador.setSSLXmlSignLib(xsLibXml2);
    std::string erro;
    bool confere = false;
    EXPECT_NO_THROW(confere = verificador.VerificarAssinatura(c.xml, erro, "infNFe"));
    TNFe n;
    if (c.esperado == Recusada) {
      bool lida = true;
      try {
        n.SetXMLString(c.xml);
      } catch (const std::exception& e) {
        lida = false;
        EXPECT_STRNE(e.what(), "");
      }
      // Refused by the reader, and by the signature check with its reason.
      EXPECT_FALSE(lida);
      EXPECT_FALSE(confere);
      EXPECT_FALSE(erro.empty());
      continue;
    }
    EXPECT_TRUE(confere) << erro;
    ASSERT_NO_THROW(n.SetXMLString(c.xml));
    EXPECT_EQ(n.Emit.CNPJCPF, "11222333000181");
    EXPECT_EQ(n.Ide.nNF, 1001);
    EXPECT_EQ(n.Total.ICMSTot.vNF, rtl::Decimal::fromInt(21));
    EXPECT_EQ(n.Det.Count(), 1u);
    EXPECT_EQ(n.Ide.dEmi, Momento(2025, 3, 10, 10, 20, 30));
    EXPECT_EQ(n.Ide.dEmiFuso, c.fuso);
    EXPECT_FALSE(n.signature.SignatureValue.empty());
    EXPECT_EQ(n.signature.URI, "#" + Id(c.xml));
    // The note is kept as received, and its signature checks on those bytes.
    EXPECT_EQ(n.XMLOriginal, c.xml);
    EXPECT_TRUE(verificador.VerificarAssinatura(n.XMLOriginal, erro, "infNFe")) << erro;
    std::string avisos = Juntar(n.AvisosLeitura);
    if (c.aviso.empty())
      EXPECT_TRUE(n.AvisosLeitura.empty()) << avisos;
    else
      EXPECT_NE(avisos.find(c.aviso), std::string::npos) << avisos;
    // Written again from the model, the offset and the instant are those of the note.
    TNFe copia = n;
    EXPECT_NE(Escrever(copia).find("<dhEmi>2025-03-10T10:20:30" + c.fuso + "</dhEmi>"), std::string::npos);
  }
}

std::string SemDeclaracao(const std::string& xml) {
  return xml.rfind("<?xml", 0) == 0 ? xml.substr(xml.find("?>") + 2) : xml;
}

// Notes cut from a batch are the bytes of their elements, not the elements written out
// again: a character reference, quotes and spaces inside a tag stay as received, and a
// note that relies on the batch's namespace declaration gets it. Their signatures check
// on those bytes.
TEST(NotaRecebida, NotasDeUmLoteSaoOsSeusBytesEAssinaturaConfereNeles) {
  const std::string ns = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";
  std::string nota1 = SemDeclaracao(Assinada(NotaEscrita()));
  nota1 = Trocar(Trocar(nota1, "<NFe " + ns + ">", "<NFe  xmlns='http://www.portalfiscal.inf.br/nfe' >"),
                 ">PARAFUSO", ">P&#65;RAFUSO");
  const std::string nota2 = SemDeclaracao(Assinada(NotaEscrita([](TNFe& n) {
    n.Ide.nNF = 1002;
    n.infNFe.ID.clear();
  })));
  const std::string nota2NoLote = Trocar(nota2, "<NFe " + ns + ">", "<NFe>");
  const std::string lote = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<enviNFe " + ns +
                           " versao=\"4.00\"><idLote>1</idLote><indSinc>0</indSinc>\n<!-- <NFe>" + nota2 +
                           "</NFe> -->\n" + nota1 + "\n  " + nota2NoLote + "</enviNFe>";
  const std::vector<std::string> notas = NotasDoTexto(lote);
  ASSERT_EQ(notas.size(), 2u);
  EXPECT_EQ(notas[0], nota1);
  EXPECT_EQ(notas[1], nota2);
  TDFeSSL verificador;
  verificador.setSSLXmlSignLib(xsLibXml2);
  int nNF = 1001;
  for (const std::string& x : notas) {
    std::string erro;
    EXPECT_TRUE(verificador.VerificarAssinatura(x, erro, "infNFe")) << erro;
    TNFe n;
    ASSERT_NO_THROW(n.SetXMLString(x));
    EXPECT_EQ(n.Ide.nNF, nNF++);
    EXPECT_EQ(n.XMLOriginal, x);
    EXPECT_EQ(n.Det[0].Prod.xProd, "PARAFUSO SEXTAVADO 1");
  }

  // Documents one after the other, a comment holding an end tag between them: each
  // document is kept whole, declaration included.
  const std::string doc1 = Assinada(NotaEscrita());
  const std::string juntos = doc1 + "\r\n<!-- </NFe> -->\r\n" + nota2 + "\n";
  const std::vector<std::string> docs = NotasDoTexto(juntos);
  ASSERT_EQ(docs.size(), 2u);
  EXPECT_EQ(docs[0], doc1);
  EXPECT_EQ(docs[1], "<!-- </NFe> -->\r\n" + nota2 + "\n");
  // A text with something else after a note is refused, naming the parser's reason.
  EXPECT_THROW(NotasDoTexto(doc1 + "</NFe>"), EXmlInvalido);
}

}  // namespace
}  // namespace fiscal
