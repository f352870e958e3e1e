// The note list: loading answers, searches and saving.
#include <gtest/gtest.h>

#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/MunicipioTeste.h"

namespace nfse {
namespace {

// A component prepared on the folder of its own installation. inst is declared before c, so it is
// destroyed after it and outlives the component that uses it.
struct Lista {
  nfse_teste::Instalacao inst;
  TRUDaNFSeX c;
  Lista() {
    nfse_teste::Preparar(c, inst.dir.path());
    c.Configuracoes().Geral().setCodigoMunicipio(1505304);
  }
  // Adds a note to the list and returns it by reference, so a test can go on changing it. Without
  // nfse the note has an RPS number but no note number.
  TNotaFiscal& Nota(const std::string& rps, const std::string& nfse = "") {
    auto& n = c.NotasFiscais().New();
    nfse_teste::PreencherRps(n.NFSe, rps);
    n.NFSe.Numero = nfse;
    return n;
  }
};

// No municipality is set here, so the note has no provider: writing and reading XML both throw,
// while XmlNfse of an untouched note still gives the bare declaration.
TEST(NotasFiscais, SemProviderRecusa) {
  fiscal_teste::Instalacao inst;
  TRUDaNFSeX c;
  auto& n = c.NotasFiscais().New();
  EXPECT_THROW(n.GerarXML(), ERUDaNFSeException);
  EXPECT_THROW(n.LerXML("<a/>"), ERUDaNFSeException);
  EXPECT_EQ(n.XmlNfse(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

// A search sorts the list by the number it looks for, so positions change after each call. The
// order is numeric: RPS 3, 15, 20, where text order would put "15" first.
TEST(NotasFiscais, BuscasOrdenamALista) {
  Lista l;
  l.Nota("20", "7");
  l.Nota("15", "9");
  l.Nota("3", "8");
  auto* n = l.c.NotasFiscais().FindByRps("15");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(n->NFSe.IdentificacaoRps.Numero, "15");
  EXPECT_EQ(l.c.NotasFiscais().Items(0).NFSe.IdentificacaoRps.Numero, "3");
  EXPECT_EQ(l.c.NotasFiscais().Items(2).NFSe.IdentificacaoRps.Numero, "20");
  // 16 falls between two numbers present, so the nearest note must not be returned for it.
  EXPECT_EQ(l.c.NotasFiscais().FindByRps("16"), nullptr);
  auto* porNota = l.c.NotasFiscais().FindByNFSe("9");
  ASSERT_NE(porNota, nullptr);
  EXPECT_EQ(porNota->NFSe.IdentificacaoRps.Numero, "15");
  // The list is now ordered by note number (7, 8, 9), so the first note is RPS 20.
  EXPECT_EQ(l.c.NotasFiscais().Items(0).NFSe.Numero, "7");
  l.Nota("abc");
  EXPECT_NE(l.c.NotasFiscais().FindByRps("xyz"), nullptr);  // both read as 0
  auto* chave = l.c.NotasFiscais().FindByCnpjCpfSerieRps(nfse_teste::Certs().cnpj, "A1", "20");
  ASSERT_NE(chave, nullptr);
  EXPECT_EQ(chave->NFSe.IdentificacaoRps.Numero, "20");
}

// Several notes saved under one name each keep a file of their own.
TEST(NotasFiscais, GravarVariasNotasUmArquivoCada) {
  Lista l;
  // a is still read after b is added, so a growing list must leave its earlier notes where they
  // are.
  auto& a = l.Nota("1", "101");
  auto& b = l.Nota("2", "102");
  const auto pasta = l.inst.dir.path() / "saida";
  std::filesystem::create_directories(pasta);
  // The first note takes the given name; the second gets one built from its own number, 102, with
  // or without the series.
  ASSERT_TRUE(l.c.NotasFiscais().GravarXML((pasta / "nota.xml").string()));
  EXPECT_TRUE(std::filesystem::exists(pasta / "nota.xml"));
  EXPECT_TRUE(std::filesystem::exists(pasta / "102A1-nfse.xml") || std::filesystem::exists(pasta / "102-nfse.xml"))
      << b.NomeArq;
  EXPECT_NE(a.NomeArq, b.NomeArq);
  // A number and series carrying a folder stay a plain name inside the folder.
  auto& c = l.Nota("../../x", "");
  c.NFSe.IdentificacaoRps.Serie = "/../y";
  const std::string nome = c.CalcularNomeArquivoCompleto("", pasta.string());
  EXPECT_EQ(std::filesystem::path(nome).parent_path(), pasta);
  // This looks at the whole path, so it also relies on the test folder's path having no ".." in
  // it.
  EXPECT_EQ(nome.find(".."), std::string::npos);
}

// Text before the first note is cut off, blanks between notes are dropped, text after
// the last one is left.
TEST(NotasFiscais, LoteDeNotasViraUmaNotaCada) {
  Lista l;
  nfse_teste::MunicipioV2 m;
  std::string rps = l.Nota("5").GerarXML();
  // The note served only to produce the RPS text; left in the list, it would add to the count
  // checked below.
  l.c.NotasFiscais().Clear();
  const auto a = rps.find("<InfDeclaracaoPrestacaoServico");
  const std::string dec = rps.substr(a, rps.rfind("</Rps>") - a);
  // substr(10) drops as many characters as "<CompNfse>" has, since the literal before it already
  // wrote that tag right after the junk text.
  const std::string texto = "lixo antes<CompNfse>" + m.CompNfse(dec).substr(10) + "\n  " + m.CompNfse(dec) +
                            m.CompNfse(dec) + "depois";
  ASSERT_TRUE(l.c.NotasFiscais().LoadFromLoteNfse(texto));
  ASSERT_EQ(l.c.NotasFiscais().Count(), 3u);
  EXPECT_EQ(l.c.NotasFiscais().Items(2).NFSe.IdentificacaoRps.Numero, "5");
  EXPECT_EQ(l.c.NotasFiscais().Items(0).NFSe.ValoresNfse.ValorLiquidoNfse, D("943.50"));
}

}  // namespace
}  // namespace nfse
