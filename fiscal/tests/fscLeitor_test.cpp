/*
 * Checks the tag reader, which parses a document and returns field values converted to their
 * types. Arquivo holds the text, Grupo is the part currently searched, and rExtrai narrows Grupo
 * by level, name and occurrence before rCampo reads from it. An absent or empty field yields the
 * zero value of its type, while content that does not convert raises EConvertError. Text that is
 * not acceptable XML raises EXmlInvalido. The writer from fscGerador.h serves as the counterpart
 * for the round trip.
 */
#include "fiscal/xml/fscLeitor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/xml/fscGerador.h"

namespace fiscal {
namespace {

rtl::DateTime dh(int y, int m, int d, int hh = 0, int nn = 0, int ss = 0) {
  return {{y, m, d}, {hh, nn, ss, 0}};
}

// Makes the whole document the current group, so a test can read fields without calling rExtrai
// first. Arquivo must be set before Documento is asked for.
TLeitor leitorDe(const std::string& xml) {
  TLeitor l;
  l.Arquivo = xml;
  l.Grupo = l.Documento();
  return l;
}

// Every field type written by the field writer reads back to the value written.
TEST(TagReader, RoundTripOfEveryFieldType) {
  // Written and read values are kept apart because writing may normalise them: accents are dropped
  // from "Peças", and the tcNumStr "7" is padded to "0007".
  struct Caso {
    TfscTipoCampo tipo;
    Variant escrito;
    Variant lido;
  };
  const Caso casos[] = {
      {tcStr, std::string("Peças & <Cia> \"A\" 'B'"), std::string("Pecas & <Cia> \"A\" 'B'")},
      {tcInt, std::int64_t{-42}, std::int64_t{-42}},
      {tcInt64, std::int64_t{9000000000LL}, std::int64_t{9000000000LL}},
      {tcDat, rtl::Date{2024, 2, 29}, rtl::Date{2024, 2, 29}},
      {tcDatHor, dh(2024, 1, 5, 8, 7, 6), dh(2024, 1, 5, 8, 7, 6)},
      {tcEsp, std::string("00123"), std::string("00123")},
      {tcDe1, 12.3, 12.3},
      {tcDe2, -1234.56, -1234.56},
      {tcDe3, 1.234, 1.234},
      {tcDe4, 0.1234, 0.1234},
      {tcDe5, 1.23456, 1.23456},
      {tcDe6, 1.234567, 1.234567},
      {tcDe7, 1.2345678, 1.2345678},
      {tcDe8, 1.23456789, 1.23456789},
      {tcDe10, 1.2345678901, 1.2345678901},
      {tcHor, rtl::Time{23, 59, 58, 0}, rtl::Time{23, 59, 58, 0}},
      {tcDatCFe, rtl::Date{2023, 12, 31}, rtl::Date{2023, 12, 31}},
      {tcHorCFe, rtl::Time{1, 2, 3, 0}, rtl::Time{1, 2, 3, 0}},
      {tcDatVcto, rtl::Date{2023, 12, 31}, rtl::Date{2023, 12, 31}},
      {tcDatHorCFe, dh(2023, 12, 31, 10, 20, 30), dh(2023, 12, 31, 10, 20, 30)},
      {tcBoolStr, true, true},
      {tcBoolStr, false, false},
      {tcStrOrig, std::string("a&b"), std::string("a&b")},
      {tcNumStr, std::string("7"), std::string("0007")},
      {tcDatBol, rtl::Date{2024, 7, 1}, rtl::Date{2024, 7, 1}},
  };
  for (const auto& c : casos) {
    TGerador g;
    g.wGrupo("grupo");
    // The minimum of 4 causes that padding. It also turns -42 into -042, which must still read
    // back as -42.
    g.wCampo(c.tipo, "X01", "campo", 4, 60, 1, c.escrito);
    g.wGrupo("/grupo");
    TLeitor l;
    l.Arquivo = g.ArquivoFormatoXML;
    // The extraction is a needed step as well as a check, since it sets the group that rCampo
    // searches.
    ASSERT_FALSE(l.rExtrai(1, "grupo").empty()) << g.ArquivoFormatoXML;
    const Variant lido = l.rCampo(c.tipo, "campo");
    // Decimals are compared within a tolerance; other values must match exactly, including the
    // type held in the variant.
    if (auto* esperado = std::get_if<double>(&c.lido)) {
      ASSERT_TRUE(std::holds_alternative<double>(lido)) << int(c.tipo);
      EXPECT_NEAR(std::get<double>(lido), *esperado, 1e-12) << int(c.tipo);
    } else {
      EXPECT_EQ(lido, c.lido) << "type " << int(c.tipo) << " xml " << g.ArquivoFormatoXML;
    }
  }
}

TEST(TagReader, AbsentSelfClosedAndCaseInsensitiveFields) {
  // The fields cover an upper-case tag, a self-closed one, an empty pair and signed or plain
  // numbers. All three kinds of missing content, absent, self-closed and empty, read as the same
  // empty text.
  TLeitor l = leitorDe("<emit><XNOME>A</XNOME><IE/><vazio></vazio><qCom>1000</qCom>"
                       "<neg>-5</neg></emit>");
  EXPECT_EQ(l.rCampo(tcStr, "xNome"), Variant(std::string("A")));
  EXPECT_EQ(l.rCampo(tcStr, "IE"), Variant(std::string()));
  EXPECT_EQ(l.rCampo(tcStr, "ausente"), Variant(std::string()));
  EXPECT_EQ(l.rCampo(tcStr, "vazio"), Variant(std::string()));
  // The zero value follows the requested type and not the document: 0 for tcInt, 0.0 for tcDe2, an
  // empty date for tcDat.
  EXPECT_EQ(l.rCampo(tcInt, "ausente"), Variant(std::int64_t{0}));
  EXPECT_EQ(l.rCampo(tcDe2, "ausente"), Variant(0.0));
  EXPECT_EQ(l.rCampo(tcDat, "ausente"), Variant(rtl::Date{}));
  EXPECT_EQ(l.rCampo(tcInt, "qCom"), Variant(std::int64_t{1000}));
  EXPECT_EQ(l.rCampo(tcInt, "neg"), Variant(std::int64_t{-5}));  // the sign is kept
  EXPECT_EQ(l.rCampo(tcDe2, "neg"), Variant(-5.0));
}

TEST(TagReader, DecimalsWithSeparatorsOrAsDigits) {
  // With both marks present, the point groups thousands and the comma separates decimals, so
  // 1.234,56 is 1234.56.
  TLeitor l = leitorDe("<a><v1>1.234,56</v1><v2>1,5</v2><v3>123456</v3><v4>5</v4></a>");
  EXPECT_DOUBLE_EQ(LerDecimal(l.rCampo(tcDe2, "v1")), 1234.56);
  EXPECT_DOUBLE_EQ(LerDecimal(l.rCampo(tcDe2, "v2")), 1.5);
  // From here on the text is read as bare digits with the decimals implied by the type. For tcDe2
  // the last two digits are decimals: 123456 gives 1234.56 and 5 gives 0.05.
  l.FloatIsIntString = true;
  EXPECT_DOUBLE_EQ(LerDecimal(l.rCampo(tcDe2, "v3")), 1234.56);
  EXPECT_DOUBLE_EQ(LerDecimal(l.rCampo(tcDe2, "v4")), 0.05);
}

TEST(TagReader, DateTimeForms) {
  // The forms cover an ISO date with offset, a day-first date with and without a blank before the
  // time, a time without seconds, and a date with letters in the year.
  TLeitor l = leitorDe("<a><d1>2024-01-05T08:07:06-03:00</d1><d2>31/12/2023 10:20:30</d2>"
                       "<d3>31/12/202310:20:30</d3><d4>2024-01-05T08:07</d4><d5>20xx-01-05</d5></a>");
  EXPECT_EQ(l.rCampo(tcDatHor, "d1"), Variant(dh(2024, 1, 5, 8, 7, 6)));
  EXPECT_EQ(l.rCampo(tcDatHor, "d2"), Variant(dh(2023, 12, 31, 10, 20, 30)));
  EXPECT_EQ(l.rCampo(tcDatHor, "d3"), Variant(dh(2023, 12, 31, 10, 20, 30)));
  EXPECT_EQ(l.rCampo(tcDatHor, "d4"), Variant(dh(2024, 1, 5, 8, 7, 0)));  // seconds default 0
  EXPECT_THROW(l.rCampo(tcDat, "d5"), EConvertError);
  // The offset is kept as written, the local time unchanged.
  const TDataHoraFuso d1 = l.rCampoDataHora("d1");
  EXPECT_EQ(d1.dataHora, dh(2024, 1, 5, 8, 7, 6));
  EXPECT_EQ(d1.fuso, "-03:00");
  // Text without an offset leaves fuso empty; no default zone is filled in.
  EXPECT_EQ(l.rCampoDataHora("d4").fuso, "");
  EXPECT_EQ(l.rCampoDataHora("ausente").dataHora, rtl::DateTime{});
}

// A value that is there but cannot be converted is an error naming its path; an absent
// or empty one reads as zero.
TEST(TagReader, UnconvertibleValuesAreErrorsNamingTheirPath) {
  struct Caso {
    TfscTipoCampo tipo;
    const char* conteudo;
  };
  // Some rows look like numbers or dates but break a limit: 99999999999 does not fit 32 bits,
  // 1e400 exceeds a double, and 30 February does not exist. "08:30" is refused for tcHor, although
  // tcDatHor accepts a time without seconds.
  const Caso casos[] = {
      {tcInt, "10x0-1"},  {tcInt, "1.000"},   {tcInt, "99999999999"}, {tcInt, "+5"},
      {tcInt64, "1e3"},   {tcDe2, "1e400"},   {tcDe2, "x"},           {tcDe4, "12 34"},
      {tcDe2, "--1"},     {tcDat, "2024-1-5"}, {tcDat, "2024-02-30"}, {tcDatHor, "2024-01-05T08:07:06-3"},
      {tcDatHor, "2024-01-05T08:07:06xyz"}, {tcDatHor, "2024-01-05T25:00:00"}, {tcHor, "08:30"},
  };
  for (const Caso& c : casos) {
    TLeitor l = leitorDe(std::string("<NFe><infNFe><ide><v>") + c.conteudo + "</v></ide></infNFe></NFe>");
    // The exception is caught by hand because its message is checked too, for the full element
    // path and the offending content. ADD_FAILURE reports a value that was read without an error.
    try {
      l.rCampo(c.tipo, "v");
      ADD_FAILURE() << c.conteudo << " was read";
    } catch (const EConvertError& e) {
      const std::string m = e.what();
      EXPECT_NE(m.find("/NFe/infNFe/ide/v"), std::string::npos) << m;
      EXPECT_NE(m.find(c.conteudo), std::string::npos) << m;
    }
  }
  // Content made only of blanks counts as empty, so it gives zero and no error.
  TLeitor l = leitorDe("<a><v></v><w>  </w></a>");
  EXPECT_EQ(l.rCampo(tcInt, "v"), Variant(std::int64_t{0}));
  EXPECT_EQ(l.rCampo(tcDe2, "w"), Variant(0.0));
  EXPECT_EQ(l.rCampo(tcDat, "x"), Variant(rtl::Date{}));
}

// The text is parsed as XML: what a text search takes for elements is not read, and
// what XML gives as text is.
TEST(TagReader, ReadsTheDocumentAsXML) {
  TLeitor l = leitorDe(
      "<?xml version=\"1.0\"?><nfe:NFe xmlns:nfe=\"urn:x\"><!--<emit><xNome>FALSO</xNome></emit>-->"
      "<nfe:emit><nfe:xNome>A &#x26; B<![CDATA[ <C> ]]>&#233;</nfe:xNome><!-- <CNPJ>1</CNPJ> --></nfe:emit>"
      "<obs>x<?pi <CNPJ>2</CNPJ>?>y</obs></nfe:NFe>");
  // The group is found by its local name, without the nfe prefix, and the emit inside the comment
  // is not counted as the first occurrence.
  ASSERT_FALSE(l.rExtrai(1, "emit").empty());
  // Character references and the CDATA section join into one text: &#x26; is an ampersand, <C>
  // stays literal, and &#233; becomes the two UTF-8 bytes C3 A9.
  EXPECT_EQ(l.rCampo(tcStr, "xNome"), Variant(std::string("A & B <C> \xC3\xA9")));
  EXPECT_EQ(l.rCampo(tcStr, "CNPJ"), Variant(std::string()));
  // The obs element lies outside emit, so the search has to go back to the whole document. The
  // CNPJ inside its processing instruction is not an element either.
  l.Grupo = l.Documento();
  EXPECT_EQ(l.rCampo(tcStr, "obs"), Variant(std::string("xy")));
  EXPECT_EQ(l.rCampo(tcStr, "CNPJ"), Variant(std::string()));

  // Not well formed, truncated, or with a document type declaration: refused with a message.
  const char* recusados[] = {
      "<a><b>1</b>",
      "<a><b>1</a></b>",
      "",
      "<a>&ent;</a>",
      "<!DOCTYPE a [<!ENTITY e \"FALSO\">]><a>&e;</a>",
      "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>",
  };
  for (const char* x : recusados) {
    TLeitor r;
    r.Arquivo = x;
    // Assigning the text raises nothing; the refusal comes when the document is first needed, here
    // by rExtrai.
    EXPECT_THROW(r.rExtrai(1, "a"), EXmlInvalido) << x;
  }
  TLeitor d;
  d.Arquivo = "<!DOCTYPE a [<!ENTITY e \"FALSO\">]><a>&e;</a>";
  try {
    d.Documento();
  } catch (const EXmlInvalido& e) {
    EXPECT_NE(std::string(e.what()).find("DOCTYPE"), std::string::npos) << e.what();
  }
}

// What the caller read is marked, and the outermost elements it never looked at are named.
TEST(TagReader, NamesTheGroupsNotRead) {
  TLeitor l = leitorDe("<a><b><c>1</c><d>2</d></b><e><f>3</f></e><g/></a>");
  ASSERT_FALSE(l.rExtrai(1, "b").empty());
  EXPECT_EQ(l.rCampo(tcInt, "c"), Variant(std::int64_t{1}));
  // Extracting b does not mark its children, so the unread d is named by itself. The untouched e
  // stands for its child f as well, and the self-closed g counts too.
  EXPECT_EQ(l.NaoLidos(l.Documento()), (std::vector<std::string>{"/a/b/d", "/a/e", "/a/g"}));
}

TEST(TagReader, AttributesStopTagAndEntities) {
  TLeitor l = leitorDe(
      "<NFe><infNFe versao=\"4.00\" Id=\"NFe123\"><ide Id='x'><cNF>1</cNF></ide>"
      "<det nItem=\"1\"><prod><xProd>A</xProd></prod></det>"
      "<obs>&amp;lt;</obs><Reference URI=\"#NFe123\">abc</Reference></infNFe></NFe>");
  // The attribute name is accepted with or without the trailing equals sign.
  EXPECT_EQ(l.rAtributo("Id=", "infNFe"), "NFe123");
  EXPECT_EQ(l.rAtributo("Id", "ide"), "x");  // apostrophes read too
  // With no element named, the attribute is still found on infNFe, below the root of the current
  // group.
  EXPECT_EQ(l.rAtributo("versao"), "4.00");
  EXPECT_EQ(l.rAtributo("nada"), "");
  EXPECT_EQ(l.rAtributo(""), "");
  EXPECT_EQ(l.rCampo(tcStr, "obs"), Variant(std::string("&lt;")));  // entities decoded once
  EXPECT_EQ(l.rCampo(tcStr, "Reference"), Variant(std::string("abc")));
  EXPECT_EQ(l.rAtributo("URI", "Reference"), "#NFe123");
  // The third argument bounds the search at the start of that element: xProd lies inside prod and
  // is not found, while cNF comes earlier and is. A stop tag that does not occur sets no bound.
  EXPECT_EQ(l.rCampo(tcStr, "xProd", "prod"), Variant(std::string()));  // after the stop tag
  EXPECT_EQ(l.rCampo(tcStr, "cNF", "prod"), Variant(std::string("1")));
  EXPECT_EQ(l.rCampo(tcStr, "cNF", "ausente"), Variant(std::string("1")));
  EXPECT_THROW(l.rCampo(tcDatHor, "obs"), EConvertError);
}

TEST(TagReader, ExtractsGroupsByLevelAndOccurrence) {
  TLeitor l;
  l.Arquivo =
      "<NFe><infNFe><det nItem=\"1\"><v>1</v></det><det nItem=\"2\"><v>2</v></det>"
      "<det nItem=\"3\"><v>3</v></det><emit><CPF>11144477735</CPF></emit></infNFe></NFe>";
  ASSERT_FALSE(l.rExtrai(1, "infNFe").empty());
  // A level 2 search runs inside the group found at level 1, and the last argument is the
  // occurrence, counted from 1.
  EXPECT_EQ(l.rExtrai(2, "det", 3).Texto(), "<det nItem=\"3\"><v>3</v></det>");
  EXPECT_EQ(l.rCampo(tcInt, "v"), Variant(std::int64_t{3}));
  EXPECT_EQ(l.FNivel[2].Texto(), "<det nItem=\"3\"><v>3</v></det>");
  EXPECT_TRUE(l.rExtrai(2, "det", 4).empty());
  // A failed search empties the current group, so the next read gives 0 and not the 3 left over
  // from the previous item.
  EXPECT_TRUE(l.Grupo.empty());
  EXPECT_EQ(l.rCampo(tcInt, "v"), Variant(std::int64_t{0}));
  EXPECT_EQ(l.FNivel[2].Texto(), "<det nItem=\"3\"><v>3</v></det>");  // a failed search keeps the level
  // In turn, as the readers go through a list, and again from the start.
  for (int k = 1; k <= 3; ++k) {
    ASSERT_FALSE(l.rExtrai(2, "det", k).empty());
    EXPECT_EQ(l.rAtributo("nItem"), std::to_string(k));
  }
  EXPECT_EQ(l.rExtrai(2, "det", 2).Caminho(), "/NFe/infNFe/det");
  EXPECT_EQ(l.rAtributo("nItem"), "2");
  // The search starts again from the level 1 group, so emit is found although the current group
  // was a det.
  l.rExtrai(2, "emit");
  EXPECT_EQ(l.rCampoCNPJCPF(), "11144477735");
  // Levels outside the range raise an exception, while a group that is merely absent gives an
  // empty result.
  EXPECT_THROW(l.rExtrai(11, "x"), std::out_of_range);
  EXPECT_THROW(l.rExtrai(0, "x"), std::out_of_range);
  // Positions count from 1, which leaves 0 free to mean not found: the last b of "abcb" is at 4.
  EXPECT_EQ(TLeitor::PosLast("b", "abcb"), 4u);
  EXPECT_EQ(TLeitor::PosLast("x", "abcb"), 0u);
}

TEST(TagReader, GroupStackAndHook) {
  TLeitor l = leitorDe("<a><b>1</b><c>2</c></a>");
  // Saves the whole document as the current group. The extraction that follows moves to c, where b
  // is out of reach, until GroupRestore brings it back.
  l.GroupStore();
  l.rExtrai(1, "c");
  EXPECT_EQ(l.rCampo(tcInt, "b"), Variant(std::int64_t{0}));
  l.GroupRestore(true);
  EXPECT_EQ(l.Grupo.Texto(), "<a><b>1</b><c>2</c></a>");
  l.Grupo = TGrupoXml();
  l.GroupRestore(true);  // empty stack: the whole document
  EXPECT_EQ(l.Grupo, l.Documento());

  DefinirTratarCampoLido([](TfscTipoCampo, const std::string& tag, const std::string& conteudo,
                            Variant& r, bool& tratado) {
    // The hook gets the tag in upper case, although the field is asked for as "b".
    if (tag == "B") {
      r = std::string("hook:" + conteudo);
      // Setting the flag makes the hook's value the result, bypassing the conversion: a tcInt
      // field returns text here.
      tratado = true;
    }
  });
  EXPECT_EQ(l.rCampo(tcInt, "b"), Variant(std::string("hook:1")));
  // The hook is set by a free function and not on the reader, so it must be removed or it would
  // affect later reads.
  DefinirTratarCampoLido(nullptr);
  EXPECT_EQ(l.rCampo(tcInt, "b"), Variant(std::int64_t{1}));
}

TEST(TagReader, LoadsFilesAndStreams) {
  const std::string caminho = ::testing::TempDir() + "leitor_carregar.xml";
  {
    // The inner scope closes the stream, so the bytes are on disk before the reader opens the
    // file. Binary mode keeps the line feeds as written.
    std::ofstream f(caminho, std::ios::binary);
    f << "\xEF\xBB\xBF<a>\n<b>1</b>\n</a>";
  }
  TLeitor l;
  EXPECT_TRUE(l.CarregarArquivo(caminho));
  // Loading a file drops the byte order mark, turns line feeds into CR LF and ends the last line
  // with one.
  EXPECT_EQ(l.Arquivo.str(), "<a>\r\n<b>1</b>\r\n</a>\r\n");
  std::remove(caminho.c_str());
  {
    std::ofstream f(caminho, std::ios::binary);
    // The length is given because the text contains zero bytes that would otherwise end it: 2 for
    // the byte order mark plus 8 characters of 2 bytes make 18.
    f << std::string("\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0", 18);  // "<a>é</a>" in UTF-16LE
  }
  EXPECT_TRUE(l.CarregarArquivo(caminho));
  EXPECT_EQ(l.Arquivo.str(), "<a>é</a>\r\n");
  std::remove(caminho.c_str());
  EXPECT_THROW(l.CarregarArquivo("/nonexistent-dir/x.xml"), std::runtime_error);
  std::istringstream s("<x>1</x>");
  EXPECT_TRUE(l.CarregarArquivo(s));
  // Text loaded from a stream gets no line break added, unlike text loaded from a file.
  EXPECT_EQ(l.Arquivo.str(), "<x>1</x>");
}

}  // namespace
}  // namespace fiscal
