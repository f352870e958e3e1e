/*
 * Checks how TProcMDFe joins a signed manifest and its protocol into one mdfeProc document. The
 * parts come from text set directly, from files on disk, or, for the protocol, from single fields.
 * Assinado and kProt describe the same manifest and must keep the same access key.
 */
#include "fiscal/mdfe/ProcMDFe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fiscal/mdfe/MDFeW.h"
#include "fiscal/mdfe/tests/ManifestoTeste.h"
#include "fiscal/util/ValidadorSchema.h"

namespace fiscal::mdfe {
namespace {

using namespace teste;

// Needs no certificate, since the signature is already filled with fixed text. Repeated calls
// return identical text, which lets a test search for it literally.
std::string Assinado() {
  TMDFe m = Manifesto(moRodoviario);
  TMDFeW w(m);
  w.GerarXml();
  return w.Gerador.ArquivoFormatoXML;
}

// The key reads 35, 2612, 11222333000181, 58, 001, 000000123, 1, 20481632 and check digit 0, taken
// from the fields of PreencherComum.
const char* kProt =
    "<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>RS20261216</verAplic>"
    "<chMDFe>35261211222333000181580010000001231204816320</chMDFe>"
    "<dhRecbto>2026-12-16T09:16:01-03:00</dhRecbto><nProt>935260000000001</nProt>"
    "<digVal>ZGlnZXN0</digVal><cStat>100</cStat><xMotivo>Autorizado o uso do MDF-e</xMotivo>"
    "</infProt></protMDFe>";

TEST(ProcMDFe, ModoDiretoJuntaOManifestoComoAssinadoEOProtocoloEValidaNoSchema) {
  TProcMDFe p;
  p.XML_MDFe = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + Assinado();
  p.XML_Prot = kProt;
  p.Versao = "3.00";
  ASSERT_TRUE(p.GerarXML());
  const std::string& xml = p.Gerador.ArquivoFormatoXML;
  // First and last occurrence coincide, so the declaration passed in with the manifest was not
  // repeated inside the result.
  EXPECT_EQ(xml.find("<?xml"), xml.rfind("<?xml"));
  // The signed text must reach the result byte for byte, as any change inside it would invalidate
  // a real signature.
  EXPECT_NE(xml.find(Assinado() + kProt + "</mdfeProc>"), std::string::npos);
  std::string erros;
  EXPECT_TRUE(ValidarXMLComSchema(xml, kSchemas + "procMDFe_v3.00.xsd", erros)) << erros << xml;
}

TEST(ProcMDFe, ModoArquivoProcuraOProtocoloDaChaveNoRecibo) {
  const auto pasta = std::filesystem::temp_directory_path() / "proc_mdfe_teste";
  std::filesystem::create_directories(pasta);
  const auto mdfe = (pasta / "m.xml").string();
  const auto recibo = (pasta / "r.xml").string();
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(mdfe) << Assinado();
  std::string outro = kProt;
  // Both strings have 14 characters, so the key keeps its length. This other protocol goes first
  // in the answer, so taking the first one found would fail.
  outro.replace(outro.find("35261211222333"), 14, "35261299999999");
  std::ofstream(recibo) << "<retConsReciMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\">" << outro
                        << kProt << "</retConsReciMDFe>";
  TProcMDFe p;
  p.PathMDFe = mdfe;
  p.PathRetConsReciMDFe = recibo;
  p.Versao = "3.00";
  EXPECT_TRUE(p.GerarXML());
  EXPECT_EQ(p.nProt, "935260000000001");
  // Both protocols share the same nProt; only the key shows which one was chosen.
  EXPECT_NE(p.XML_Prot.find("35261211222333000181580010000001231204816320"), std::string::npos);

  TProcMDFe faltando;
  faltando.PathMDFe = (pasta / "nao-existe.xml").string();
  EXPECT_FALSE(faltando.GerarXML());
  ASSERT_EQ(faltando.Gerador.ListaDeAlertas.size(), 3u);
  EXPECT_TRUE(faltando.Gerador.ArquivoFormatoXML.empty());
  std::filesystem::remove_all(pasta);
}

TEST(ProcMDFe, ProtocoloDosCamposEscapaOsValoresESoTemInfFiscoComMensagem) {
  TProcMDFe p;
  p.Versao = "3.00";
  p.chMDFe = "35261211222333000181580010000001231204816320";
  p.nProt = "1";
  p.xMotivo = "A & B";
  EXPECT_EQ(p.ProtocoloDosCampos().find("infFisco"), std::string::npos);
  EXPECT_NE(p.ProtocoloDosCampos().find("<xMotivo>A &amp; B</xMotivo>"), std::string::npos);
  p.cMsg = 3;
  // Once cMsg is set the group is written even with an empty xMsg.
  EXPECT_NE(p.ProtocoloDosCampos().find("<infFisco><cMsg>3</cMsg><xMsg></xMsg></infFisco>"),
            std::string::npos);
}

}  // namespace
}  // namespace fiscal::mdfe
