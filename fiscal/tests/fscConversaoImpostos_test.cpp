/*
 * Pins the tax code tables in both directions, value to text and text to value. Types whose codes
 * are unique go through one shared round-trip check. The ICMS situation gets its own test because
 * several of its values write the same code, so its reader expects longer or different texts to
 * tell them apart. The remaining tests fix the group lookups and what a reader returns for empty,
 * unknown or oddly written input, where the ok flag carries the verdict.
 */
#include "fiscal/codes/fscConversaoImpostos.h"

#include <gtest/gtest.h>

#include "fiscal/tests/TabelaTeste.h"

namespace fiscal {
namespace {

// Serves both CstPis and CstCofins, which list the same codes in the same order. It pairs each
// code with its ordinal: 0 is "01", 9 is "49", 10 is "50" and 32 is "99". Reordering either enum
// breaks its case.
std::vector<std::pair<int, std::string>> pisCofins() {
  const char* codigos[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09", "49", "50",
                           "51", "52", "53", "54", "55", "56", "60", "61", "62", "63", "64",
                           "65", "66", "67", "70", "71", "72", "73", "74", "75", "98", "99"};
  std::vector<std::pair<int, std::string>> r;
  // The bound is the length of the array above and has to change with it.
  for (int i = 0; i < 33; ++i) r.push_back({i, codigos[i]});
  return r;
}

TEST(TaxCodeTables, EveryEntryConvertsBothWays) {
  // A case belongs here only if no two of its values share a text, since otherwise reading back
  // could not return the value that was written. Types with no empty enumerator of their own use
  // ValorNaoInformado for "", as DeterminacaoBaseIcmsST and MotivoDesoneracaoICMS do, while others
  // such as CSOSNIcms have a named empty value.
  verificarAmbosSentidos({
      caso("OrigemMercadoria", OrigemMercadoriaToStr, StrToOrigemMercadoria,
           {{oeNacional, "0"}, {oeEstrangeiraImportacaoDireta, "1"},
            {oeEstrangeiraAdquiridaBrasil, "2"}, {oeNacionalConteudoImportacaoSuperior40, "3"},
            {oeNacionalProcessosBasicos, "4"}, {oeNacionalConteudoImportacaoInferiorIgual40, "5"},
            {oeEstrangeiraImportacaoDiretaSemSimilar, "6"},
            {oeEstrangeiraAdquiridaBrasilSemSimilar, "7"},
            {oeNacionalConteudoImportacaoSuperior70, "8"}, {oeReservadoParaUsoFuturo, "9"},
            {oeVazio, ""}}),
      caso("CSOSNIcms", CSOSNIcmsToStr, StrToCSOSNIcms,
           {{csosnVazio, ""}, {csosn101, "101"}, {csosn102, "102"}, {csosn103, "103"},
            {csosn201, "201"}, {csosn202, "202"}, {csosn203, "203"}, {csosn300, "300"},
            {csosn400, "400"}, {csosn500, "500"}, {csosn900, "900"}}),
      caso("DeterminacaoBaseIcms", DeterminacaoBaseIcmsToStr, StrToDeterminacaoBaseIcms,
           {{dbiMargemValorAgregado, "0"}, {dbiPauta, "1"}, {dbiPrecoTabelado, "2"},
            {dbiValorOperacao, "3"}, {dbiNenhum, ""}}),
      caso("DeterminacaoBaseIcmsST", DeterminacaoBaseIcmsSTToStr, StrToDeterminacaoBaseIcmsST,
           {{dbisPrecoTabelado, "0"}, {dbisListaNegativa, "1"}, {dbisListaPositiva, "2"},
            {dbisListaNeutra, "3"}, {dbisMargemValorAgregado, "4"}, {dbisPauta, "5"},
            {dbisValordaOperacao, "6"}, {ValorNaoInformado, ""}}),
      caso("MotivoDesoneracaoICMS", MotivoDesoneracaoICMSToStr, StrToMotivoDesoneracaoICMS,
           {{mdiTaxi, "1"}, {mdiDeficienteFisico, "2"}, {mdiProdutorAgropecuario, "3"},
            {mdiFrotistaLocadora, "4"}, {mdiDiplomaticoConsular, "5"},
            {mdiAmazoniaLivreComercio, "6"}, {mdiSuframa, "7"}, {mdiVendaOrgaosPublicos, "8"},
            {mdiOutros, "9"}, {mdiDeficienteCondutor, "10"}, {mdiDeficienteNaoCondutor, "11"},
            {mdiOrgaoFomento, "12"}, {mdiOlimpiadaRio2016, "16"}, {mdiSolicitadoFisco, "90"},
            {ValorNaoInformado, ""}}),
      caso("CstIpi", CstIpiToStr, StrToCstIpi,
           {{ipi00, "00"}, {ipi49, "49"}, {ipi50, "50"}, {ipi99, "99"}, {ipi01, "01"},
            {ipi02, "02"}, {ipi03, "03"}, {ipi04, "04"}, {ipi05, "05"}, {ipi51, "51"},
            {ipi52, "52"}, {ipi53, "53"}, {ipi54, "54"}, {ipi55, "55"}}),
      caso("CstPis", CstPisToStr, StrToCstPis, pisCofins()),
      caso("CstCofins", CstCofinsToStr, StrToCstCofins, pisCofins()),
      caso("IndSomaPISST", IndSomaPISSTToStr, StrToIndSomaPISST,
           {{ispNenhum, ""}, {ispPISSTNaoCompoe, "0"}, {ispPISSTCompoe, "1"}}),
      caso("IndSomaCOFINSST", IndSomaCOFINSSTToStr, StrToIndSomaCOFINSST,
           {{iscNenhum, ""}, {iscCOFINSSTNaoCompoe, "0"}, {iscCOFINSSTCompoe, "1"}}),
      caso("IndicadorTotal", IndicadorTotalToStr, StrToIndicadorTotal,
           {{itNaoSomaTotalNFe, "0"}, {itSomaTotalNFe, "1"}}),
      caso("ISSQNcSitTrib", ISSQNcSitTribToStr, StrToISSQNcSitTrib,
           {{ISSQNcSitTribVazio, ""}, {ISSQNcSitTribNORMAL, "N"}, {ISSQNcSitTribRETIDA, "R"},
            {ISSQNcSitTribSUBSTITUTA, "S"}, {ISSQNcSitTribISENTA, "I"}}),
      caso("IndISS", IndISSToStr, StrToIndISS,
           {{iiExigivel, "1"}, {iiNaoIncidencia, "2"}, {iiIsencao, "3"}, {iiExportacao, "4"},
            {iiImunidade, "5"}, {iiExigSuspDecisaoJudicial, "6"}, {iiExigSuspProcessoAdm, "7"}}),
      caso("IndIncentivo", IndIncentivoToStr, StrToIndIncentivo, {{iiSim, "1"}, {iiNao, "2"}}),
      caso("RegTribISSQN", RegTribISSQNToStr, StrToRegTribISSQN,
           {{RTISSNenhum, "0"}, {RTISSMicroempresaMunicipal, "1"}, {RTISSEstimativa, "2"},
            {RTISSSociedadeProfissionais, "3"}, {RTISSCooperativa, "4"}, {RTISSMEI, "5"},
            {RTISSMEEPP, "6"}}),
      caso("RegTrib", RegTribToStr, StrToRegTrib, {{RTSimplesNacional, "1"}, {RTRegimeNormal, "3"}}),
      caso("IndRatISSQN", IndRatISSQNToStr, StrToIndRatISSQN, {{irSim, "S"}, {irNao, "N"}}),
      caso("IndRegra", IndRegraToStr, StrToIndRegra,
           {{irArredondamento, "A"}, {irTruncamento, "T"}}),
  });
}

TEST(TaxCodeTables, IcmsSituationWritesSharedCodesAndReadsDistinctOnes) {
  // Keeps the written and the read text apart, because for some values they differ. An empty
  // idGrupo means that the value has no group id.
  struct Linha {
    TfscCSTIcms valor;
    const char* escrito;
    const char* lido;
    const char* idGrupo;
  };
  // Written and read texts differ in five rows: cstICMSOutraUF, cstPart10, cstPart90, cstRep41 and
  // cstRep60. For example, cstPart90 writes "90" but is read from "90part", because plain "90"
  // already means cst90. Group ids can be shared too: cst40, cst41 and cst50 all give "06".
  const Linha linhas[] = {
      {cstVazio, "", "", ""},          {cst00, "00", "00", "02"},       {cst10, "10", "10", "03"},
      {cst20, "20", "20", "04"},       {cst30, "30", "30", "05"},       {cst40, "40", "40", "06"},
      {cst41, "41", "41", "06"},       {cst45, "45", "45", ""},         {cst50, "50", "50", "06"},
      {cst51, "51", "51", "07"},       {cst60, "60", "60", "08"},       {cst70, "70", "70", "09"},
      {cst80, "80", "80", "10"},       {cst81, "81", "81", "11"},       {cst90, "90", "90", "12"},
      {cstICMSOutraUF, "90", "91", ""}, {cstICMSSN, "SN", "SN", ""},
      {cstPart10, "10", "10part", "10a"}, {cstPart90, "90", "90part", "10a"},
      {cstRep41, "41", "41rep", "10b"}, {cstRep60, "60", "60rep", "10b"},
      {cst02, "02", "02", "13"},       {cst15, "15", "15", "14"},       {cst53, "53", "53", "15"},
      {cst61, "61", "61", "16"}};
  for (const auto& l : linhas) {
    EXPECT_EQ(CSTIcmsToStr(l.valor), l.escrito) << int(l.valor);
    EXPECT_EQ(CSTIcmsToIdGrupo(l.valor), l.idGrupo) << int(l.valor);
    bool ok = false;
    // Reads lido, not escrito. With the written text, cstRep60 would come back as cst60.
    EXPECT_EQ(StrToCSTIcms(ok, l.lido), l.valor) << l.lido;
    EXPECT_TRUE(ok);
  }
  bool ok = true;
  EXPECT_EQ(StrToCSTIcms(ok, "10"), cst10);  // what cstPart10 writes reads as cst10
  // The suffix is matched without regard to case.
  EXPECT_EQ(StrToCSTIcms(ok, "10PART"), cstPart10);
  EXPECT_TRUE(ok);
  // The empty text also reads as cstVazio, but with ok true as in the table above; an unknown code
  // gives the same value with ok false.
  EXPECT_EQ(StrToCSTIcms(ok, "99"), cstVazio);
  EXPECT_FALSE(ok);
}

TEST(TaxCodeTables, SimplesNacionalGroups) {
  struct Linha {
    TfscCSOSNIcms valor;
    const char* grupo;
    const char* id;
  };
  // The group is not always the code itself: 103, 300 and 400 fall under "102", and 203 falls
  // under "202", while 201 keeps its own. The last row casts a number that no other row names and
  // gets empty texts, just like csosnVazio.
  const Linha linhas[] = {{csosn101, "101", "10c"}, {csosn102, "102", "10d"},
                          {csosn103, "102", "10d"}, {csosn300, "102", "10d"},
                          {csosn400, "102", "10d"}, {csosn201, "201", "10e"},
                          {csosn202, "202", "10f"}, {csosn203, "202", "10f"},
                          {csosn500, "500", "10g"}, {csosn900, "900", "10h"},
                          {csosnVazio, "", ""},     {static_cast<TfscCSOSNIcms>(40), "", ""}};
  for (const auto& l : linhas) {
    EXPECT_EQ(CSOSNIcmsToGrupo(l.valor), l.grupo) << int(l.valor);
    EXPECT_EQ(CSOSNIcmsToIdGrupo(l.valor), l.id) << int(l.valor);
  }
}

TEST(TaxCodeTables, FallbacksAndNotInformed) {
  bool ok = false;
  // Empty input is a valid "not informed" answer. ok starts false, so the call itself must have
  // set it to true.
  EXPECT_EQ(StrToDeterminacaoBaseIcmsST(ok, ""), ValorNaoInformado);
  EXPECT_TRUE(ok);
  // "7" is one past the last code, "6". The fallback is a real value, the one for "0", so callers
  // must look at ok before using the result.
  EXPECT_EQ(StrToDeterminacaoBaseIcmsST(ok, "7"), dbisPrecoTabelado);
  EXPECT_FALSE(ok);
  // "13" lies in the gap between "12" and "16"; codes are matched one by one and not as a range.
  EXPECT_EQ(StrToMotivoDesoneracaoICMS(ok, "13"), mdiTaxi);
  EXPECT_FALSE(ok);
  // "0" is accepted, not merely defaulted: ok is true. It does not survive a round trip, since
  // RTRegimeNormal is written as "3".
  EXPECT_EQ(StrToRegTrib(ok, "0"), RTRegimeNormal);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToIndicadorTotal(ok, "x"), itNaoSomaTotalNFe);
  EXPECT_FALSE(ok);
  // Letter codes are read in either case, though they are written in upper case.
  EXPECT_EQ(StrToIndRatISSQN(ok, "s"), irSim);
  EXPECT_TRUE(ok);
  // The returned value matches that of "01", but the missing zero makes ok false.
  EXPECT_EQ(StrToCstPis(ok, "1"), pis01);
  EXPECT_FALSE(ok);
  // The not-informed marker can be cast into an enum whose own table has no empty entry, and it
  // still writes as empty text.
  EXPECT_EQ(CstIpiToStr(static_cast<TfscCstIpi>(ValorNaoInformado)), "");
}

}  // namespace
}  // namespace fiscal
