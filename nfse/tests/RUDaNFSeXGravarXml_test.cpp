// The writer and reader bases' shared rules.
#include "nfse/RUDaNFSeXGravarXml.h"

#include <gtest/gtest.h>

#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/MunicipioTeste.h"

namespace nfse {
namespace {

// Covers the written forms of a service list item, with and without the dot and with and without
// the leading zero.
TEST(GravarXml, FormasDoItemDaLista) {
  struct Caso {
    const char* item;
    TFormatoItemListaServico formato;
    const char* esperado;
  };
  // Short codes are first filled with zeros on the left to four digits: "101" becomes 0101 and
  // then "01.01", and an empty code becomes "00.00". A six-digit code gets no dot, and without its
  // leading zero "010101" comes out as the four digits "1010". filsNaoSeAplica returns the text
  // untouched.
  const Caso casos[] = {
      {"14.01", filsComFormatacao, "14.01"},
      {"14.01", filsSemFormatacao, "1401"},
      {"14.01", filsComFormatacaoSemZeroEsquerda, "14.01"},
      {"14.01", filsSemFormatacaoSemZeroEsquerda, "1401"},
      {"01.07", filsComFormatacao, "01.07"},
      {"01.07", filsSemFormatacao, "0107"},
      {"01.07", filsComFormatacaoSemZeroEsquerda, "1.07"},
      {"01.07", filsSemFormatacaoSemZeroEsquerda, "107"},
      {"101", filsComFormatacao, "01.01"},
      {"14", filsComFormatacao, "00.14"},
      {"", filsComFormatacao, "00.00"},
      {"010101", filsComFormatacao, "010101"},
      {"010101", filsSemFormatacaoSemZeroEsquerda, "1010"},
      {"7 x", filsNaoSeAplica, "7 x"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(TNFSeWClass::FormatarItemServico(c.item, c.formato), c.esperado) << c.item << " " << int(c.formato);
}

// With false the result is a percentage: a value below 1 is taken as a fraction and multiplied by
// 100, so 0.999 becomes 99.9, while exactly 1 already counts as one percent. With true the result
// is a fraction, so 5 becomes 0.05.
TEST(GravarXml, AliquotasEItensNaLeitura) {
  EXPECT_EQ(TNFSeWClass::NormatizarAliquota(D("0.05"), false), D("5"));
  EXPECT_EQ(TNFSeWClass::NormatizarAliquota(D("5"), false), D("5"));
  EXPECT_EQ(TNFSeWClass::NormatizarAliquota(D("5"), true), D("0.05"));
  EXPECT_EQ(TNFSeWClass::NormatizarAliquota(D("1"), false), D("1"));
  EXPECT_EQ(TNFSeWClass::NormatizarAliquota(D("0.999"), false), D("99.9"));
  // On reading, one or two digits are a group and get ".01", so "7" becomes "07.01"; three digits
  // are padded to four, so "100" becomes "01.00". The writer treats "14" differently and gives
  // "00.14".
  const std::pair<const char*, const char*> itens[] = {
      {"14", "14.01"}, {"1401", "14.01"}, {"14.01", "14.01"}, {"7", "07.01"}, {"", "00.01"}, {"99", "99.01"}, {"100", "01.00"}};
  for (const auto& [item, esperado] : itens) EXPECT_EQ(TNFSeRClass::NormatizarItemListaServico(item), esperado) << item;
}

TEST(GravarXml, TipoDoTextoEEntidadesELink) {
  nfse_teste::Instalacao inst;
  TRUDaNFSeX c;
  c.Configuracoes().Geral().setCodigoMunicipio(1505304);
  // The reader is built from the provider by reference, so the test must stop here if the
  // municipality gave none.
  ASSERT_NE(c.Provider(), nullptr);
  TNFSeRClass r(*c.Provider());
  // txmlRPS is the answer whenever no InfNfse element is recognised, the empty text included. The
  // bare word without its opening bracket does not count.
  const std::pair<const char*, TtpXML> tipos[] = {
      {"<a><nfse:InfNfse>1</nfse:InfNfse></a>", txmlNFSe},
      {"<a><InfNfse>1</InfNfse></a>", txmlNFSe},
      {"<a><ns3:INFNFSE>1</ns3:INFNFSE></a>", txmlNFSe},     // letter case of the element ignored
      {"<a><xx:InfNfse>1</xx:InfNfse></a>", txmlRPS},        // an unknown prefix is not stripped
      {"<a><NS3:InfNfse>1</NS3:InfNfse></a>", txmlRPS},      // nor one in capitals
      {"<Rps><InfRps/></Rps>", txmlRPS},
      {"<a>infnfse></a>", txmlRPS},
      {"", txmlRPS}};
  for (const auto& [texto, tipo] : tipos) EXPECT_EQ(r.IdentificarTipoXml(texto), tipo) << texto;
  fiscal::TDocumentoXml doc("<a><n>42</n><s>-7</s><p>+3</p><x>12abc</x><v></v><g>99999999999</g><m>+-1</m></a>");
  // Reading takes an optional sign and the leading digits, so "12abc" gives 12. A number too large
  // for int, a double sign, an empty element and an absent one all give 0, so the caller cannot
  // tell them from a real zero.
  const std::pair<const char*, int> inteiros[] = {{"n", 42}, {"s", -7}, {"p", 3}, {"x", 12},
                                                   {"v", 0},  {"g", 0},  {"m", 0}, {"ausente", 0}};
  for (const auto& [nome, valor] : inteiros) EXPECT_EQ(xml::Inteiro(doc.Raiz(), nome), valor) << nome;
  // A payload that is an escaped document becomes elements in its place; a text value,
  // whatever characters it escapes, stays the same text.
  const struct {
    // Each case gives the input, the exact text expected back, the path below the root and the
    // text a parser must find there.
    const char *entrada, *saida, *caminho, *texto;
  } normatizados[] = {
      {"<a>&lt;b&gt;&lt;c&gt;S&atilde;o &amp; Cia&lt;/c&gt;&lt;/b&gt;</a>", "<a><b><c>São &amp; Cia</c></b></a>", "b/c",
       "São & Cia"},
      {"<a><b>Valor &lt; 10 &amp; mais</b></a>", "<a><b>Valor &lt; 10 &amp; mais</b></a>", "b", "Valor < 10 & mais"},
      {"<a>&lt;b&gt;&lt;c&gt;x &amp;lt; 5&lt;/c&gt;&lt;/b&gt;</a>", "<a><b><c>x &lt; 5</c></b></a>", "b/c", "x < 5"},
      {"<a><b>1&lt;2</b></a>", "<a><b>1&lt;2</b></a>", "b", "1<2"},
      // escaped once by the municipality, correctly: never turned into markup
      {"<a><b>Kit &lt;Filtro&gt; &amp; óleo</b></a>", "<a><b>Kit &lt;Filtro&gt; &amp; óleo</b></a>", "b",
       "Kit <Filtro> & óleo"},
      {"<a><b>&lt;Filtro&gt;</b></a>", "<a><b>&lt;Filtro&gt;</b></a>", "b", "<Filtro>"},
      {"<a><b>&lt;i&gt;negrito&lt;/i&gt;</b></a>", "<a><b>&lt;i&gt;negrito&lt;/i&gt;</b></a>", "b", "<i>negrito</i>"},
      // a payload with its declaration, and the answer inside it keeping its own escapes
      {"<r><outputXML>&lt;?xml version=\"1.0\"?&gt;&lt;Resp&gt;&lt;d&gt;A &amp;amp; B &amp;lt;1&amp;gt;&lt;/d&gt;&lt;/Resp&gt;"
       "</outputXML></r>",
       "<r><outputXML><Resp><d>A &amp; B &lt;1&gt;</d></Resp></outputXML></r>", "outputXML/Resp/d", "A & B <1>"},
      // a whole answer sent escaped, and bare ampersands and HTML letters of a sloppy one
      {"&lt;a&gt;&lt;b&gt;Jo&amp;atilde;o &amp;amp; Filho&lt;/b&gt;&lt;/a&gt;", "<a><b>João &amp; Filho</b></a>", "b",
       "João & Filho"},
      {"<a><b>Pe&ccedil;as & Cia</b></a>", "<a><b>Peças &amp; Cia</b></a>", "b", "Peças & Cia"}};
  for (const auto& c : normatizados) {
    // Opening a payload removes one level of escaping only: a less-than sign escaped twice is
    // still escaped once in the output, and reads as the plain character after parsing.
    const std::string saida = r.NormatizarXml(c.entrada);
    EXPECT_EQ(saida, c.saida) << c.entrada;
    // Parsing the result again shows that it is well-formed. The node pointer below belongs to
    // this document, which must stay alive while it is used.
    fiscal::TDocumentoXml lido(saida);
    const _xmlNode* no = lido.Raiz();
    std::string caminho = c.caminho;
    // Walks the path one name at a time. The last name has no slash after it, so q is limited to
    // the length and p then goes one past it, ending the loop. For "outputXML/Resp/d", of length
    // 16, p takes 0, 10 and 15, then 17. A name not found also ends it.
    for (std::size_t p = 0; no && p <= caminho.size();) {
      const auto q = std::min(caminho.find('/', p), caminho.size());
      no = xml::Filho(no, caminho.substr(p, q - p));
      p = q + 1;
    }
    ASSERT_NE(no, nullptr) << c.entrada;
    EXPECT_EQ(fiscal::TextoDe(no), c.texto) << c.entrada;
  }
  TNFSe n;
  // The reader fills the note through this pointer and does not work on a copy, so the note has to
  // outlive the calls.
  r.NFSe = &n;
  n.OutrasInformacoes = "Veja https://nfse.gov/x?c=1";
  r.LerCampoLink();
  EXPECT_EQ(n.Link, "https://nfse.gov/x?c=1");  // the link at the very end, last character included
  n.OutrasInformacoes = "Outro http://a.b/c";
  r.LerCampoLink();
  EXPECT_EQ(n.Link, "https://nfse.gov/x?c=1");  // a link already set stays
}

}  // namespace
}  // namespace nfse
