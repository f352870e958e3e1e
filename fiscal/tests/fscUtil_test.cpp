/*
 * Checks the fiscal routines against fixed strings and against check digits that the tests work
 * out again on their own. The access key tests share one fixture, which swaps the global time zone
 * configuration and puts it back, while the other tests keep no state between them. Key tests read
 * fields by fixed offsets in the 44 characters, so they pin the layout as well as the validity.
 * Later groups cover number checks, signature text, municipality lookup and namespace handling,
 * pairing accepted input with near misses that must be refused.
 */
#include "fiscal/base/fscUtil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "fiscal/base/ERUDaDFeException.h"
#include "fiscal/base/fscAuxiliar.h"

namespace fiscal {
namespace {

// Holds a copy of the global time zone configuration for the length of one test. That
// configuration is process-wide, so a change left behind would reach whatever test runs next.
class AccessKeyComposition : public ::testing::Test {
 protected:
  // The copy is taken before the global is overwritten. In the other order TearDown would put the
  // test's own setting back.
  void SetUp() override {
    salvo_.Assign(TimeZoneConfGlobal());
    TTimeZoneConf pcn;
    pcn.setModoDeteccao(tzPCN);
    TimeZoneConfGlobal().Assign(pcn);
  }
  // GoogleTest calls this even after a fatal ASSERT in the test body, so the saved configuration
  // returns on that path too.
  void TearDown() override { TimeZoneConfGlobal().Assign(salvo_); }
  TTimeZoneConf salvo_;
};

TEST_F(AccessKeyComposition, RebuildsThePublishedExampleKey) {
  // The taxpayer guide's example: GO, April 2006, series 12, number 780, code 26730161.
  const std::string chave = GerarChaveAcesso(52, {{2006, 4, 10}, {10, 0, 0, 0}},
                                             "33.009.911/0025-06", 12, 780, 0, 26730161, 55);
  // The key splits as 52, 0604, 33009911002506, 55, 012, 000000780, 0, 26730161 and the check
  // digit 5. The CNPJ loses its mask, and series 12 and number 780 are zero-filled to 3 and 9
  // digits.
  EXPECT_EQ(chave, "52060433009911002506550120000007800267301615");
  EXPECT_TRUE(ValidarChaveAcesso(chave));
}

TEST_F(AccessKeyComposition, NumericCodeIssuerAndWidths) {
  const rtl::DateTime quando{{2024, 3, 15}, {12, 0, 0, 0}};
  // Both 0 and -1 ask for a numeric code that passes CodigoNumericoValido for document number 123;
  // the code itself is not compared with a fixed value.
  for (int pedido : {0, -1}) {
    const std::string chave = GerarChaveAcesso(35, quando, "11222333000181", 1, 123, 1, pedido, 65);
    // A fatal check, because the calls after it read the key by position.
    ASSERT_EQ(chave.size(), 44u);
    EXPECT_TRUE(ValidarChaveAcesso(chave)) << chave;
    EXPECT_TRUE(CodigoNumericoValido(CodigoNumericoDaChave(chave), 123, 8)) << chave;
  }
  // A request of -2 yields a literal code of eight zeros, unlike 0 and -1 above. The code sits at
  // offsets 35 to 42, just before the check digit at 43.
  const std::string zeros = GerarChaveAcesso(35, quando, "11222333000181", 1, 123, 1, -2, 55);
  EXPECT_EQ(zeros.substr(35, 8), "00000000");
  const std::string cpf = GerarChaveAcesso(35, quando, "111.444.777-35", 920, 1, 1, 12345670, 55);
  // The issuer field is 14 wide and a CPF has 11 digits, so three zeros fill offsets 6 to 8.
  // Reading the document back must give the 11 digits without that filling.
  EXPECT_EQ(cpf.substr(6, 3), "000");
  EXPECT_EQ(DocumentoEmitenteDaChave(cpf), "11144477735");
  EXPECT_TRUE(ValidarChaveAcesso(cpf));
  // The last argument, 7, takes the first position of the code field, and 1234 is zero-filled to
  // the seven left: 7 followed by 0001234.
  const std::string extra = GerarChaveAcesso(35, quando, "11222333000181", 1, 1, 1, 1234, 66, 7);
  EXPECT_EQ(extra.substr(35, 8), "70001234");
  // A number wider than its field keeps its leftmost digits.
  const std::string largo = GerarChaveAcesso(35, quando, "11222333000181", 12345, 1, 1, 5, 55);
  EXPECT_EQ(largo.substr(22, 3), "123");
  // Year and month still stand at offset 2, so the oversized series has not shifted the fields
  // before it.
  EXPECT_EQ(largo.substr(2, 4), "2403");
}

// An alphanumeric CNPJ stands in the key as it is; its letters weigh their ASCII code
// minus 48 in the key's check digit like in the CNPJ's own.
TEST_F(AccessKeyComposition, AlphanumericIssuer) {
  const rtl::DateTime quando{{2026, 8, 3}, {9, 0, 0, 0}};
  const std::string chave = GerarChaveAcesso(35, quando, "12.ABC.345/01DE-35", 1, 123, 1, 12345678, 55);
  ASSERT_EQ(chave.size(), 44u);
  // State 35, then 2608 for August 2026, then the 14 characters of the CNPJ without its mask.
  EXPECT_EQ(chave.substr(0, 20), "352608" "12ABC34501DE35");
  // Works out the check digit apart from the library: weights run from 2 to 9 and start over, from
  // the right. The letter A adds 65 - 48 = 17 times its weight.
  int soma = 0, peso = 2;
  // The test happens before the decrement, so the unsigned index runs from 42 down to 0 and the
  // body never sees a wrapped value.
  for (std::size_t i = 43; i-- > 0;) {
    soma += (chave[i] - 48) * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  const int r = soma % 11;
  EXPECT_EQ(chave[43] - '0', r < 2 ? 0 : 11 - r);
  // Starts at -1, which no digit equals, so a call that left it unwritten would fail the
  // comparison below.
  int dv = -1;
  ASSERT_TRUE(CalcularDigitoChave(chave.substr(0, 43), dv));
  EXPECT_EQ(dv, chave[43] - '0');
  EXPECT_TRUE(ValidarChaveAcesso(chave));
  EXPECT_EQ(DocumentoEmitenteDaChave(chave), "12ABC34501DE35");
  EXPECT_EQ(ModeloDaChave(chave), "55");
  // Twenty key characters in groups of four with four blanks between them make the 24 compared
  // here.
  EXPECT_EQ(FormatarChaveAcesso(chave).substr(0, 24), "3526 0812 ABC3 4501 DE35");
  // As the Id attribute carries it, with its "NFe" prefix.
  EXPECT_TRUE(ValidarChaveAcesso("NFe" + chave));
  EXPECT_EQ(DocumentoEmitenteDaChave("NFe" + chave), "12ABC34501DE35");
  EXPECT_EQ(CodigoNumericoDaChave("NFe" + chave), 12345678);
  EXPECT_EQ(FormatarChaveAcesso("NFe" + chave), FormatarChaveAcesso(chave));
  // Letters anywhere else, or a CNPJ whose check digits do not match, make it invalid.
  std::string foraDoDocumento = chave;
  // Offset 21 is the second digit of the model, outside the issuer's 14 characters.
  foraDoDocumento[21] = 'A';
  EXPECT_FALSE(ValidarChaveAcesso(foraDoDocumento));
  const std::string outroDigito = GerarChaveAcesso(35, quando, "12ABC34501DE36", 1, 123, 1, 12345678, 55);
  EXPECT_FALSE(ValidarChaveAcesso(outroDigito));
}

TEST(AccessKeyCheckDigit, ZeroForRemainderZeroOrOne) {
  // Search the numeric code until the weighted sum leaves remainder 0 or 1 and compare
  // with an independent sum.
  int vistos = 0;
  // Tries up to 99 consecutive codes and stops early once two keys with remainder 0 or 1 have been
  // seen. Keys met on the way check the ordinary 11 - remainder case.
  for (int codigo = 10000001; codigo < 10000100 && vistos < 2; ++codigo) {
    const std::string k = GerarChaveAcesso(35, {{2024, 1, 1}, {}}, "11222333000181", 1, 1, 1,
                                           codigo, 55);
    // The same sum as for a numeric key: offset 42 weighs 2, offset 35 weighs 9, and offset 34
    // starts again at 2.
    int soma = 0, peso = 2;
    for (int i = 42; i >= 0; --i) {
      soma += (k[i] - '0') * peso;
      peso = peso == 9 ? 2 : peso + 1;
    }
    if (soma % 11 < 2) {
      EXPECT_EQ(k.back(), '0') << k;
      ++vistos;
    } else {
      EXPECT_EQ(k.back() - '0', 11 - soma % 11) << k;
    }
  }
  // Without this the test could pass without having met a single key of the special case.
  EXPECT_GT(vistos, 0);
}

TEST(NumericCode, RandomCodesAreValidAndVary) {
  // Collects the distinct codes, so its size after the loop shows how many of the 50 draws
  // differed.
  std::set<std::int64_t> vistos;
  for (int i = 0; i < 50; ++i) {
    const std::int64_t c = GerarCodigoNumerico(1234, 8);
    EXPECT_GE(c, 0);
    // The bound is exclusive: 99999999 itself must not come out, although it fits in eight digits.
    EXPECT_LT(c, 99999999);
    EXPECT_TRUE(CodigoNumericoValido(c, 1234, 8));
    vistos.insert(c);
  }
  // At least 46 of the 50 must differ. The margin allows for chance repeats, since the draws are
  // random.
  EXPECT_GT(vistos.size(), 45u);
}

TEST(Formatting, KeyAndDocumentNumber) {
  EXPECT_EQ(FormatarChaveAcesso("52060433009911002506550120000007800267301615"),
            "5206 0433 0099 1100 2506 5501 2000 0007 8002 6730 1615");
  // Dots, hyphens and blanks in the input are dropped before the digits are grouped again,
  // wherever they stand.
  EXPECT_EQ(FormatarChaveAcesso("5206.0433-0099 1100250655012000000780026730161 5"),
            "5206 0433 0099 1100 2506 5501 2000 0007 8002 6730 1615");
  EXPECT_EQ(FormatarNumeroDocumento("1234"), "000.001.234");
  // The blanks go first and then only the first nine of the ten digits are kept; the shorter
  // number above is zero-filled to nine.
  EXPECT_EQ(FormatarNumeroDocumento(" 1234567890 "), "123.456.789");
}

// Recomputes the drawback check digit independently and needs at least eight digits in `d`. For
// 24123456 the sum is 18+32+7+12+15+16+15+12 = 127, the remainder is 6 and the digit is 5.
int dvPesos2a9(const std::string& d) {
  const int pesos[] = {9, 8, 7, 6, 5, 4, 3, 2};  // eight digits, 2 on the right
  int soma = 0;
  for (int i = 0; i < 8; ++i) soma += (d[i] - '0') * pesos[i];
  return soma % 11 < 2 ? 0 : 11 - soma % 11;
}

TEST(NumberChecks, ExportDrawbackRecopiNve) {
  char yy[8];
  // The prefixes come from today's date because the checks depend on the year: the current one
  // must be accepted and one five years ahead refused. Fixed years would make the results change
  // over time.
  std::snprintf(yy, sizeof yy, "%02d", rtl::Date::today().year % 100);
  char yyLonge[8];
  std::snprintf(yyLonge, sizeof yyLonge, "%02d", (rtl::Date::today().year + 5) % 100);
  EXPECT_TRUE(RegistroExportacaoValido(""));
  EXPECT_TRUE(RegistroExportacaoValido("000000000000"));
  EXPECT_TRUE(RegistroExportacaoValido(std::string(yy) + "1234567001"));
  // Differs from the accepted number above only in its last three digits, 000 instead of 001.
  EXPECT_FALSE(RegistroExportacaoValido(std::string(yy) + "1234567000"));
  EXPECT_FALSE(RegistroExportacaoValido(std::string(yyLonge) + "1234567001"));
  EXPECT_FALSE(RegistroExportacaoValido(std::string(yy) + "12345670011"));
  EXPECT_FALSE(RegistroExportacaoValido(std::string(yy) + "123456700A"));

  std::string draw = std::string(yy) + "123456";
  draw += static_cast<char>('0' + dvPesos2a9(draw));
  EXPECT_TRUE(NumeroDrawbackValido(draw));
  EXPECT_TRUE(NumeroDrawbackValido("20" + draw));  // 11 digits: the last nine count
  std::string errado = draw;
  // Moves the check digit to another digit, wrapping 9 to 0, so the text stays numeric and only
  // the digit is wrong.
  errado[8] = errado[8] == '9' ? '0' : static_cast<char>(errado[8] + 1);
  EXPECT_FALSE(NumeroDrawbackValido(errado));
  std::string longe = std::string(yyLonge) + "123456";
  // The check digit is correct for this number, which leaves the year as the reason for the
  // refusal.
  longe += static_cast<char>('0' + dvPesos2a9(longe));
  EXPECT_FALSE(NumeroDrawbackValido(longe));
  EXPECT_FALSE(NumeroDrawbackValido("1234"));

  // The accepted number has 20 digits. The refused ones change the last digit, change the one
  // before it, or drop a digit.
  EXPECT_TRUE(NumeroRECOPIValido("20190000000000012314"));
  EXPECT_FALSE(NumeroRECOPIValido("20190000000000012315"));
  EXPECT_FALSE(NumeroRECOPIValido("20190000000000012324"));
  EXPECT_FALSE(NumeroRECOPIValido("2019000000000001231"));

  // Two letters followed by four digits, in either case. The refused texts put a digit among the
  // letters, a letter among the digits, or have the wrong length.
  EXPECT_TRUE(NVEValido("AA0001"));
  EXPECT_TRUE(NVEValido("ab1234"));
  EXPECT_FALSE(NVEValido("A10001"));
  EXPECT_FALSE(NVEValido("AAA001"));
  EXPECT_FALSE(NVEValido("AA00012"));
  EXPECT_FALSE(NVEValido("AA001"));
}

TEST(Signature, SignedWhereverTheElementStandsInAnyCase) {
  // An opening "<" followed by the whole name is enough, even when the tag is cut short. The bare
  // word in a text and a name lacking its last letter do not count.
  const std::pair<const char*, bool> casos[] = {
      {"<NFe><SIGNATURE xmlns=\"x\"/></NFe>", true},
      {"<Signature/><NFe/>", true},
      {"<NFe/><sIgNaTuRe", true},
      {"<NFe/>", false},
      {"<NFe>signature</NFe>", false},
      {"<NFe/><signatur", false},
      {"", false}};
  for (const auto& [xml, assinado] : casos) EXPECT_EQ(XmlEstaAssinado(xml), assinado) << xml;
}

TEST(Signature, TemplateAndReferenceId) {
  // Compares the whole text, including the blank before each "/>", so a change of spacing fails
  // here too. The identifier gets a "#" in front of it in the Reference.
  EXPECT_EQ(MontarModeloAssinatura("NFe123", true, "", dgstSHA1),
            "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
            "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
            "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\" />"
            "<Reference URI=\"#NFe123\"><Transforms>"
            "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\" />"
            "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\" />"
            "</Transforms><DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\" />"
            "<DigestValue></DigestValue></Reference></SignedInfo>"
            "<SignatureValue></SignatureValue><KeyInfo><X509Data><X509Certificate>"
            "</X509Certificate></X509Data></KeyInfo></Signature>");
  // An empty identifier gives an empty URI without "#", false leaves out the X509Data block, and
  // the third argument goes in right after the namespace, so it brings its own leading blank.
  const std::string sha256 = MontarModeloAssinatura("", false, " Id=\"ass\"", dgstSHA256);
  EXPECT_NE(sha256.find("<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"ass\">"),
            std::string::npos);
  EXPECT_NE(sha256.find("<Reference URI=\"\">"), std::string::npos);
  EXPECT_NE(sha256.find("xmldsig-more#rsa-sha256"), std::string::npos);
  EXPECT_NE(sha256.find("xmlenc#sha256"), std::string::npos);
  EXPECT_EQ(sha256.find("X509Data"), std::string::npos);
  EXPECT_NE(MontarModeloAssinatura("a", false, "", dgstSHA512).find("xmlenc#sha512"),
            std::string::npos);

  const std::string nfe =
      "<NFe><infNFe versao=\"4.00\" Id=\"NFe52060433009911002506550120000007800267301615\">"
      "<ide/></infNFe></NFe>";
  EXPECT_EQ(ExtrairURI(nfe, "infNFe", "Id"), "NFe52060433009911002506550120000007800267301615");
  EXPECT_EQ(ExtrairURI(nfe), "NFe52060433009911002506550120000007800267301615");
  // An element that is not there, or one without an Id, gives an empty text; exceptions are kept
  // for an Id whose quotes are missing.
  EXPECT_EQ(ExtrairURI(nfe, "evento"), "");
  EXPECT_EQ(ExtrairURI("<a b=\"1\"/>"), "");
  try {
    ExtrairURI("<infNFe Id=NFe1>");
    // Reached only when no exception was raised, which would otherwise let the test pass
    // unnoticed.
    ADD_FAILURE();
  } catch (const ERUDaDFeException& e) {
    EXPECT_STREQ(e.what(), "Não encontrei inicio do URI: aspas inicial");
  }
  try {
    ExtrairURI("<infNFe Id=\"NFe1>");
    ADD_FAILURE();
  } catch (const ERUDaDFeException& e) {
    EXPECT_STREQ(e.what(), "Não encontrei inicio do URI: aspas final");
  }
}

TEST(Csrt, HashOfThePublishedExample) {
  const std::string hash =
      CalcularHashCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO", "41180678393592000146558900000006041028190697");
  EXPECT_EQ(hash, "aWv6LeEM4X6u4+qBI2OYZ8grigw=");
  // 28 characters is the Base64 length of a 20-byte digest: 4 * ((20 + 2) / 3) = 28.
  EXPECT_EQ(CalcularHashCSRT("x", "y").size(), 28u);
}

TEST(Municipalities, SearchByCodeAndByName) {
  std::string uf;
  EXPECT_EQ(ObterMunicipioPorCodigo(3550308, uf), "São Paulo");
  EXPECT_EQ(uf, "SP");
  EXPECT_EQ(ObterMunicipioPorCodigo(5101837, uf), "Boa Esperança do Norte");
  EXPECT_EQ(uf, "MT");
  EXPECT_EQ(ObterMunicipioPorCodigo(9950308, uf), "");  // state code 99 is not valid
  // A failed search must also clear the state, which still held MT from the call before.
  EXPECT_EQ(uf, "");
  EXPECT_EQ(ObterMunicipioPorCodigo(3500000, uf), "");
  EXPECT_EQ(ObterCodigoMunicipio("São Paulo", "SP"), 3550308);
  EXPECT_EQ(ObterCodigoMunicipio("SAO PAULO", "SP"), 3550308);
  EXPECT_EQ(ObterCodigoMunicipio("Espigão D'Oeste", "RO"), 1100098);
  EXPECT_EQ(ObterCodigoMunicipio("Bom Jesus", "RS"), 4302303);  // exact name before partial
  EXPECT_EQ(ObterCodigoMunicipio("Cidade Que Nao Existe", "SP"), 0);
  EXPECT_EQ(ObterCodigoMunicipio("São Paulo", "RJ"), 0);
  EXPECT_EQ(TRUDaIBGE::Municipios().size(), 5571u);
  EXPECT_EQ(ObterTabelaIBGE("/tmp/x").CacheArquivo, "/tmp/x/RUDaIBGE.txt");
  // The separator is added only when the directory does not already end in one.
  EXPECT_EQ(ObterTabelaIBGE("/tmp/y/").CacheArquivo, "/tmp/y/RUDaIBGE.txt");
}

TEST(GroupExtraction, WithOwnOrGivenNamespace) {
  const std::string ns = "http://www.portalfiscal.inf.br/nfe";
  // The XML declaration is carried over in front of the group, and the given namespace is added
  // because the element has none.
  EXPECT_EQ(ExtrairGrupoComNamespace("<?xml version=\"1.0\"?><a><NFe><x/></NFe></a>", "NFe", ns),
            "<?xml version=\"1.0\"?><NFe xmlns=\"" + ns + "\"><x/></NFe>");
  EXPECT_EQ(ExtrairGrupoComNamespace("<a><NFe xmlns=\"urn:y\"><x/></NFe></a>", "NFe", ns),
            "<NFe xmlns=\"urn:y\"><x/></NFe>");
  // The element is found despite its prefix and lower case. It comes out under the requested name,
  // with the given namespace and without its Id.
  EXPECT_EQ(ExtrairGrupoComNamespace("<a><ns2:nfe Id=\"1\"><x/></ns2:nfe></a>", "NFe", ns),
            "<NFe xmlns=\"" + ns + "\"><x/></NFe>");
  // NFeX begins with the searched name but is another element, so nothing is extracted.
  EXPECT_EQ(ExtrairGrupoComNamespace("<a><NFeX><x/></NFeX></a>", "NFe", ns), "");
}

}  // namespace
}  // namespace fiscal
