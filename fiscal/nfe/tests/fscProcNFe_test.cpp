/*
 * Checks how TProcNFe joins an invoice and its authorization protocol into one nfeProc document.
 * The invoice comes in as text in XML_NFe or as a file named by PathNFe; the protocol comes as
 * ready XML, as separate fields, or from the reply file of a receipt or status query. Each test
 * fills in one such mix, calls GerarXML and then reads the result from Gerador.ArquivoFormatoXML,
 * XML_prot or the alert list. The fixture gives each test a temporary folder for its input files.
 */
#include "fiscal/nfe/fscProcNFe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fiscal/nfe/tests/NotaTeste.h"

namespace fiscal {
namespace {

using namespace teste;

class ProcNFe : public ::testing::Test {
 protected:
  void SetUp() override {
    FusoFixo();
    // The test's name is part of the folder name, so the nota.xml of one test cannot be picked up
    // by another.
    pasta_ = std::filesystem::temp_directory_path() /
             ("procnfe-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(pasta_);
  }
  void TearDown() override { std::filesystem::remove_all(pasta_); }
  // Binary mode keeps the bytes exactly as given. The stream is a temporary that closes at the end
  // of its statement, so the file is complete before its path is returned; writing the same name
  // again replaces the content.
  std::string Gravar(const std::string& nome, const std::string& texto) {
    const auto caminho = pasta_ / nome;
    std::ofstream(caminho, std::ios::binary) << texto;
    return caminho.string();
  }
  std::filesystem::path pasta_;
};

// The key that GerarXML is expected to find in the NotaBase invoice: the field tests compare chNFe
// with it without ever setting that field.
const char* const kChave = "35250311222333000181550010000010011123456781";

// The XML declaration is put in front so that the join has one to drop; a second declaration
// inside nfeProc would make the document malformed.
std::string NotaAssinada() {
  TNFe n = NotaBase();
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Escrever(n);
}

TEST_F(ProcNFe, JuntaNotaEProtocoloEmNfeProcValido) {
  TProcNFe p;
  p.Versao = "4.00";
  p.XML_NFe = NotaAssinada();
  p.XML_prot = std::string("<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP</verAplic><chNFe>") +
               kChave + "</chNFe><dhRecbto>2025-03-10T10:21:00-03:00</dhRecbto><nProt>135250000000001</nProt>"
               "<digVal>oAXHsyAWA4fmg2eGq8wBq7SPAgA=</digVal><cStat>100</cStat><xMotivo>Autorizado</xMotivo>"
               "</infProt></protNFe>";
  ASSERT_TRUE(p.GerarXML());
  const std::string& xml = p.Gerador.ArquivoFormatoXML;
  // rfind with position 0 can match only at the very start, so this is a "starts with" check.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><NFe xmlns=", 0), 0u);
  // The search starts at 1 to skip the document's own declaration; a hit would be the one that
  // came with the invoice.
  EXPECT_EQ(xml.find("<?xml", 1), std::string::npos);
  EXPECT_NE(xml.find("</NFe>" + p.XML_prot + "</nfeProc>"), std::string::npos);
  std::string erros;
  EXPECT_TRUE(ValidarXMLComSchema(xml, kSchemaProc, erros)) << erros << "\n" << xml;

  // With an invoice but no protocol the expected result is true with empty output, so a caller
  // must look at ArquivoFormatoXML and not just at the return value.
  TProcNFe soUm;
  soUm.XML_NFe = "x";
  EXPECT_TRUE(soUm.GerarXML());
  EXPECT_TRUE(soUm.Gerador.ArquivoFormatoXML.empty());
}

TEST_F(ProcNFe, ProtocoloDosCamposTemIdEFusoPelaVersao) {
  struct Caso {
    const char* versao;
    const char* nProt;
    const char* verAplic;
    const char* id;
    const char* dh;
  };
  // The first two rows show that nProt gives the same Id with or without its "ID" prefix. In the
  // 2.00 row the "<" right after the seconds proves that no time-zone offset follows.
  const Caso casos[] = {
      {"4.00", "135250000000001", "SP_NFE", "ID135250000000001", "2025-03-10T10:21:00-03:00"},
      {"4.00", "ID135250000000001", "SVRS2025", "ID135250000000001", "2025-03-10T10:21:00-03:00"},
      {"2.00", "135250000000001", "SP_NFE", "ID135250000000001", "2025-03-10T10:21:00<"},
  };
  for (const auto& c : casos) {
    TProcNFe p;
    p.PathNFe = Gravar("nota.xml", NotaAssinada());
    p.Versao = c.versao;
    p.nProt = c.nProt;
    p.verAplic = c.verAplic;
    p.dhRecbto = Momento(2025, 3, 10, 10, 21, 0);
    p.cStat = 100;
    p.xMotivo = "Autorizado <ok> & certo";
    ASSERT_TRUE(p.GerarXML()) << Juntar(p.Gerador.ListaDeAlertas);
    EXPECT_EQ(p.chNFe, kChave);
    EXPECT_NE(p.XML_prot.find(std::string("<infProt Id=\"") + c.id + "\">"), std::string::npos) << p.XML_prot;
    EXPECT_NE(p.XML_prot.find(std::string("<dhRecbto>") + c.dh), std::string::npos) << p.XML_prot;
    EXPECT_NE(p.XML_prot.find("<xMotivo>Autorizado &lt;ok&gt; &amp; certo</xMotivo>"), std::string::npos);
  }
}

// The receipt reply holds two protocols and the one with the invoice's key must be chosen. The
// other comes first and has an empty nProt, so simply taking the first would fail.
TEST_F(ProcNFe, ProtocoloDaRespostaDoReciboOuDaSituacao) {
  const std::string outra = "<protNFe versao=\"4.00\"><infProt><chNFe>35250311222333000181550010000010021123456788</chNFe><nProt></nProt></infProt></protNFe>";
  const std::string certa = std::string("<protNFe versao=\"4.00\"><infProt><chNFe>") + kChave +
                            "</chNFe><nProt>135250000000009</nProt></infProt></protNFe>";
  TProcNFe r;
  r.Versao = "4.00";
  r.PathNFe = Gravar("nota.xml", NotaAssinada());
  r.PathRetConsReciNFe = Gravar("recibo.xml", "<retConsReciNFe>" + outra + certa + "</retConsReciNFe>");
  EXPECT_TRUE(r.GerarXML()) << Juntar(r.Gerador.ListaDeAlertas);
  EXPECT_EQ(r.nProt, "135250000000009");
  EXPECT_EQ(r.XML_prot, certa);

  // The status reply of a cancelled invoice has two pairs of dhRecbto and nProt. The protocol must
  // be built from the pair in retCancNFe (nProt 2, hence Id "ID2"), not from the authorization's
  // nProt 1.
  TProcNFe s;
  s.Versao = "4.00";
  s.PathNFe = r.PathNFe;
  s.PathRetConsSitNFe = Gravar(
      "sit.xml",
      "<retConsSitNFe><tpAmb>1</tpAmb><verAplic>SP</verAplic><cStat>101</cStat><xMotivo>Cancelada</xMotivo>"
      "<chNFe>" + std::string(kChave) +
          "</chNFe><protNFe><infProt><dhRecbto>2025-03-10T10:00:00-03:00</dhRecbto><nProt>1</nProt></infProt></protNFe>"
          "<retCancNFe><infCanc><dhRecbto>2025-03-11T09:00:00-03:00</dhRecbto><nProt>2</nProt></infCanc></retCancNFe>"
          "</retConsSitNFe>");
  EXPECT_TRUE(s.GerarXML());
  EXPECT_NE(s.XML_prot.find("<infProt Id=\"ID2\"><tpAmb>1</tpAmb>"), std::string::npos) << s.XML_prot;
  EXPECT_NE(s.XML_prot.find("<dhRecbto>2025-03-11T09:00:00-03:00</dhRecbto><nProt>2</nProt>"), std::string::npos);
}

// With no invoice file to read, the key is missing as well, so one call must report the file, the
// key and the absent reply together.
TEST_F(ProcNFe, ArquivosQueFaltamDaoAlertas) {
  TProcNFe p;
  p.PathNFe = (pasta_ / "nao-existe.xml").string();
  EXPECT_FALSE(p.GerarXML());
  const std::string alertas = Juntar(p.Gerador.ListaDeAlertas);
  EXPECT_NE(alertas.find("ID:XR04/NFE(NFE) - Arquivo não encontrado."), std::string::npos);
  EXPECT_NE(alertas.find("ID:XR01/ID/NFE(Numero da chave da NFe) - Nenhum valor informado."), std::string::npos);
  EXPECT_NE(alertas.find("ID:XR06/RECIBO/SITUAÇÃO(RECIBO/SITUAÇÃO) - Arquivo não encontrado."), std::string::npos);
  EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.empty());

  // Here the invoice exists and a receipt path is given, so the XR06 alert names the protocol
  // instead of the receipt or status reply.
  TProcNFe r;
  r.PathNFe = Gravar("nota.xml", NotaAssinada());
  r.PathRetConsReciNFe = (pasta_ / "sem-recibo.xml").string();
  EXPECT_FALSE(r.GerarXML());
  EXPECT_NE(Juntar(r.Gerador.ListaDeAlertas).find("ID:XR06/PROTOCOLO(PROTOCOLO) - Arquivo não encontrado."), std::string::npos);
}

}  // namespace
}  // namespace fiscal
