/*
 * Exercises the field writer, which turns typed values into XML elements, collects alerts about
 * them and can fill a text record layout in the same pass. Groups are opened and closed with
 * wGrupo, fields are written between them with wCampo, and both append to ArquivoFormatoXML. The
 * open groups form the path quoted in each alert and set the indentation, so closing calls must
 * mirror the opening ones. A wrong size or content adds an alert and the value is still written,
 * whereas an unreadable date or boolean raises an exception. Output and alerts pile up in the
 * object, which is why the tests start a new writer or clear the text between checks.
 */
#include "fiscal/xml/fscGerador.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace fiscal {
namespace {

// Leaving out the time gives midnight, and the last time component is fixed at 0.
rtl::DateTime dh(int y, int m, int d, int hh = 0, int nn = 0, int ss = 0) {
  return {{y, m, d}, {hh, nn, ss, 0}};
}

TEST(FieldWriter, EveryTypeWritesItsPattern) {
  // One row of the pattern table: the type, the size limits, the value and the complete element
  // expected.
  struct Caso {
    TfscTipoCampo tipo;
    int min, max;
    Variant valor;
    const char* esperado;
  };
  // Single-digit month, day, hour, minute and second make missing zero padding visible in every
  // date and time pattern.
  const rtl::DateTime quando = dh(2024, 1, 5, 8, 7, 6);
  const Caso casos[] = {
      {tcStr, 1, 60, std::string("  Loja  Central "), "<t>Loja Central</t>"},
      {tcInt, 1, 9, std::int64_t{42}, "<t>42</t>"},
      {tcInt, 3, 9, std::string("7"), "<t>007</t>"},
      {tcInt, 4, 9, std::int64_t{-42}, "<t>-042</t>"},  // zeros go after the sign
      {tcInt64, 1, 20, std::int64_t{9000000000LL}, "<t>9000000000</t>"},
      {tcDat, 10, 10, quando, "<t>2024-01-05</t>"},
      {tcDatHor, 19, 19, quando, "<t>2024-01-05T08:07:06</t>"},
      {tcEsp, 1, 14, std::string("0123"), "<t>0123</t>"},
      {tcDe1, 1, 15, 12.34, "<t>12.3</t>"},
      {tcDe2, 1, 15, 12.345, "<t>12.35</t>"},
      {tcDe3, 1, 15, 2.0, "<t>2.000</t>"},
      {tcDe4, 1, 15, -1.23456, "<t>-1.2346</t>"},
      {tcDe5, 1, 15, 0.5, "<t>0.50000</t>"},
      {tcDe6, 1, 15, std::int64_t{3}, "<t>3.000000</t>"},
      {tcDe7, 1, 15, std::string("1,5"), "<t>1.5000000</t>"},
      {tcDe8, 1, 15, 0.123456789, "<t>0.12345679</t>"},
      {tcDe10, 1, 15, 1.0 / 3, "<t>0.3333333333</t>"},
      {tcHor, 8, 8, quando, "<t>08:07:06</t>"},
      {tcDatCFe, 8, 8, quando, "<t>20240105</t>"},
      {tcHorCFe, 6, 6, quando, "<t>080706</t>"},
      {tcDatVcto, 10, 10, quando, "<t>05/01/2024</t>"},
      {tcDatHorCFe, 14, 14, quando, "<t>20240105080706</t>"},
      {tcBoolStr, 4, 5, true, "<t>true</t>"},
      {tcBoolStr, 4, 5, std::string("FALSE"), "<t>false</t>"},
      {tcNumStr, 4, 4, std::string(" 42 "), "<t>0042</t>"},
      {tcDatBol, 8, 8, rtl::Date{2024, 1, 5}, "<t>05012024</t>"},
  };
  // A new writer per row keeps the exact comparison possible, because output and alerts
  // accumulate.
  for (const auto& c : casos) {
    TGerador g;
    g.wCampo(c.tipo, "X01", "t", c.min, c.max, 1, c.valor);
    EXPECT_EQ(g.ArquivoFormatoXML, c.esperado) << "type " << int(c.tipo);
    // The index into the alert list sits in the failure message, which the macro evaluates only
    // when the list is not empty, so a passing row does not read element 0 of an empty list.
    EXPECT_TRUE(g.ListaDeAlertas.empty()) << "type " << int(c.tipo) << ": " << g.ListaDeAlertas[0];
  }
  TGerador g;  // tcStrOrig keeps its blanks when written raw
  g.wCampo(tcStrOrig, "X01", "t", 0, 10, 1, std::string(" a  b "), "", false);
  EXPECT_EQ(g.ArquivoFormatoXML, "<t> a  b </t>");
}

TEST(FieldWriter, DecimalsRoundOnTheirDecimalForm) {
  // As a double, 2.675 is stored slightly below its decimal form, so rounding the binary value
  // would give 2.67. Expecting 2.68 fixes the rule that halves are judged on the decimal digits,
  // away from zero for negative values too.
  EXPECT_EQ(FormatarDecimal(2.675, 2, '.'), "2.68");
  EXPECT_EQ(FormatarDecimal(1.005, 2, '.'), "1.01");
  EXPECT_EQ(FormatarDecimal(-2.675, 2, '.'), "-2.68");
  // A negative value that rounds to zero loses its sign, so "-0.00" does not appear.
  EXPECT_EQ(FormatarDecimal(-0.001, 2, '.'), "0.00");
  // The carry runs through all digits into a new leading one, and the third argument chooses the
  // separator.
  EXPECT_EQ(FormatarDecimal(9.999, 2, ','), "10,00");
  EXPECT_EQ(FormatarDecimal(1234567890123.45, 2, '.'), "1234567890123.45");
  EXPECT_EQ(FormatarDecimal(0.00001, 4, '.'), "0.0000");
  EXPECT_EQ(FormatarDecimal(1e20, 2, '.'), "100000000000000000000.00");
}

TEST(FieldWriter, EmptyAndOccurrenceRules) {
  // Here the occurrence argument varies, and each row states both the XML and the number of
  // alerts, because an empty value may be left out, written as an empty element or reported.
  struct Caso {
    TfscTipoCampo tipo;
    int min, ocorrencias;
    Variant valor;
    const char* xml;
    std::size_t alertas;
  };
  // With 1 occurrence a zero number is written, with 0 it is left out. Emptiness depends on the
  // type: midnight is empty for tcHor although the date is filled, and 1899-12-30 is empty for
  // tcDatHor although the time is 10:00. With -1 even a filled text is dropped without an alert.
  const Caso casos[] = {
      {tcStr, 1, 0, std::string(""), "", 0},
      {tcStr, 1, 1, std::string("  "), "<t/>", 1},
      {tcStr, 0, 1, std::string(""), "<t/>", 0},
      {tcStr, 1, -1, std::string("far too long for the field"), "", 0},
      {tcStr, 1, 2, std::string(""), "", 0},
      {tcDe2, 1, 1, 0.0, "<t>0.00</t>", 0},
      {tcDe2, 1, 0, 0.0, "", 0},
      {tcInt, 1, 0, std::int64_t{0}, "", 0},
      {tcInt, 1, 1, std::int64_t{0}, "<t>0</t>", 0},
      {tcInt, 1, 1, std::string("abc"), "<t>0</t>", 0},
      {tcHor, 1, 0, dh(2024, 1, 5, 0, 0, 0), "", 0},
      {tcDatHor, 1, 0, dh(1899, 12, 30, 10, 0, 0), "", 0},
      {tcDat, 1, 0, rtl::Date{}, "", 0},
      {tcNumStr, 3, 0, std::string(" "), "", 0},
      {tcEsp, 1, 0, std::string("12a"), "<t>12a</t>", 1},  // "Conteúdo inválido"
      {tcEsp, 1, 0, std::string(""), "", 1},               // also when optional and empty
  };
  for (const auto& c : casos) {
    TGerador g;
    g.wCampo(c.tipo, "X01", "t", c.min, 30, c.ocorrencias, c.valor);
    EXPECT_EQ(g.ArquivoFormatoXML, c.xml) << "type " << int(c.tipo) << " occ " << c.ocorrencias;
    EXPECT_EQ(g.ListaDeAlertas.size(), c.alertas) << "type " << int(c.tipo);
  }
  TGerador longo;  // an empty mandatory element in the long form
  longo.Opcoes.TagVaziaNoFormatoResumido = false;
  longo.wCampo(tcStr, "X01", "t", 0, 5, 1, std::string());
  EXPECT_EQ(longo.ArquivoFormatoXML, "<t></t>");
}

TEST(FieldWriter, AlertLinesFollowTheTemplate) {
  TGerador g;
  // The group stays open for the whole test, so each alert starts with the path <ide>.
  g.wGrupo("ide", "B01");
  g.wCampo(tcInt, "B03", "cNF", 8, 8, 1, std::int64_t{123456789}, "Número da Nota Fiscal Eletrônica");
  g.wCampo(tcStr, "B04", "natOp", 1, 60, 1, std::string(""), "Natureza");
  g.wCampo(tcStr, "B05", "serie", 3, 3, 1, std::string("1"), "Série");
  // ASSERT stops the test here if the count differs, before the list is indexed.
  ASSERT_EQ(g.ListaDeAlertas.size(), 3u);
  EXPECT_EQ(g.ListaDeAlertas[0],
            "TAG:<ide> ID:B03/cNF(Número da Nota Fiscal Eletrônica) - Tamanho maior que o máximo "
            "permitido [123456789].");
  EXPECT_EQ(g.ListaDeAlertas[1], "TAG:<ide> ID:B04/natOp(Natureza) - Nenhum valor informado.");
  EXPECT_EQ(g.ListaDeAlertas[2],
            "TAG:<ide> ID:B05/serie(Série) - Tamanho menor que o mínimo permitido [1].");
  // The too-long value is still written whole.
  EXPECT_NE(g.ArquivoFormatoXML.find("<cNF>123456789</cNF>"), std::string::npos);
}

TEST(FieldWriter, DecimalSizeCountsTheSeparator) {
  TGerador g;
  // The limit of 15 leaves room for 15 digits besides the separator: 13 digits plus 2 decimals
  // make 16 characters and pass.
  g.wCampo(tcDe2, "W01", "vNF", 1, 15, 1, 1234567890123.45);
  EXPECT_TRUE(g.ListaDeAlertas.empty());
  // One integer digit more gives 14 plus 2 digits and raises the alert. The alert quotes the value
  // as 12345678901234.5, without the padding zero of the second decimal.
  g.wCampo(tcDe2, "W01", "vNF", 1, 15, 1, 12345678901234.5);
  ASSERT_EQ(g.ListaDeAlertas.size(), 1u);
  EXPECT_NE(g.ListaDeAlertas[0].find("Tamanho maior que o máximo permitido [12345678901234.5]"),
            std::string::npos);

  TGerador s;
  // Decimals are suppressed only when they are all zero: 12.0 becomes 12, but 12.5 keeps both
  // places as 12.50.
  s.Opcoes.SuprimirDecimais = true;
  s.wCampo(tcDe2, "W01", "a", 1, 15, 1, 12.0);
  s.wCampo(tcDe2, "W01", "b", 1, 15, 1, 12.5);
  EXPECT_EQ(s.ArquivoFormatoXML, "<a>12</a><b>12.50</b>");
}

TEST(FieldWriter, TextIsEscapedExactlyOnce) {
  TGerador g;
  g.wCampo(tcStr, "C03", "xNome", 1, 9, 1, std::string("A&B<C>\"D'"));
  EXPECT_EQ(g.ArquivoFormatoXML, "<xNome>A&amp;B&lt;C&gt;&quot;D&#39;</xNome>");
  EXPECT_TRUE(g.ListaDeAlertas.empty());  // 9 characters before escaping
  // Fields append to the text, so it is emptied before each exact comparison.
  g.ArquivoFormatoXML.clear();
  // Input is taken as plain text, even if it looks like an entity: its ampersand is escaped again
  // and a reader gets back the same five characters.
  g.wCampo(tcStr, "C03", "xNome", 1, 60, 1, std::string("&amp;"));
  EXPECT_EQ(g.ArquivoFormatoXML, "<xNome>&amp;amp;</xNome>");
  g.ArquivoFormatoXML.clear();
  // The last argument false switches escaping off, for content that is already markup.
  g.wCampo(tcStr, "C03", "xNome", 1, 60, 1, std::string("<a>ready</a>"), "", false);
  EXPECT_EQ(g.ArquivoFormatoXML, "<xNome><a>ready</a></xNome>");
  g.ArquivoFormatoXML.clear();
  // The carriage return and line feed together become one separator, not two.
  g.Opcoes.QuebraLinha = ";";
  // "º" is no accented letter: without accents it becomes a blank, then blanks collapse.
  g.wCampo(tcStr, "Z03", "infCpl", 1, 60, 1, std::string("Pedido nº 1\r\nEntrega"));
  EXPECT_EQ(g.ArquivoFormatoXML, "<infCpl>Pedido n 1;Entrega</infCpl>");
}

TEST(FieldWriter, CnpjCpfVariants) {
  TGerador g;
  // The last flag pads the number to 14 digits with leading zeros. That settles the length,
  // leaving one alert for the content.
  g.wCampoCNPJCPF("C02", "C02a", "112223330001", true, true);  // 12 digits: a CNPJ
  EXPECT_EQ(g.ArquivoFormatoXML, "<CNPJ>00112223330001</CNPJ>");
  EXPECT_EQ(g.ListaDeAlertas.size(), 1u);  // filled, but not a valid CNPJ

  TGerador sem;
  // Without padding the 12 digits are written as they are and reported twice, once for the CNPJ
  // field and once for the CNPJ/CPF pair.
  sem.wCampoCNPJCPF("C02", "C02a", "112223330001", true, false);
  EXPECT_EQ(sem.ArquivoFormatoXML, "<CNPJ>112223330001</CNPJ>");
  ASSERT_EQ(sem.ListaDeAlertas.size(), 2u);
  EXPECT_EQ(sem.ListaDeAlertas[0], "TAG: ID:C02/CNPJ(CNPJ) - Conteúdo inválido.");
  EXPECT_EQ(sem.ListaDeAlertas[1], "TAG: ID:C02-C02a/CNPJ-CPF(CNPJ/CPF) - Conteúdo inválido.");

  TGerador cpf;
  // Punctuation is stripped before the digits are counted, and 11 digits select the CPF element.
  cpf.wCampoCNPJCPF("C02", "C02a", "111.444.777-35");
  EXPECT_EQ(cpf.ArquivoFormatoXML, "<CPF>11144477735</CPF>");
  EXPECT_TRUE(cpf.ListaDeAlertas.empty());

  TGerador vazio;
  // With 1058 an empty optional number writes no element, yet it still raises two alerts.
  vazio.wCampoCNPJ("E02", "", 1058, false);
  EXPECT_EQ(vazio.ArquivoFormatoXML, "");
  EXPECT_EQ(vazio.ListaDeAlertas.size(), 2u);

  TGerador exterior;
  // With 249 the given "123" is not written: the mandatory element comes out empty and nothing is
  // reported.
  exterior.wCampoCNPJ("E02", "123", 249, true);
  EXPECT_EQ(exterior.ArquivoFormatoXML, "<CNPJ/>");
  EXPECT_TRUE(exterior.ListaDeAlertas.empty());

  TGerador valido;
  valido.wCampoCPF("E03", "111.444.777-35", 1058, true);
  EXPECT_EQ(valido.ArquivoFormatoXML, "<CPF>11144477735</CPF>");
  EXPECT_TRUE(valido.ListaDeAlertas.empty());

  // The alphanumeric CNPJ is written with its letters, in both writers, and passes.
  TGerador alfa;
  alfa.wCampoCNPJCPF("C02", "C02a", "12.ABC.345/01DE-35");
  // Lower-case letters are raised to upper case, so both calls yield the same text.
  alfa.wCampoCNPJ("E02", "12.abc.345/01de-35", 1058, true);
  EXPECT_EQ(alfa.ArquivoFormatoXML, "<CNPJ>12ABC34501DE35</CNPJ><CNPJ>12ABC34501DE35</CNPJ>");
  EXPECT_TRUE(alfa.ListaDeAlertas.empty());
}

TEST(FieldWriter, GroupsIndentationAndLevelPath) {
  TGerador g;
  g.Opcoes.IdentarXML = true;
  // Groups whose opening text matches this list are left out of the alert path, which keeps the
  // long namespace declaration out of it. They are still written and indented.
  g.FIgnorarTagNivel = "|NFe xmlns|";
  g.wGrupo("NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"", "A01");
  g.wGrupo("ide", "B01");
  // The one-character value is below the minimum of 2 on purpose: its alert records the path as it
  // was inside ide.
  g.wCampo(tcStr, "B02", "cUF", 2, 2, 1, std::string("3"));
  g.wGrupo("/ide");
  g.wGrupo("det nItem=\"1\"", "H01");
  g.wGrupo("prod", "I01");
  // The path keeps the attributes of open groups. It holds neither ide, already closed, nor the
  // ignored NFe.
  EXPECT_EQ(g.FTagNivel, "<det nItem=\"1\"><prod>");
  g.wGrupo("/prod");
  // A group is closed by its bare name, although it was opened with an attribute; both the path
  // and the end tag cope with that.
  g.wGrupo("/det");
  g.wGrupo("/NFe");
  EXPECT_EQ(g.ArquivoFormatoXML,
            "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">\r\n"
            "   <ide>\r\n"
            "      <cUF>3</cUF>\r\n"
            "   </ide>\r\n"
            "   <det nItem=\"1\">\r\n"
            "      <prod>\r\n"
            "      </prod>\r\n"
            "   </det>\r\n"
            "</NFe>\r\n");
  EXPECT_EQ(g.FTagNivel, "");
  ASSERT_EQ(g.ListaDeAlertas.size(), 1u);
  EXPECT_EQ(g.ListaDeAlertas[0].rfind("TAG:<ide> ID:B02/cUF", 0), 0u);
  // Each closing call steps the level back, so balanced groups end at 0.
  EXPECT_EQ(g.Opcoes.FNivelIdentacao, 0);

  TGerador p;
  // The prefix is added on writing to start tags, end tags and fields; callers go on passing bare
  // names.
  p.Prefixo = "ns2:";
  p.wGrupo("a");
  p.wCampo(tcStr, "", "b", 0, 5, 1, std::string("x"));
  p.wGrupo("/a");
  EXPECT_EQ(p.ArquivoFormatoXML, "<ns2:a><ns2:b>x</ns2:b></ns2:a>");

  TGerador v;
  // Validation alone still checks sizes and collects alerts, but leaves the XML empty.
  v.Opcoes.SomenteValidar = true;
  v.wGrupo("a");
  v.wCampo(tcStr, "", "b", 2, 5, 1, std::string("x"));
  EXPECT_EQ(v.ArquivoFormatoXML, "");
  EXPECT_EQ(v.ListaDeAlertas.size(), 1u);
}

TEST(FieldWriter, TxtRecordsAreFilledInTheSamePass) {
  TGerador g;
  // Each layout line maps a group identifier to a record. The bytes C2 A8, the UTF-8 form of
  // U+00A8, follow each field name to be filled, and ^ID^ is the place for the key.
  g.LayoutArquivoTXT = {"<A01>     A|VERSAO\xC2\xA8|^ID^|",
                        "<B01>     B|CUF\xC2\xA8|CNF\xC2\xA8|NATOP\xC2\xA8|",
                        "<C02A>    C02A|CPF\xC2\xA8|",
                        "<K01>     K|NLOTE\xC2\xA8|QLOTE\xC2\xA8|"};
  // The attribute inside the group text supplies VERSAO, giving "A|4.00|".
  g.wGrupo("infNFe versao=\"4.00\"", "A01");
  g.wGrupo("ide", "B01");
  g.wCampo(tcInt, "B02", "cUF", 2, 2, 1, std::int64_t{35});
  g.wCampo(tcStr, "B04", "natOp", 0, 60, 0, std::string(""));  // reaches the TXT empty
  g.wGrupo("/ide");
  g.wGrupo("emit", "C02A");
  g.wCampo(tcStr, "C02A", "CPF", 0, 11, 1, std::string("11144477735"));
  g.wGrupo("/emit");
  g.wGrupo("rastro", "K01");  // opened, no field reaches it: the record goes
  g.wGrupo("/rastro");
  // The key passed here ends up in place of ^ID^. In the B record CNF, which got no field, and the
  // empty NATOP leave blank columns, hence "B|35|||". The last record has no line break after it.
  g.gtAjustarRegistros("NFe35240111222333000181550010000000011123456780");
  EXPECT_EQ(g.ArquivoFormatoTXT,
            "A|4.00|NFe35240111222333000181550010000000011123456780|\r\n"
            "B|35|||\r\n"
            "C02a|11144477735|");
}

TEST(FieldWriter, BadDateOrBooleanRaises) {
  TGerador g;
  // Numbers behave differently: the table above expects tcInt with "abc" to write 0 without any
  // alert.
  EXPECT_THROW(g.wCampo(tcDat, "", "d", 10, 10, 1, std::string("not a date")), EVariantError);
  EXPECT_THROW(g.wCampo(tcBoolStr, "", "b", 4, 5, 1, std::string("maybe")), EVariantError);
}

TEST(FieldWriter, SavesXmlOrTxt) {
  TGerador g;
  g.ArquivoFormatoXML = "<a>1</a>";
  g.ArquivoFormatoTXT = "A|1|";
  const std::string caminho = ::testing::TempDir() + "gerador_salvar.txt";
  EXPECT_TRUE(g.SalvarArquivo(caminho, fgXML));
  std::ifstream f(caminho);
  std::stringstream ss;
  ss << f.rdbuf();
  EXPECT_EQ(ss.str(), "<a>1</a>\n");
  // Saving to the same path replaces the earlier content, as the second read finds only the text
  // record.
  EXPECT_TRUE(g.SalvarArquivo(caminho, fgTXT));
  std::ifstream t(caminho);
  std::stringstream st;
  st << t.rdbuf();
  EXPECT_EQ(st.str(), "A|1|\n");
  std::remove(caminho.c_str());
  // A path that cannot be opened raises an exception and is not reported through the return value.
  EXPECT_THROW(g.SalvarArquivo("/nonexistent-dir/x.xml", fgXML), std::runtime_error);
}

}  // namespace
}  // namespace fiscal
