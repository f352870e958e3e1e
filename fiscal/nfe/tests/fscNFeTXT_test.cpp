/*
 * Checks the pipe-separated TXT that the writer builds in the same run as the XML. Registros runs
 * the writer with the TXT option on and cuts its output into records, and Nomes reduces those to
 * record names so that order and presence can be compared without the values. The first test reads
 * the layout tables directly; the others start from a base note, change its version, model or
 * buyer, and look at the records that come out.
 */
#include "fiscal/nfe/fscNFeTXT.h"

#include <gtest/gtest.h>

#include "fiscal/nfe/tests/NotaTeste.h"

namespace fiscal {
namespace {

using namespace teste;

std::vector<std::string> Registros(TNFe& n, std::string* xml = nullptr) {
  TNFeW w(n);
  w.Opcoes.GerarTXTSimultaneamente = true;
  w.GerarXml();
  if (xml) *xml = w.Gerador.ArquivoFormatoXML;
  std::vector<std::string> r;
  const std::string& t = w.Gerador.ArquivoFormatoTXT;
  // A last record without CRLF sets i past the end and stops the loop. A final CRLF adds no empty
  // record, and an empty text gives an empty list.
  for (std::size_t i = 0; i < t.size();) {
    std::size_t f = t.find("\r\n", i);
    if (f == std::string::npos) f = t.size();
    r.push_back(t.substr(i, f - i));
    i = f + 2;
  }
  return r;
}

std::vector<std::string> Nomes(const std::vector<std::string>& registros) {
  std::vector<std::string> r;
  // A record without a pipe is kept whole, since substr then gets npos as its length.
  for (const auto& l : registros) r.push_back(l.substr(0, l.find('|')));
  return r;
}

TEST(NFeTXT, LeiautesDasQuatroVersoes) {
  EXPECT_EQ(ObterLayoutTXT("4.00").size(), 130u);
  EXPECT_EQ(ObterLayoutTXT("3.10").size(), 118u);
  EXPECT_EQ(ObterLayoutTXT("2.00").size(), 105u);
  EXPECT_EQ(ObterLayoutTXT("1.10").size(), 87u);
  // The version must match as text: "4.0" finds nothing although "4.00" does, and an unknown
  // version gives an empty list.
  EXPECT_TRUE(ObterLayoutTXT("3.00").empty());
  EXPECT_TRUE(ObterLayoutTXT("4.0").empty());
  const auto l200 = ObterLayoutTXT("2.00");
  EXPECT_EQ(l200[0], "<B01>       NOTA FISCAL|1");
  EXPECT_EQ(l200[1], "<B01>     A|2.00|^ID^");
  EXPECT_EQ(ObterLayoutTXT("1.10")[1], "<B01>     A|1.10|^ID^");
  const auto l310 = ObterLayoutTXT("3.10");
  // Added right after the ISSQN record of 3.10.
  const auto u = std::find(l310.begin(), l310.end(),
                           "<U01>     U|VBC\xC2\xA8|VALIQ\xC2\xA8|VISSQN\xC2\xA8|CMUNFG\xC2\xA8|CLISTSERV\xC2\xA8|VDEDUCAO\xC2\xA8|VOUTRO\xC2\xA8|VDESCINCOND\xC2\xA8|VDESCCOND\xC2\xA8|VISSRET\xC2\xA8|INDISS\xC2\xA8|CSERVICO\xC2\xA8|CMUN\xC2\xA8|CPAIS\xC2\xA8|NPROCESSO\xC2\xA8|INDINCENTIVO\xC2\xA8");
  // Must stop the test here, because the next line reads the element after u.
  ASSERT_NE(u, l310.end());
  EXPECT_EQ(*(u + 1), "<UA>     UA|IMPOSTODEVOL\xC2\xA8|PDEVOL\xC2\xA8|IPI\xC2\xA8|VIPIDEVOL\xC2\xA8");
}

TEST(NFeTXT, RegistrosDaNotaSaemNaOrdemDoDocumento) {
  TNFe n = NotaBase();
  ItemSimples(n, 2);
  std::string xml;
  const auto r = Registros(n, &xml);
  ASSERT_GE(r.size(), 3u);
  EXPECT_EQ(r[0], "A|4.00|" + n.infNFe.ID);
  EXPECT_EQ(r[1], "B|35|12345678|VENDA DE MERCADORIA|55|1|1001|2025-03-10T10:20:30-03:00||1|1|3550308|1|1|1|1|1|1|1|0|Vorlen 1.0||");
  const std::vector<std::string> esperados = {
      "A", "B", "C", "C02", "C05", "E", "E03", "E05",
      "H", "I", "M", "N", "N02", "Q", "Q02", "S", "S02",
      "H", "I", "M", "N", "N02", "Q", "Q02", "S", "S02",
      "W", "W02", "X", "YA", "YA01"};
  EXPECT_EQ(Nomes(r), esperados);
  EXPECT_EQ(r[8], "H|1|");
  EXPECT_EQ(r[17], "H|2|");
  // 18% of 21.00 is 3.78.
  EXPECT_EQ(r[12], "N02|0|00|3|21.00|18.0000|3.78||");
  // The XML is the same with or without the TXT.
  EXPECT_EQ(xml, Escrever(n));
}

TEST(NFeTXT, VersoesAntigasTemSeusCampos) {
  TNFe n = NotaBase();
  n.infNFe.setVersao(3.10);
  auto r = Registros(n);
  EXPECT_EQ(r[0], "A|3.10|" + n.infNFe.ID);
  // 3.10 has one more field than 4.00 before the model: the 0 ahead of 55.
  EXPECT_EQ(r[1].rfind("B|35|12345678|VENDA DE MERCADORIA|0|55|1|1001|2025", 0), 0u) << r[1];

  n.infNFe.setVersao(2.00);
  r = Registros(n);
  ASSERT_GE(r.size(), 3u);
  // In 2.00 a count line comes first, which moves A to index 1.
  EXPECT_EQ(r[0], "NOTA FISCAL|1");
  EXPECT_EQ(r[1], "A|2.00|" + n.infNFe.ID);
  EXPECT_EQ(r[2].substr(0, 2), "B|");

  // 3.00 has no TXT layout, so no records come out, yet the XML is still written.
  n.infNFe.setVersao(3.00);
  std::string xml;
  EXPECT_TRUE(Registros(n, &xml).empty());
  EXPECT_EQ(xml.find("<NFe xmlns="), 0u);
}

TEST(NFeTXT, NFCeComCompradorPorCPF) {
  TNFe n = NotaBase(65);
  n.Dest.CNPJCPF = "11144477735";
  n.Dest.indIEDest = inNaoContribuinte;
  auto nomes = Nomes(Registros(n));
  // Captures nomes by reference, so the check after the reassignment below sees the new list.
  auto tem = [&](const char* r) { return std::find(nomes.begin(), nomes.end(), r) != nomes.end(); };
  EXPECT_TRUE(tem("E"));
  EXPECT_TRUE(tem("E03"));
  EXPECT_FALSE(tem("E02"));
  EXPECT_FALSE(tem("E03a"));
  EXPECT_FALSE(tem("E05"));
  EnderecoSP(n.Dest.EnderDest);
  nomes = Nomes(Registros(n));
  EXPECT_TRUE(tem("E05"));
}

}  // namespace
}  // namespace fiscal
