/*
 * Exercises the text clean-ups applied to NFS-e XML, the composing of a note key and the lookup in
 * a service table file. The clean-ups work on strings and mostly run as input and expected output
 * pairs, including inputs that must come through unchanged. The table test writes its own file in
 * a temporary folder, because line endings and code page are part of what it checks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "nfse/legado/pnfsConversao.h"
#include "platform/testing/testing.h"

namespace nfse::legado {
namespace {

// Some steps hold whatever the provider, others depend on it. Known namespace prefixes leave tag
// names throughout, while ds: stays. Removing ts and tc is seen for proGoverna but not proSigCorp,
// dropping R$ and unwrapping CDATA do not happen for proGINFES, and the http// repair is tied to
// proEgoverneISS. Dropping R$ leaves the blank after it, so "R$ 10,00" becomes " 10,00".
TEST(LimpezasLegado, Prefixos) {
  struct Caso {
    const char* xml;
    TnfseProvedor p;
    const char* esperado;
  };
  const Caso casos[] = {
      {"<ns2:Nfse><ns2:Numero>7</ns2:Numero></ns2:Nfse>", proGINFES, "<Nfse><Numero>7</Numero></Nfse>"},
      {"<ns2:Nfse><ns2:Numero>7</ns2:Numero></ns2:Nfse>", proGoverna, "<Nfse><Numero>7</Numero></Nfse>"},
      {"<soap:Body><s:A>x</s:A><ds:Signature/></soap:Body>", proNenhum, "<Body><A>x</A><ds:Signature/></Body>"},
      {"<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"u\"><tipos:X/></SOAP-ENV:Envelope>", proNenhum,
       "<Envelope xmlns:SOAP-ENV=\"u\"><X/></Envelope>"},
      // The prefix text elsewhere stays: in text, in attribute values, in a declaration.
      {"<a xmlns:ns1=\"n\" v=\"ns1:x\">ns1:texto</a>", proNenhum, "<a xmlns:ns1=\"n\" v=\"ns1:x\">ns1:texto</a>"},
      {"<Ret><tsA>tc1</tsA><tcB/></Ret>", proGoverna, "<Ret><A>tc1</A><B/></Ret>"},
      {"<Ret><tsA>tc1</tsA></Ret>", proSigCorp, "<Ret><tsA>tc1</tsA></Ret>"},
      {"<Valor>R$ 10,00</Valor>", proSigCorp, "<Valor> 10,00</Valor>"},
      {"<X><![CDATA[<Valor>R$ 5</Valor>]]></X>", proNFSeBrasil, "<X><Valor> 5</Valor></X>"},
      {"<X><![CDATA[R$ 5]]></X>", proMegaSoft, "<X> 5</X>"},
      {"<Valor>R$ 10,00</Valor>", proGINFES, "<Valor>R$ 10,00</Valor>"},
      {"<X><![CDATA[a]]></X>", proGINFES, "<X><![CDATA[a]]></X>"},
      {"<Link>http//nota.gov/1</Link>", proEgoverneISS, "<Link>https://nota.gov/1</Link>"},
      {"<Link>http//nota.gov/1</Link>", proGINFES, "<Link>http//nota.gov/1</Link>"},
      {"", proSigCorp, ""},
  };
  for (const auto& c : casos) EXPECT_EQ(RetirarPrefixos(c.xml, c.p), c.esperado) << c.xml << ' ' << int(c.p);
  // The prefix is passed with its colon, and opening, closing and self-closing tags are all
  // handled.
  EXPECT_EQ(RetirarPrefixoTag("<x:A><x:B/></x:A>", "x:"), "<A><B/></A>");
}

TEST(LimpezasLegado, NamespacesEIdioma) {
  struct Caso {
    const char* xml;
    const char* esperado;
  };
  const Caso casos[] = {
      {"<A xmlns=\"\"/>", "<A/>"},
      {"<A xmlns=\"http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd\"/>", "<A/>"},
      {"<A xmlns=\"http://www.issnetonline.com.br/webserviceabrasf/vsd/servico_enviar_lote_rps_resposta.xsd\">"
       "<B xmlns=\"http://www.issnetonline.com.br/webserviceabrasf/vsd/tipos_complexos.xsd\"/></A>",
       "<A><B/></A>"},
      {"<A xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\"/>", "<A/>"},
      {"<A xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><B xmlns=\"http://www.abrasf.org.br/nfse.xsd\"/></A>", "<A><B/></A>"},
      {"<A xmlns=\"FISS-LEX\"/>", "<A/>"},
      // Other declarations stay, a prefixed one of the same namespace too.
      {"<A xmlns=\"http://outro\"/>", "<A xmlns=\"http://outro\"/>"},
      {"<A xmlns:n=\"http://www.abrasf.org.br/nfse.xsd\"/>", "<A xmlns:n=\"http://www.abrasf.org.br/nfse.xsd\"/>"},
  };
  // Each removed declaration takes its leading blank along, giving <A/> and not <A />.
  for (const auto& c : casos) EXPECT_EQ(RetirarNameSpace(c.xml), c.esperado) << c.xml;
  EXPECT_EQ(RetirarXmlLang("<A xml:lang=\"pt-BR\"><B xml:lang=\"pt-BR\"/></A>"), "<A><B/></A>");
  // Only the exact double-quoted pt-BR attribute goes; another language or single quotes leave the
  // text as it was.
  EXPECT_EQ(RetirarXmlLang("<A xml:lang=\"en\" xml:lang='pt-BR'/>"), "<A xml:lang=\"en\" xml:lang='pt-BR'/>");
}

// Blanks and carriage returns touching a tag go, but line feeds and tabs stay, so "\r\n" between
// tags shrinks to "\n". Blanks inside a text are kept: " um  texto " loses its ends and not its
// double blank.
TEST(LimpezasLegado, EspacosJuntoAosSinaisDeTag) {
  struct Caso {
    std::string xml, esperado;
  };
  const Caso casos[] = {
      {"<a>  \r <b/> </a>", "<a><b/></a>"},
      {"<a>\r\n<b/></a>", "<a>\n<b/></a>"},
      {"<a>\t<b/>   </a>", "<a>\t<b/></a>"},
      {"<a> um  texto </a>", "<a>um  texto</a>"},
      {"<a>\r\r\r</a>", "<a></a>"},
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(RetirarEspacosXml(c.xml), c.esperado) << c.xml;
}

// Answers "1" only when the literal tag <Cidade> occurs. A lower-case name, an attribute inside
// the tag or an empty document gives "2".
TEST(LimpezasLegado, TipoRetornoPorCidade) {
  EXPECT_EQ(TipoRetornoPorCidade("<Nfse><Cidade>1</Cidade></Nfse>"), "1");
  EXPECT_EQ(TipoRetornoPorCidade("<Nfse><cidade>1</cidade><Cidade x=\"1\"/></Nfse>"), "2");
  EXPECT_EQ(TipoRetornoPorCidade(""), "2");
}

TEST(LimpezasLegado, ChaveDaNota) {
  const rtl::DateTime emissao{{2023, 12, 14}, {10, 30, 0, 0}};
  EXPECT_EQ(GerarChaveNFSe(35, "12345678000195", 56, emissao, 123), "35" "2312" "12345678000195" "56" "000000000000123");
  // 2 for the state, 4 for year and month, 14 for the CNPJ, 2 for the next number and 15 for the
  // last make 37. The CNPJ is not padded, so a shorter one shortens the key.
  EXPECT_EQ(GerarChaveNFSe(35, "12345678000195", 56, emissao, 123).size(), 37u);
  // The CNPJ text as given; short numbers filled, long ones cut to their first digits.
  EXPECT_EQ(GerarChaveNFSe(5, "12.345", 7, rtl::DateTime{{2009, 1, 31}, {}}, 0), "050901" "12.345" "07" "000000000000000");
  // Overlong numbers lose their last digits: 123 becomes 12, 567 becomes 56, and the 19-digit
  // number keeps its first 15.
  EXPECT_EQ(GerarChaveNFSe(123, "", 567, emissao, 1234567890123456789LL), "122312" "56" "123456789012345");
}

TEST(LimpezasLegado, TabelaDeServicosLidaUmaVez) {
  testing_support::TempDir dir;
  const auto arq = dir.path() / "TabServicos.txt";
  {
    // Binary mode keeps the mixed line endings and the raw bytes 0xE7 and 0xE3 as written. The
    // enclosing block closes the file before the table reads it.
    std::ofstream f(arq, std::ios::binary);
    f << "0101\r\n0101 Analise de sistemas\r\n11.01 Guarda de veiculos\n1.01 Programa\xE7\xE3o\n";
  }
  const TTabServicos tabela(arq);
  std::filesystem::remove(arq);  // read once: the table keeps what it read
  struct Caso {
    const char* codigo;
    const char* descricao;
  };
  // The answer is the line with the code taken out and the outer blanks trimmed, not the text
  // after the code. Searching 1.01 hits "11.01 Guarda de veiculos" first, and removing it leaves
  // the leading 1.
  const Caso casos[] = {
      {"0101", "Analise de sistemas"},     // the first line holds the code and nothing else
      {"1.01", "1 Guarda de veiculos"},    // a code inside a longer one matches, in file order
      {"Programa", "1.01 ção"},            // Windows code page read as such
      {"9999", ""},
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(tabela.Descricao(c.codigo), c.descricao) << c.codigo;

  // A file that does not exist gives an empty table and no error, unlike the folder below.
  EXPECT_EQ(TTabServicos(dir.path() / "nenhum.txt").Descricao("0101"), "");
  try {
    // A path that exists but cannot be read as a file must raise, and the message has to contain
    // that path.
    TTabServicos ilegivel(dir.path());
    ADD_FAILURE() << "uma pasta lida como tabela";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(dir.path().string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace nfse::legado
