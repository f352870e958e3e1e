/*
 * Checks the shared helpers of the fiscal documents: state codes, summer time and UTC offsets, the
 * 44-digit access key, code checks, and the treatment of XML text. Most tests call a pure function
 * and compare its result. Those that change the process-wide time-zone setting or the date-time
 * hook use a fixture that restores them. The expected offsets depend on the summer-time periods,
 * which in turn depend on the date of Easter.
 */
#include "fiscal/base/fscAuxiliar.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "fiscal/base/ERUDaDFeException.h"

namespace fiscal {
namespace {

// Omitted time parts mean midnight, and milliseconds are always zero.
rtl::DateTime dh(int y, int m, int d, int hh = 0, int nn = 0, int ss = 0) {
  return {{y, m, d}, {hh, nn, ss, 0}};
}

// The example key of the taxpayer guide: GO, 2006-04, CNPJ 33.009.911/0025-06, model 55,
// series 012, number 780, emission 0, code 26730161, check digit 5.
const char* const kChaveExemplo = "52060433009911002506550120000007800267301615";

// Restores the process-wide time-zone setting after each test.
class TimeZone : public ::testing::Test {
 protected:
  void SetUp() override { salvo_.Assign(TimeZoneConfGlobal()); }
  // Runs even when a test stops at a failed assertion. The null argument removes any hook a test
  // installed, which would otherwise change the dates of later tests.
  void TearDown() override {
    TimeZoneConfGlobal().Assign(salvo_);
    DefinirTratarDataHoraUF(nullptr);
  }
  void modo(TTimeZoneModoDeteccao m) { TimeZoneConfGlobal().setModoDeteccao(m); }
  TTimeZoneConf salvo_;
};

TEST(States, CodesAndAbbreviations) {
  EXPECT_EQ(SiglaUFDoCodigo(35), "SP");
  // 90 and 91 are not codes of a state but read as DF, so code and abbreviation do not map one to
  // one.
  EXPECT_EQ(SiglaUFDoCodigo(90), "DF");
  EXPECT_EQ(SiglaUFDoCodigo(91), "DF");
  EXPECT_EQ(SiglaUFDoCodigo(99), "");
  EXPECT_EQ(CodigoUFDaSigla("SP"), 35);
  // EX passes as an abbreviation below but has no state code, so 0 here does not by itself mean an
  // invalid abbreviation.
  EXPECT_EQ(CodigoUFDaSigla("EX"), 0);
  // Abbreviations are compared exactly; lower case is unknown.
  EXPECT_EQ(CodigoUFDaSigla("sp"), 0);
  EXPECT_TRUE(SiglaUFValida("EX"));
  EXPECT_FALSE(SiglaUFValida("rs"));
  EXPECT_TRUE(ValidarCodigoUF(91));
  EXPECT_FALSE(ValidarCodigoUF(0));
}

TEST(SummerTime, PublishedStartAndEndDates) {
  // Start: third Sunday of October, first Sunday of November in 2018; none after.
  EXPECT_EQ(InicioHorarioVerao(2016), (rtl::Date{2016, 10, 16}));
  EXPECT_EQ(InicioHorarioVerao(2017), (rtl::Date{2017, 10, 15}));
  EXPECT_EQ(InicioHorarioVerao(2018), (rtl::Date{2018, 11, 4}));
  // A year without a start yields a null date, which callers must test before comparing.
  EXPECT_TRUE(InicioHorarioVerao(2019).isNull());
  // End: third Sunday of February, a week later when it is the Carnival Sunday.
  EXPECT_EQ(FimHorarioVerao(2017), (rtl::Date{2017, 2, 19}));
  // Carnival Sunday is 49 days before Easter. Easter 2012 was April 8, so it fell on February 19,
  // the third Sunday, and the end moved to the 26th.
  EXPECT_EQ(FimHorarioVerao(2012), (rtl::Date{2012, 2, 26}));  // Carnival on Feb 19
  EXPECT_EQ(FimHorarioVerao(2015), (rtl::Date{2015, 2, 22}));  // Carnival on Feb 15
  // Easter on April 21 puts Carnival on March 3, so the third Sunday stands.
  EXPECT_EQ(FimHorarioVerao(2019), (rtl::Date{2019, 2, 17}));
  EXPECT_TRUE(FimHorarioVerao(2020).isNull());
  // Easter is checked by itself because the end dates above rest on it.
  EXPECT_EQ(DomingoDePascoa(2024), (rtl::Date{2024, 3, 31}));
  EXPECT_EQ(DomingoDePascoa(2019), (rtl::Date{2019, 4, 21}));
}

TEST(SummerTime, InAndOutOfThePeriods) {
  struct Caso {
    const char* uf;
    rtl::DateTime quando;
    bool verao;
  };
  // A period runs across the new year: a date in January or February belongs to the one that
  // started the year before. The end is exclusive, since 23:59:59 on the eve still counts and
  // 00:00 on the day does not. December 2019 is outside because no period started that year.
  const Caso casos[] = {
      {"SP", dh(2018, 12, 1, 12), true},
      {"SP", dh(2019, 12, 1, 12), false},
      {"SP", dh(2016, 10, 15, 23, 59, 59), false},  // the night before the start
      {"SP", dh(2016, 10, 16, 1), true},
      {"SP", dh(2017, 2, 18, 23, 59, 59), true},
      {"SP", dh(2017, 2, 19, 0), false},           // clocks went back at this instant
      {"RS", dh(2012, 2, 20, 10), true},           // the Carnival week stays in summer time
      {"RS", dh(2012, 2, 26, 10), false},
      {"SP", dh(2019, 2, 16, 12), true},
      {"SP", dh(2019, 2, 17, 12), false},
      {"BA", dh(2018, 12, 1, 12), false},           // BA did not observe it
      {"AM", dh(2018, 12, 1, 12), false},
      {"sp", dh(2018, 12, 1, 12), false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(HorarioVeraoNaUF(c.uf, c.quando), c.verao)
        << c.uf << " " << DataHoraSemFuso(c.quando);
}

TEST_F(TimeZone, StateTableOffsets) {
  modo(tzPCN);
  // The state's base offset of -03:00 moves one hour forward in summer time; MT goes from -04:00
  // to -03:00 in the same way.
  EXPECT_EQ(FusoHorarioDaUF("SP", dh(2018, 12, 1, 12)), "-02:00");
  EXPECT_EQ(FusoHorarioDaUF("SP", dh(2019, 12, 1, 12)), "-03:00");
  EXPECT_EQ(FusoHorarioDaUF("MT", dh(2018, 12, 1, 12)), "-03:00");
  EXPECT_EQ(FusoHorarioDaUF("MT", dh(2019, 12, 1, 12)), "-04:00");
  // AM lies in the same base offset as MT but did not observe summer time, so the December date
  // changes nothing.
  EXPECT_EQ(FusoHorarioDaUF("AM", dh(2018, 12, 1, 12)), "-04:00");
  EXPECT_EQ(FusoHorarioDaUF("AC", dh(2018, 12, 1, 12)), "-05:00");
  EXPECT_EQ(FusoHorarioDaUF("AC", dh(2024, 6, 1, 12)), "-05:00");
  // An unknown state falls back to -03:00 with no summer hour, unlike the empty one below.
  EXPECT_EQ(FusoHorarioDaUF("XX", dh(2018, 12, 1, 12)), "-03:00");
  EXPECT_EQ(FusoHorarioDaUF("", dh(2018, 12, 1, 12)), "-02:00");  // counts as DF
  // Code 35 is SP. January 2024 comes after the last summer period, while January 2017 in RS below
  // falls inside one.
  EXPECT_EQ(DataHoraComFusoUF(35, dh(2024, 1, 5, 8, 7, 6)), "2024-01-05T08:07:06-03:00");
  EXPECT_EQ(DataHoraComFusoUF(43, dh(2017, 1, 5, 8, 7, 6)), "2017-01-05T08:07:06-02:00");
}

TEST_F(TimeZone, ManualOffsetChecks) {
  TTimeZoneConf conf;
  // Outside manual mode the setter ignores the value without an error, so the mode has to be set
  // first.
  conf.setTimeZoneStr("-03:00");  // not manual: stays empty
  EXPECT_EQ(conf.TimeZoneStr(), "");
  conf.setModoDeteccao(tzManual);
  // Entering manual mode without a value starts from the system's offset.
  EXPECT_EQ(conf.TimeZoneStr(), FusoHorarioSistema());
  conf.setTimeZoneStr("-03:00");
  struct Caso {
    const char* valor;
    const char* mensagem;
  };
  // The checks run in order and the first failure gives the message. "03:00" also lacks a sign,
  // yet its length of 5 is what gets reported. "-3:000" has six characters and a sign, so it gets
  // as far as the colon check.
  const Caso casos[] = {
      {"03:00", "Tamanho de TimeZone deve ser 6. Ex: -03:00"},
      {"*03:00", "Primeiro caractere deve ser \"+,-\". Ex: -03:00"},
      {"-3:000", "Quarto caractere deve ser \":\". Ex: -03:00"},
      {"-15:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"+15:00", "Hora deve estar entre -11 a +14. Ex: -03:00"},
      {"-03:75", "Minuto deve estar entre 0 a 59. Ex: -03:00"},
  };
  for (const auto& c : casos) {
    try {
      conf.setTimeZoneStr(c.valor);
      // Reached only when the setter did not throw.
      ADD_FAILURE() << c.valor << " was accepted";
    } catch (const ERUDaException& e) {
      EXPECT_STREQ(e.what(), c.mensagem) << c.valor;
    }
    // Validation comes before the assignment, so a refused value leaves the former one in place.
    EXPECT_EQ(conf.TimeZoneStr(), "-03:00") << "old value kept after " << c.valor;
  }
  conf.setTimeZoneStr("+14:00");
  EXPECT_EQ(conf.TimeZoneStr(), "+14:00");
  // Leaving manual mode discards the manual value.
  conf.setModoDeteccao(tzPCN);
  EXPECT_EQ(conf.TimeZoneStr(), "");
}

TEST_F(TimeZone, GlobalSettingAndHook) {
  TTimeZoneConf manual;
  manual.setModoDeteccao(tzManual);
  manual.setTimeZoneStr("-04:30");
  TimeZoneConfGlobal().Assign(manual);
  // The manual offset applies whatever the state's own offset is.
  EXPECT_EQ(DataHoraComFusoSiglaUF("SP", dh(2024, 1, 5, 8)), "2024-01-05T08:00:00-04:30");

  // A hook replaces both the offset and the date-time.
  DefinirTratarDataHoraUF([](const std::string& uf, const rtl::DateTime& d) {
    // The offset varies with the state and the date moves by one day, so the checks below can tell
    // that both parts of the pair are used.
    return std::make_pair(std::string(uf == "RJ" ? "+01:00" : "+02:00"),
                          rtl::DateTime{d.date.addDays(1), d.time});
  });
  // Manual mode is still set here, so the hook takes precedence over it.
  EXPECT_EQ(DataHoraComFusoSiglaUF("RJ", dh(2024, 1, 5, 8)), "2024-01-06T08:00:00+01:00");
  // This call returns the hook's date-time alone, without the offset.
  EXPECT_EQ(AjustarDataHoraUF(35, dh(2024, 1, 5, 8)), dh(2024, 1, 6, 8));
}

TEST_F(TimeZone, GlobalSettingFromWorkerThreads) {
  TTimeZoneConf a, b;
  a.setModoDeteccao(tzManual);
  a.setTimeZoneStr("-03:00");
  b.setModoDeteccao(tzManual);
  b.setTimeZoneStr("-05:00");
  std::vector<std::thread> threads;
  // Atomic because several threads may set it; the expectation itself waits for the main thread.
  std::atomic<bool> incoerente{false};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 2000; ++i) {
        // Odd threads assign -03:00 and even ones -05:00. Another thread may assign between this
        // line and the next, so either value is right. A third value would mean that a reader saw
        // a half-copied setting, such as the mode of one with the text of another.
        TimeZoneConfGlobal().Assign(t % 2 ? a : b);
        const std::string fuso = FusoHorarioDaUF("SP", dh(2024, 1, 1));
        if (fuso != "-03:00" && fuso != "-05:00") incoerente = true;
      }
    });
  }
  // Destroying a thread that is still joinable ends the program, and the fixture must not restore
  // the setting while workers still write it.
  for (auto& th : threads) th.join();
  EXPECT_FALSE(incoerente);
}

TEST(AccessKey, CheckDigitAndFieldsOfThePublishedExample) {
  int dv = -1;
  // The weights 2 to 9 repeat from the right over 43 digits. The example's sum is 644, remainder
  // 6, and 11 - 6 = 5. Any other length returns false, as for "123" below.
  ASSERT_TRUE(CalcularDigitoChave(std::string(kChaveExemplo).substr(0, 43), dv));
  EXPECT_EQ(dv, 5);
  EXPECT_FALSE(CalcularDigitoChave("123", dv));
  EXPECT_TRUE(ValidarChaveAcesso(kChaveExemplo));
  // Blanks between groups of four, as the key is printed, are ignored.
  EXPECT_TRUE(ValidarChaveAcesso("5206 0433 0099 1100 2506 5501 2000 0007 8002 6730 1615"));
  EXPECT_FALSE(ValidarChaveAcesso("52060433009911002506550120000007800267301614"));
  // One digit short: 43 instead of 44.
  EXPECT_FALSE(ValidarChaveAcesso("5206043300991100250655012000000780026730161"));
  EXPECT_EQ(ModeloDaChave(kChaveExemplo), "55");
  EXPECT_EQ(CodigoUFDaChave(kChaveExemplo), 52);
  EXPECT_EQ(SerieDaChave(kChaveExemplo), 12);
  EXPECT_EQ(TipoEmissaoDaChave(kChaveExemplo), 0);
  EXPECT_EQ(CodigoNumericoDaChave(kChaveExemplo), 26730161);
  EXPECT_EQ(DigitoVerificadorDaChave(kChaveExemplo), 5);
  EXPECT_EQ(DocumentoEmitenteDaChave(kChaveExemplo), "33009911002506");
}

TEST(AccessKey, IssuerDocumentByModelSeriesAndEmission) {
  // 35 2401 [14 digits of issuer] model series number tpEmis code dv (digits only matter).
  auto chave = [](const char* doc14, const char* modelo, const char* serie, char tpEmis) {
    // 6 + 14 + 2 + 3 + 9 + 1 + 8 + 1 = 44 digits. The last one is a fixed 0 and not a computed
    // check digit, so these keys suit only functions that read fields by position.
    return std::string("352401") + doc14 + modelo + serie + "000000001" + tpEmis + "12345678" + "0";
  };
  const char* comCpf = "00011144477735";
  // The issuer field always has 14 digits, and a CPF is padded there with three zeros. Series 920
  // marks the issuer as a person, so the padding is dropped; series 001 on the next line returns
  // the same digits whole.
  EXPECT_EQ(DocumentoEmitenteDaChave(chave(comCpf, "55", "920", '1')), "11144477735");
  EXPECT_EQ(DocumentoEmitenteDaChave(chave(comCpf, "55", "001", '1')), comCpf);
  EXPECT_EQ(DocumentoEmitenteDaChave(chave(comCpf, "58", "930", '1')), "11144477735");
  // For model 57 the emission type decides instead of the series: 3 gives the CPF, 1 keeps all 14
  // digits.
  EXPECT_EQ(DocumentoEmitenteDaChave(chave(comCpf, "57", "001", '3')), "11144477735");
  EXPECT_EQ(DocumentoEmitenteDaChave(chave(comCpf, "57", "001", '1')), comCpf);
  // Model 59 (CF-e): series is the 9-digit equipment number, emission type is 0.
  const std::string cfe = "35240111222333000181590001234561234561234560";
  // After model 59 come nine digits of equipment, six of number, six of code and the check digit.
  // 000123456 therefore reads as 123456, and the code has six digits instead of eight.
  EXPECT_EQ(SerieDaChave(cfe), 123456);
  EXPECT_EQ(TipoEmissaoDaChave(cfe), 0);
  EXPECT_EQ(CodigoNumericoDaChave(cfe), 123456);
}

TEST(AccessKey, NumericCodeRules) {
  // The last argument is the width to which the code is padded with zeros before its pattern is
  // examined. Runs of consecutive digits are refused.
  EXPECT_FALSE(CodigoNumericoValido(12345678, 5, 8));
  EXPECT_FALSE(CodigoNumericoValido(1234567, 5, 7));
  // A run may wrap from 9 to 0.
  EXPECT_FALSE(CodigoNumericoValido(90123456, 5, 8));
  EXPECT_FALSE(CodigoNumericoValido(1234567, 5, 8));  // 01234567
  EXPECT_FALSE(CodigoNumericoValido(123456, 5, 7));   // 0123456
  EXPECT_FALSE(CodigoNumericoValido(77777777, 5, 8));
  EXPECT_FALSE(CodigoNumericoValido(0, 5, 8));
  EXPECT_FALSE(CodigoNumericoValido(780, 780, 8));  // equal to the document number
  EXPECT_TRUE(CodigoNumericoValido(26730161, 780, 8));
  EXPECT_TRUE(CodigoNumericoValido(12345678, 5, 7));  // an 8-digit run is fine for 7
}

TEST(Checks, YearMonthCountryServiceMunicipalityModel) {
  // The text is year then month, two digits each, so this is month 13.
  EXPECT_FALSE(ValidarAnoMes("2413"));
  EXPECT_TRUE(ValidarAnoMes("2412"));
  EXPECT_FALSE(ValidarAnoMes("2400"));
  EXPECT_FALSE(ValidarAnoMes("24a1"));
  // Three results are possible: 1 for a listed code, 0 for a correct check digit on an unlisted
  // code, and -1 for a wrong digit. For 105 the sum 4*1 + 3*0 + 2*5 = 14 leaves 3, and 11 - 3 = 8.
  EXPECT_EQ(ValidarCodigoPais(1058), 1);  // Brazil
  EXPECT_EQ(ValidarCodigoPais(132), 1);   // 0132
  // 1236: 4*1+3*2+2*3 = 16, 16 mod 11 = 5, 11-5 = 6: right digit but not listed.
  EXPECT_EQ(ValidarCodigoPais(1236), 0);
  EXPECT_EQ(ValidarCodigoPais(1237), -1);
  EXPECT_TRUE(ValidarItemListaServicos(101));
  EXPECT_TRUE(ValidarItemListaServicos(4001));
  EXPECT_FALSE(ValidarItemListaServicos(109));
  // Weights 1 and 2 alternate, and the digits of each product are added: 355030 gives 3 + 1 + 5 +
  // 0 + 3 + 0 = 12, so 8 completes it to 20.
  EXPECT_TRUE(CodigoMunicipioValido(3550308));  // São Paulo
  EXPECT_TRUE(CodigoMunicipioValido(4314902));  // Porto Alegre
  EXPECT_FALSE(CodigoMunicipioValido(3550307));
  EXPECT_FALSE(CodigoMunicipioValido(3500000));
  // The sum for 220191 is 19, which asks for 1. The 9 passes only through the exceptions, and 0 on
  // the next line is neither.
  EXPECT_TRUE(CodigoMunicipioValido(2201919));  // exception list
  EXPECT_FALSE(CodigoMunicipioValido(2201910));
  // Accepted as a special code, although its check digit would work out as 6.
  EXPECT_TRUE(CodigoMunicipioValido(9999999));
  EXPECT_FALSE(CodigoMunicipioValido(9950308));
  // The accepted models depend on the layout version: 2 is refused at 3.10 and allowed at 4.00.
  EXPECT_TRUE(ModeloNFRefValido(1, 3.10));
  EXPECT_FALSE(ModeloNFRefValido(2, 3.10));
  EXPECT_TRUE(ModeloNFRefValido(2, 4.00));
  EXPECT_FALSE(ModeloNFRefValido(3, 4.00));
  // 20010602 with weights 9 to 2 gives 52, remainder 8, so the digit is 3.
  EXPECT_TRUE(InscricaoSuframaValida("200106023"));
  EXPECT_FALSE(InscricaoSuframaValida("200106024"));
  EXPECT_TRUE(CNPJouCPFValido("11.222.333/0001-81"));
  EXPECT_TRUE(CNPJouCPFValido("111.444.777-35"));
  EXPECT_TRUE(TextoNumericoValido("0123"));
  EXPECT_FALSE(TextoNumericoValido(""));
  EXPECT_FALSE(TextoNumericoValido("12 3"));
}

TEST(Text, FieldTreatment) {
  // Escaping happens once, accents go, blanks collapse, line breaks follow QuebraLinha.
  EXPECT_EQ(TratarTextoCampo(true, " Pão & \"Cia\"  <x>  'a' ", true, true, ";"),
            "Pao &amp; &quot;Cia&quot; &lt;x&gt; &#39;a&#39;");
  // The input counts as plain text, never as already escaped, so its ampersand is escaped again.
  EXPECT_EQ(TratarTextoCampo(true, "&amp;", true, true, ""), "&amp;amp;");
  EXPECT_EQ(TratarTextoCampo(false, "Ação", false, false, ""), "Ação");
  EXPECT_EQ(TratarTextoCampo(false, "a€b", false, false, ""), "a€b");    // in the code page
  EXPECT_EQ(TratarTextoCampo(false, "a\u4e2db", false, false, ""), "a?b");  // not in it
  // With accent removal on, a character outside the code page becomes a blank instead of '?'.
  EXPECT_EQ(TratarTextoCampo(false, "a\u4e2db", true, false, ""), "a b");
  // A carriage return with a line feed counts as one break, and either alone counts as one too.
  EXPECT_EQ(TratarTextoCampo(true, "linha 1\r\nlinha 2\rlinha 3\n", true, true, ";"),
            "linha 1;linha 2;linha 3;");
  // With an empty separator the break vanishes and the two words join.
  EXPECT_EQ(TratarTextoCampo(true, "um\ndois", true, true, ""), "umdois");
  EXPECT_EQ(TratarTextoCampo(false, "a   b", false, false, ""), "a   b");
}

TEST(Text, Decoding) {
  EXPECT_EQ(DecodificarTextoXML("&amp;lt;"), "&lt;");  // decoded once
  EXPECT_EQ(DecodificarTextoXML("&amp;amp;&lt;"), "&amp;<");
  EXPECT_EQ(DecodificarTextoXML(" A &amp; B &quot;c&quot; &#39;d&#39; &lt;e&gt; "),
            "A & B \"c\" 'd' <e>");
  // CDATA content is already literal, so entities inside it stay as written.
  EXPECT_EQ(DecodificarTextoXML("<![CDATA[a &amp; b]]>"), "a &amp; b");
  EXPECT_EQ(DecodificarTextoXML("Jos&#xE9;"), "José");
  EXPECT_EQ(DecodificarTextoXML("&#x41;&#x41;"), "AA");
  // A reference without hexadecimal digits loses its marks and keeps the characters between them.
  EXPECT_EQ(DecodificarTextoXML("x&#xZZ;y"), "xZZy");
}

TEST(Text, SmallHelpers) {
  // Outer blanks go first, then a number is padded to three digits; other text such as S/N is
  // untouched.
  EXPECT_EQ(AjustarNumeroEndereco(true, " 7 "), "007");
  EXPECT_EQ(AjustarNumeroEndereco(true, "12"), "012");
  EXPECT_EQ(AjustarNumeroEndereco(true, "S/N"), "S/N");
  EXPECT_EQ(AjustarNumeroEndereco(false, "7"), "7");
  EXPECT_EQ(IntToStrZeros(42, 5), "00042");
  // A number wider than the field loses its leading digits, not its last ones.
  EXPECT_EQ(IntToStrZeros(123456, 3), "456");
  EXPECT_EQ(SeVariant(true, 1, 2), 1);
  // An entry matches although the tag text goes on after it with the attribute's value.
  EXPECT_TRUE(TagNaLista("NFe xmlns=\"x\"", "|?xml version|NFe xmlns|infNFe versao|"));
  EXPECT_FALSE(TagNaLista("ide", "|?xml version|NFe xmlns|"));
  EXPECT_FALSE(TagNaLista("ide", ""));
  // The empty entry between two bars matches nothing.
  EXPECT_FALSE(TagNaLista("ide", "||"));
  // Positions count from 1, in the argument as in the result, which leaves 0 to mean not found.
  EXPECT_EQ(PosAPartirDe("b", "abcb", 1), 2u);
  EXPECT_EQ(PosAPartirDe("b", "abcb", 3), 4u);
  EXPECT_EQ(PosAPartirDe("x", "abcb", 1), 0u);
}

}  // namespace
// An instant given in UTC, on the clock of an offset or of a state: a certificate that
// ends on 17/12 at 01:30 UTC ends on 16/12 in Brasília.
TEST(FusoHorario, InstanteUTCNoFusoENaUF) {
  // The half hour shows that minutes are carried too: 01:30 plus 5:30 is 07:00 on the same day,
  // while three hours less is 22:30 on the day before.
  const rtl::DateTime utc{{2026, 12, 17}, {1, 30, 0, 0}};
  EXPECT_EQ(DataHoraUTCNoFuso(utc, "-03:00"), (rtl::DateTime{{2026, 12, 16}, {22, 30, 0, 0}}));
  EXPECT_EQ(DataHoraUTCNoFuso(utc, "+05:30"), (rtl::DateTime{{2026, 12, 17}, {7, 0, 0, 0}}));
  EXPECT_EQ(DataHoraUTCNoFuso({{2027, 1, 1}, {2, 0, 0, 0}}, "-04:00"), (rtl::DateTime{{2026, 12, 31}, {22, 0, 0, 0}}));
  // An offset that cannot be read leaves the instant unchanged.
  EXPECT_EQ(DataHoraUTCNoFuso(utc, "x"), utc);
  EXPECT_EQ(DataHoraUTCNaUF(utc, "SP").date, (rtl::Date{2026, 12, 16}));
  EXPECT_EQ(DataHoraUTCNaUF(utc, "AM").date, (rtl::Date{2026, 12, 16}));
  // At 04:30 UTC it is 01:30 in SP, so the date stays the same.
  EXPECT_EQ(DataHoraUTCNaUF({{2026, 12, 17}, {4, 30, 0, 0}}, "SP").date, (rtl::Date{2026, 12, 17}));
}

}  // namespace fiscal
