// The text steps of messages and replies, each on a table of cases.
#include <gtest/gtest.h>

#include <string>

#include "fiscal/xml/DocumentoXml.h"
#include "nfse/RUDaNFSeXTexto.h"

namespace nfse {
namespace {

// An input and the text expected from it.
struct Caso {
  std::string entrada, saida;
};

TEST(Texto, EscaparTagsEDecodificarEntidades) {
  // Escaped once, then decoded once, every text comes back as it was; "&" is escaped too.
  const Caso escapados[] = {{"<a>1 & 2</a>", "&lt;a&gt;1 &amp; 2&lt;/a&gt;"},
                            {"x &lt; 5", "x &amp;lt; 5"},
                            {"sem marcas: João", "sem marcas: João"},
                            {"", ""}};
  // Three checks per row: the escaped text, the way back through the decoder, and the way back
  // through the XML parser. A round trip alone would not show an escape that was left out on both
  // sides.
  for (const auto& c : escapados) {
    EXPECT_EQ(EscaparTags(c.entrada), c.saida) << c.entrada;
    EXPECT_EQ(DecodificarEntidades(EscaparTags(c.entrada)), c.entrada) << c.entrada;
    // Put inside an element, the parser reads the original text back.
    fiscal::TDocumentoXml doc("<p>" + EscaparTags(c.entrada) + "</p>");
    EXPECT_EQ(fiscal::TextoDe(doc.Raiz()), c.entrada) << c.entrada;
  }
  // Named, decimal and hexadecimal references all decode to UTF-8, as "&#231;" to "ç". A reference
  // that names no usable character, such as "&#0;" or one beyond the Unicode range, stays as typed
  // instead of being dropped, and so does a lone "&".
  const Caso decodificados[] = {
      {"&lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; &#39;e&#45;", "<b> & \"c\" 'd' 'e-"},
      {"S&atilde;o Jo&atilde;o, A&ccedil;&Uacute;CAR", "São João, AçÚCAR"},  // UTF-8, never a code page
      {"&amp;lt;", "&lt;"},                                                      // decoded once only
      {"&#x41;&#231;&#xE3;", "Açã"},
      {"&nbsp; &foo; & solto &#xFFFFFFFF; &#0;", "&nbsp; &foo; & solto &#xFFFFFFFF; &#0;"},  // unknown stays
      {"Kit <Filtro>", "Kit <Filtro>"}};
  for (const auto& c : decodificados) EXPECT_EQ(DecodificarEntidades(c.entrada), c.saida) << c.entrada;
}

// Makes text with HTML entities acceptable to an XML parser: names of accented letters become the
// letters, XML's own references stay, and any other "&" is escaped. In "a&&b;" neither "&" begins
// a known reference, so both become "&amp;".
TEST(Texto, RepararEntidades) {
  const Caso casos[] = {{"Pe&ccedil;as & Cia", "Peças &amp; Cia"},
                        {"&lt;a&gt; &amp; &#39; &quot;", "&lt;a&gt; &amp; &#39; &quot;"},  // XML's own stay
                        {"&nbsp;x", "&amp;nbsp;x"},
                        {"a&&b;", "a&amp;&amp;b;"}};
  for (const auto& c : casos) {
    EXPECT_EQ(RepararEntidades(c.entrada), c.saida) << c.entrada;
    // An undeclared entity or a bare "&" would make the parser throw, so parsing the repaired text
    // shows that none is left.
    EXPECT_NO_THROW(fiscal::TDocumentoXml("<p>" + RepararEntidades(c.entrada) + "</p>")) << c.entrada;
  }
}

TEST(Texto, CDATA) {
  const Caso casos[] = {{"<a>1</a>", "<![CDATA[<a>1</a>]]>"},
                        {"", "<![CDATA[]]>"},
                        // a "]]>" inside would end the section: it is split over two
                        {"x]]>y", "<![CDATA[x]]]]><![CDATA[>y]]>"}};
  // For "x]]>y" the first section holds "x]]" and the second ">y", so the closing mark never
  // appears whole inside either. The parser joins the two sections and gives the original text
  // back.
  for (const auto& c : casos) {
    EXPECT_EQ(EnvolverCDATA(c.entrada), c.saida) << c.entrada;
    fiscal::TDocumentoXml doc("<p>" + EnvolverCDATA(c.entrada) + "</p>");
    EXPECT_EQ(fiscal::TextoDe(doc.Raiz()), c.entrada) << c.entrada;
  }
  // Only the section marks go; the content is not escaped, so markup kept as text inside a section
  // becomes real elements of the result. Adjacent sections join with nothing between them.
  const Caso tirados[] = {{"<r><![CDATA[<a>1</a>]]></r>", "<r><a>1</a></r>"},
                          {"<![CDATA[a]]><![CDATA[b]]>", "ab"},
                          {"sem", "sem"}};
  for (const auto& c : tirados) EXPECT_EQ(TirarCDATA(c.entrada), c.saida) << c.entrada;
}

TEST(Texto, TrocarTodasSemCaixa) {
  // A layout's line-break text in any letter case becomes CR LF; the rest stays as it was.
  const Caso casos[] = {{"Oleo|e filtro", "Oleo\r\ne filtro"},
                        {"a<BR>b<br>c<Br>", "a\r\nb\r\nc\r\n"},
                        {"João<bR>ção", "João\r\nção"},
                        {"sem quebra", "sem quebra"}};
  for (const auto& c : casos) {
    // The row picks the text to look for: "|" when the input has one, otherwise "<br>". The row
    // without any break is therefore searched for "<br>" and must come back unchanged.
    const std::string de = c.entrada.find('|') != std::string::npos ? "|" : "<br>";
    EXPECT_EQ(TrocarTodasSemCaixa(c.entrada, de, "\r\n"), c.saida) << c.entrada;
  }
  // An empty search text would match at every position, so it has to leave the input alone.
  EXPECT_EQ(TrocarTodasSemCaixa("abc", "", "x"), "abc");
}

// Raw line breaks and tabs disappear, as do carriage returns written as references, with the
// hexadecimal digit in either case. A "<br>" becomes ";" so that the lines it parted stay apart,
// and angle brackets escaped twice are removed whole: "x &amp;lt;y&amp;gt;" gives "x y".
TEST(Texto, LimparQuebras) {
  const Caso casos[] = {{"a\nb", "ab"},
                        {"linha<br>outra<br >fim", "linha;outra;fim"},
                        {"a&#xD;b&#xd;c&#13;d", "abcd"},
                        {"x &amp;lt;y&amp;gt;", "x y"},
                        {"\ta\r\nb\r", "ab"},
                        {"nada", "nada"}};
  for (const auto& c : casos) EXPECT_EQ(LimparQuebras(c.entrada), c.saida) << c.entrada;
}

// Letters, digits and "-_.~" stay; every other byte becomes "%" and two upper-case hexadecimal
// digits. "ã" is two bytes in UTF-8, hence "%C3%A3", and a space is "%20", not "+". Text already
// encoded is encoded again ("%2F" gives "%252F"), so callers must pass the raw value, once.
TEST(Texto, CodificarUrl) {
  const Caso casos[] = {{"AZaz09-_.~", "AZaz09-_.~"},
                        {"a/b?c=d&e f#g", "a%2Fb%3Fc%3Dd%26e%20f%23g"},
                        {"Erro na emissão", "Erro%20na%20emiss%C3%A3o"},
                        {"%2F", "%252F"},
                        {"", ""}};
  for (const auto& c : casos) EXPECT_EQ(CodificarUrl(c.entrada), c.saida) << c.entrada;
}

TEST(Texto, DeclaracaoXml) {
  const std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  // Without todas only the declaration at the start goes and one further inside stays; with it,
  // every one is removed. A "<?" that is never closed is left as it is.
  const struct {
    std::string entrada;
    bool todas;
    std::string saida;
  } tirados[] = {{d + "<a/>", false, "<a/>"},
                 {d + "<a>" + d + "</a>", false, "<a>" + d + "</a>"},
                 {d + "<a>" + d + "</a>" + d, true, "<a></a>"},
                 {"<a/>", true, "<a/>"},
                 {"<?x sem fim", false, "<?x sem fim"}};
  for (const auto& c : tirados) EXPECT_EQ(TirarDeclaracaoXml(c.entrada, c.todas), c.saida) << c.entrada;
  // A declaration is added only when the text does not start with one, leading blanks aside, and a
  // malformed declaration is ignored: the text comes back without it.
  const struct {
    std::string texto, declaracao, saida;
  } incluidos[] = {{"<a/>", d, d + "<a/>"},
                   {d + "<a/>", d, d + "<a/>"},                              // has one already
                   {"  <?xml version=\"1.0\"?><a/>", d, "  <?xml version=\"1.0\"?><a/>"},
                   {"<a/>", "xml version=\"1.0\"", "<a/>"},                  // not a declaration
                   {"<a/>", "<?xml version=\"1.0\"", "<a/>"}};
  for (const auto& c : incluidos) EXPECT_EQ(IncluirDeclaracaoXml(c.texto, c.declaracao), c.saida) << c.texto;
}

TEST(Texto, EspacosEntreTagsEPrefixos) {
  // Blanks touching a tag go, even those at the ends of an element's text, while blanks between
  // words keep their number. The input need not be well formed, as "a <b" shows.
  const Caso espacos[] = {{"  <a>  <b> x y </b>   </a>  ", "<a><b>x y</b></a>"},
                          {"<a>texto  com  espacos</a>", "<a>texto  com  espacos</a>"},
                          {"a <b", "a<b"},
                          {"", ""}};
  for (const auto& c : espacos) EXPECT_EQ(TirarEspacosEntreTags(c.entrada), c.saida) << c.entrada;
  // Only a known set of prefixes is removed, from opening, closing and empty tags alike. The last
  // row has an unknown prefix on its tags and a known one in its text, and both stay.
  const Caso prefixos[] = {
      {"<ns2:a><ns3:b>1</ns3:b><tc:c/></ns2:a>", "<a><b>1</b><c/></a>"},
      {"<nfse:Nfse><m:x/><ii:y/><p1:z/><ns1:w/><ns4:v/><ns5:u/></nfse:Nfse>", "<Nfse><x/><y/><z/><w/><v/><u/></Nfse>"},
      {"<xx:a>ns2: no texto</xx:a>", "<xx:a>ns2: no texto</xx:a>"}};
  for (const auto& c : prefixos) EXPECT_EQ(TirarPrefixosNs(c.entrada), c.saida) << c.entrada;
}

TEST(Texto, ConteudoEntreESepararConteudoTag) {
  // The first pair of marks wins, and incluir keeps the marks in the result. If either mark is
  // missing the result is empty, not the rest of the text.
  const struct {
    std::string texto, inicio, fim;
    bool incluir;
    std::string saida;
  } entre[] = {{"ab[cd]ef[gh]", "[", "]", false, "cd"},
               {"ab[cd]ef", "[", "]", true, "[cd]"},
               {"ab[cd", "[", "]", false, ""},
               {"abcd]", "[", "]", false, ""},
               {"<r>x</r><r>y</r>", "<r>", "</r>", false, "x"}};
  for (const auto& c : entre) EXPECT_EQ(ConteudoEntre(c.texto, c.inicio, c.fim, c.incluir), c.saida) << c.texto;
  // One Retorno has a prefix and a capital, the other has neither, so each of the two flags
  // changes which element is found.
  const std::string x =
      "<env xmlns:s=\"urn:s\"><s:Retorno><Codigo>1</Codigo><Texto>A &amp; B</Texto></s:Retorno><retorno>2</retorno></env>";
  // Content comes back as XML, with "&amp;" still escaped. With comTags the element also carries
  // the xmlns:s declared on its parent, without which its prefix would be unbound once cut out.
  // Where both elements match, as "RETORNO" does with both flags set, the first in the document is
  // taken.
  const struct {
    std::string tag;
    bool comTags, ignorarCaixa, comPrefixo;
    std::string saida;
  } tags[] = {{"Retorno", false, false, true, "<Codigo>1</Codigo><Texto>A &amp; B</Texto>"},
              {"Retorno", true, false, true,
               "<s:Retorno xmlns:s=\"urn:s\"><Codigo>1</Codigo><Texto>A &amp; B</Texto></s:Retorno>"},
              {"Retorno", false, false, false, ""},      // only the prefixed one is there
              {"retorno", false, false, true, "2"},      // letter case counts
              {"RETORNO", false, true, false, "2"},      // ignored, unprefixed only
              {"RETORNO", false, true, true, "<Codigo>1</Codigo><Texto>A &amp; B</Texto>"},
              {"Texto", false, false, true, "A &amp; B"},
              {"Ausente", false, false, true, ""}};
  for (const auto& c : tags)
    EXPECT_EQ(SepararConteudoTag(x, c.tag, c.comTags, c.ignorarCaixa, c.comPrefixo), c.saida) << c.tag;
  EXPECT_EQ(SepararConteudoTag("<a><b>1</a>", "b"), "");  // not XML: nothing searched in it
}

TEST(Texto, Utf8) {
  // Bytes that already form valid UTF-8 are left alone; otherwise they are read as Windows-1252.
  // "\xE3o" is not valid UTF-8, so its first byte becomes "ã".
  const Caso recodificados[] = {{"São João", "São João"},           // UTF-8 already: unchanged
                                {"S\xE3o Jo\xE3o", "São João"},     // Windows-1252 bytes
                                {"\x80 e \x93x\x94", "€ e “x”"},
                                {"ASCII", "ASCII"}};
  for (const auto& c : recodificados) EXPECT_EQ(RecodificarUtf8(c.entrada), c.saida) << c.entrada;
  const std::string d = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  // A declaration of UTF-8 settles the matter: that text returns byte for byte, even with a lone
  // \xE3 in it. Text declaring another encoding is recoded and its declaration replaced, text
  // without one gains it, and empty input gives the declaration alone.
  const Caso convertidos[] = {
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a>S\xE3o</a>", "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>S\xE3o</a>"},
      {"<a>São</a>", d + "<a>São</a>"},
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>S\xE3o</a>", d + "<a>São</a>"},  // one declaration only
      {"", d}};
  for (const auto& c : convertidos) EXPECT_EQ(ConverterXmlParaUtf8(c.entrada), c.saida) << c.entrada;
  // The declared encoding must agree with the new bytes: had the old declaration stayed, the
  // parser would read the two bytes of "ã" as two characters.
  fiscal::TDocumentoXml doc(ConverterXmlParaUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>S\xE3o</a>"));
  EXPECT_EQ(fiscal::TextoDe(doc.Raiz()), "São");
}

}  // namespace
}  // namespace nfse
