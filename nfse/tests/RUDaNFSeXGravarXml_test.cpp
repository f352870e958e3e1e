// The writer and reader bases' shared rules.
#include "nfse/RUDaNFSeXGravarXml.h"

#include <gtest/gtest.h>

#include "nfse/RUDaNFSeX.h"
#include "nfse/tests/MunicipioTeste.h"

namespace nfse {
namespace {

TEST(GravarXml, FormasDoItemDaLista) {
  struct Caso {
    const char* item;
    TFormatoItemListaServico formato;
    const char* esperado;
  };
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

TEST(GravarXml, AliquotasEItensNaLeitura) {
  EXPECT_EQ(TNFSeWClass::NormatizarAliquota(D("0.05"), false), D("5"));
  EXPECT_EQ(TNFSeWClass::NormatizarAliquota(D("5"), false), D("5"));
  EXPECT_EQ(TNFSeWClass::NormatizarAliquota(D("5"), true), D("0.05"));
  EXPECT_EQ(TNFSeWClass::NormatizarAliquota(D("1"), false), D("1"));
  EXPECT_EQ(TNFSeWClass::NormatizarAliquota(D("0.999"), false), D("99.9"));
  const std::pair<const char*, const char*> itens[] = {
      {"14", "14.01"}, {"1401", "14.01"}, {"14.01", "14.01"}, {"7", "07.01"}, {"", "00.01"}, {"99", "99.01"}, {"100", "01.00"}};
  for (const auto& [item, esperado] : itens) EXPECT_EQ(TNFSeRClass::NormatizarItemListaServico(item), esperado) << item;
}

TEST(GravarXml, TipoDoTextoEEntidadesELink) {
  nfse_teste::Instalacao inst;
  TRUDaNFSeX c;
  c.Configuracoes().Geral().setCodigoMunicipio(1505304);
  ASSERT_NE(c.Provider(), nullptr);
  TNFSeRClass r(*c.Provider());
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
  const std::pair<const char*, int> inteiros[] = {{"n", 42}, {"s", -7}, {"p", 3}, {"x", 12},
                                                   {"v", 0},  {"g", 0},  {"m", 0}, {"ausente", 0}};
  for (const auto& [nome, valor] : inteiros) EXPECT_EQ(xml::Inteiro(doc.Raiz(), nome), valor) << nome;
  // Escaped markup becomes elements; a "<" of the text itself stays escaped, so the
  // result still parses and keeps the text.
  const struct {
    const char *entrada, *saida, *texto;
  } normatizados[] = {
      {"<a>&lt;b&gt;S&atilde;o &amp; Cia&lt;/b&gt;</a>", "<a><b>São &amp; Cia</b></a>", "São & Cia"},
      {"<a><b>Valor &lt; 10 &amp; mais</b></a>", "<a><b>Valor &lt; 10 &amp; mais</b></a>", "Valor < 10 & mais"},
      {"<a>&lt;b&gt;x &amp;lt; 5&lt;/b&gt;</a>", "<a><b>x &lt; 5</b></a>", "x < 5"},
      {"<a><b>1&lt;2</b></a>", "<a><b>1&lt;2</b></a>", "1<2"}};
  for (const auto& c : normatizados) {
    const std::string saida = r.NormatizarXml(c.entrada);
    EXPECT_EQ(saida, c.saida) << c.entrada;
    fiscal::TDocumentoXml lido(saida);
    EXPECT_EQ(xml::Texto(lido.Raiz(), "b"), c.texto) << c.entrada;
  }
  TNFSe n;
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
