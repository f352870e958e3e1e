#include "fiscal/dfe/ProcDFe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fiscal {
namespace {

// A document family of its own names, so that each name is seen to come from them.
const NomesProc kNomes{"Xyz",  "xyzProc", "urn:teste:xyz", "protXyz", "chXyz", "XYZ", "ID/XYZ",
                       "Numero da chave do Xyz", "PROTOCOLO/Xyz", true};
const char* kDocumento = "<Xyz xmlns=\"urn:teste:xyz\"><infXyz Id=\"Xyz4321\"><a>1</a></infXyz></Xyz>";

class ProcDFe : public ::testing::Test {
 protected:
  // A folder of each test's own: the cases run side by side.
  std::filesystem::path pasta_ = std::filesystem::temp_directory_path() /
                                 ("proc_dfe_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  void SetUp() override { std::filesystem::create_directories(pasta_); }
  void TearDown() override { std::filesystem::remove_all(pasta_); }
  std::string grava(const char* nome, const std::string& texto) {
    const auto p = (pasta_ / nome).string();
    std::ofstream(p, std::ios::binary) << texto;
    return p;
  }
  // The fields of one run.
  std::string doc, recibo, situacao, versao = "1.00", chave, nProt, xmlDoc, xmlProt;
  bool gera(TGerador& g, std::vector<std::string>* situacoes = nullptr) {
    return GerarProc(
        g, kNomes, {doc, recibo, situacao, versao, chave, nProt, xmlDoc, xmlProt},
        [situacoes](const std::string& r) {
          if (situacoes) situacoes->push_back(r);
          return std::string("<protXyz>da situação</protXyz>");
        },
        [] { return std::string("<protXyz>dos campos</protXyz>"); });
  }
};

TEST_F(ProcDFe, EachSourceOfTheProtocolAndTheProcessedDocument) {
  doc = grava("d.xml", "\xEF\xBB\xBF" + std::string(kDocumento));
  const std::string envelope = "xyzProc versao=\"1.00\" xmlns=\"urn:teste:xyz\"";

  // No answer saved, the key known: the fields make the protocol.
  TGerador g;
  ASSERT_TRUE(gera(g));
  EXPECT_EQ(chave, "4321");
  EXPECT_EQ(xmlProt, "<protXyz>dos campos</protXyz>");
  EXPECT_NE(g.ArquivoFormatoXML.find(envelope), std::string::npos) << g.ArquivoFormatoXML;
  EXPECT_NE(g.ArquivoFormatoXML.find(std::string(kDocumento) + "<protXyz>dos campos</protXyz></xyzProc>"),
            std::string::npos)
      << g.ArquivoFormatoXML;

  // A situation answer: its text (without the byte-order mark) makes the protocol.
  xmlDoc.clear();
  xmlProt.clear();
  situacao = grava("s.xml", "\xEF\xBB\xBF<retConsSitXyz><cStat>100</cStat></retConsSitXyz>");
  std::vector<std::string> lidas;
  TGerador s;
  ASSERT_TRUE(gera(s, &lidas));
  ASSERT_EQ(lidas.size(), 1u);
  EXPECT_EQ(lidas[0], "<retConsSitXyz><cStat>100</cStat></retConsSitXyz>");
  EXPECT_EQ(xmlProt, "<protXyz>da situação</protXyz>");

  // Both texts given: joined as they are, no file read.
  situacao.clear();
  doc = (pasta_ / "nao-existe.xml").string();
  xmlDoc = kDocumento;
  xmlProt = "<protXyz>dado</protXyz>";
  TGerador d;
  ASSERT_TRUE(gera(d));
  EXPECT_NE(d.ArquivoFormatoXML.find(std::string(kDocumento) + "<protXyz>dado</protXyz>"), std::string::npos);
}

TEST_F(ProcDFe, TheReceiptGivesTheProtocolOfTheDocumentsKey) {
  doc = grava("d.xml", kDocumento);
  // A stale number from the caller is dropped: the group of another key is passed over.
  nProt = "999";
  recibo = grava("r.xml",
                 "<retConsReciXyz><protXyz><chXyz>1111</chXyz><nProt>1</nProt></protXyz>"
                 "<protXyz><chXyz>4321</chXyz><nProt>2</nProt></protXyz></retConsReciXyz>");
  TGerador g;
  ASSERT_TRUE(gera(g)) << (g.ListaDeAlertas.empty() ? "" : g.ListaDeAlertas[0]);
  EXPECT_EQ(nProt, "2");
  EXPECT_NE(xmlProt.find("<chXyz>4321</chXyz>"), std::string::npos) << xmlProt;

  // No group of the key: an alert per group, nothing written.
  xmlDoc.clear();
  xmlProt.clear();
  recibo = grava("r.xml", "<retConsReciXyz><protXyz><chXyz>1111</chXyz><nProt>1</nProt></protXyz></retConsReciXyz>");
  TGerador sem;
  EXPECT_FALSE(gera(sem));
  ASSERT_EQ(sem.ListaDeAlertas.size(), 1u);
  EXPECT_NE(sem.ListaDeAlertas[0].find("PROTOCOLO/Xyz"), std::string::npos) << sem.ListaDeAlertas[0];
  EXPECT_TRUE(sem.ArquivoFormatoXML.empty());
}

TEST_F(ProcDFe, MissingFilesAreAlertsInTheDocumentsNames) {
  doc = (pasta_ / "nao-existe.xml").string();
  TGerador g;
  EXPECT_FALSE(gera(g));
  // The document, its key, and no answer nor key to make a protocol from.
  ASSERT_EQ(g.ListaDeAlertas.size(), 3u);
  EXPECT_NE(g.ListaDeAlertas[0].find("XYZ"), std::string::npos) << g.ListaDeAlertas[0];
  EXPECT_NE(g.ListaDeAlertas[1].find("Numero da chave do Xyz"), std::string::npos) << g.ListaDeAlertas[1];
  EXPECT_NE(g.ListaDeAlertas[2].find("RECIBO/SITUAÇÃO"), std::string::npos) << g.ListaDeAlertas[2];
  EXPECT_TRUE(g.ArquivoFormatoXML.empty());
}

}  // namespace
}  // namespace fiscal
