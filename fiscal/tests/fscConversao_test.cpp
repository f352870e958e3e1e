/*
 * Checks the conversions between enumerators and the code texts used in fiscal documents, in both
 * directions. The first test hands whole tables of pairs to the helpers from TabelaTeste.h, and
 * the others pin what happens outside those pairs. Text to enumerator reports success through the
 * ok argument and still returns an enumerator on failure, so a caller has to look at ok.
 * Enumerator to text has no such flag and answers an unknown value with empty text. State codes
 * use plain integers instead, with -1 as the failure value.
 */
#include "fiscal/codes/fscConversao.h"

#include <gtest/gtest.h>

#include "fiscal/tests/TabelaTeste.h"

namespace fiscal {
namespace {

TEST(CodeTables, IdentificationTablesConvertBothWaysForEveryEntry) {
  // Texts are unique only within one table: "0" is ipVista, tiSemGeracao and tnEntrada in three
  // different ones. Empty text can be a real entry, as for ipNenhum and ECFModRefVazio, so it does
  // not by itself mean failure.
  verificarAmbosSentidos({
      caso("IndicadorPagamento", IndicadorPagamentoToStr, StrToIndicadorPagamento,
           {{ipVista, "0"}, {ipPrazo, "1"}, {ipOutras, "2"}, {ipNenhum, ""}}),
      caso("TipoImpressao", TipoImpressaoToStr, StrToTipoImpressao,
           {{tiSemGeracao, "0"}, {tiRetrato, "1"}, {tiPaisagem, "2"}, {tiSimplificado, "3"},
            {tiNFCe, "4"}, {tiMsgEletronica, "5"}}),
      caso("TipoEmissao", TipoEmissaoToStr, StrToTipoEmissao,
           {{teNormal, "1"}, {teContingencia, "2"}, {teSCAN, "3"}, {teDPEC, "4"}, {teFSDA, "5"},
            {teSVCAN, "6"}, {teSVCRS, "7"}, {teSVCSP, "8"}, {teOffLine, "9"}}),
      caso("TipoAmbiente", TipoAmbienteToStr, StrToTipoAmbiente,
           {{taProducao, "1"}, {taHomologacao, "2"}}),
      caso("ProcessoEmissao", ProcessoEmissaoToStr, StrToProcessoEmissao,
           {{peAplicativoContribuinte, "0"}, {peAvulsaFisco, "1"}, {peAvulsaContribuinte, "2"},
            {peContribuinteAplicativoFisco, "3"}}),
      caso("TipoNFe", TipoNFeToStr, StrToTipoNFe, {{tnEntrada, "0"}, {tnSaida, "1"}}),
      caso("DestinoOperacao", DestinoOperacaoToStr, StrToDestinoOperacao,
           {{doInterna, "1"}, {doInterestadual, "2"}, {doExterior, "3"}}),
      caso("ConsumidorFinal", ConsumidorFinalToStr, StrToConsumidorFinal,
           {{cfNao, "0"}, {cfConsumidorFinal, "1"}}),
      caso("PresencaComprador", PresencaCompradorToStr, StrToPresencaComprador,
           {{pcNao, "0"}, {pcPresencial, "1"}, {pcInternet, "2"}, {pcTeleatendimento, "3"},
            {pcEntregaDomicilio, "4"}, {pcPresencialForaEstabelecimento, "5"}, {pcOutros, "9"}}),
      caso("IndIEDest", IndIEDestToStr, StrToIndIEDest,
           {{inContribuinte, "1"}, {inIsento, "2"}, {inNaoContribuinte, "9"}}),
      caso("CRT", CRTToStr, StrToCRT,
           {{crtSimplesNacional, "1"}, {crtSimplesExcessoReceita, "2"}, {crtRegimeNormal, "3"}}),
      caso("ECFModRef", ECFModRefToStr, StrToECFModRef,
           {{ECFModRefVazio, ""}, {ECFModRef2B, "2B"}, {ECFModRef2C, "2C"}, {ECFModRef2D, "2D"}}),
      caso("IndicadorProcesso", IndicadorProcessoToStr, StrToIndicadorProcesso,
           {{ipSEFAZ, "0"}, {ipJusticaFederal, "1"}, {ipJusticaEstadual, "2"}, {ipSecexRFB, "3"},
            {ipOutros, "9"}}),
      caso("IndOperacao", IndOperacaoToStr, StrToIndOperacao,
           {{ioConsultaCSC, "1"}, {ioNovoCSC, "2"}, {ioRevogaCSC, "3"}}),
      caso("Indicador", IndicadorToStr, StrToIndicador, {{tiSim, "1"}, {tiNao, "0"}}),
  });
}

TEST(CodeTables, UnmatchedTextGivesFirstEntryAndOkFalse) {
  // The one flag is reused throughout, and the expectations alternate between true and false, so
  // each call must set it in both outcomes and not merely clear it on failure.
  bool ok = true;
  EXPECT_EQ(StrToTipoAmbiente(ok, "2"), taHomologacao);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToTipoAmbiente(ok, "3"), taProducao);
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrToTipoAmbiente(ok, ""), taProducao);
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrToECFModRef(ok, "2b"), ECFModRef2B);  // case is folded
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToECFModRef(ok, "2B "), ECFModRefVazio);  // nothing is trimmed
  EXPECT_FALSE(ok);
  // Empty text is an accepted spelling of crtRegimeNormal, hence ok is true. The unknown "4"
  // returns the same enumerator, and only the flag tells the two apart.
  EXPECT_EQ(StrToCRT(ok, ""), crtRegimeNormal);
  EXPECT_TRUE(ok);
  EXPECT_EQ(StrToCRT(ok, "4"), crtRegimeNormal);
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrToIndicador(ok, "2"), tiSim);  // "1" is listed first
  EXPECT_FALSE(ok);
  EXPECT_EQ(StrToTipoEmissao(ok, "01"), teNormal);
  EXPECT_FALSE(ok);
}

TEST(CodeTables, LastEntryWinsAndUnknownValueGivesEmptyText) {
  // Two texts read as crtRegimeNormal, "" and "3"; writing must pick "3".
  EXPECT_EQ(CRTToStr(crtRegimeNormal), "3");
  EXPECT_EQ(IndicadorPagamentoToStr(ipNenhum), "");
  EXPECT_EQ(TipoAmbienteToStr(static_cast<TfscTipoAmbiente>(ValorNaoInformado)), "");
  EXPECT_EQ(IndicadorProcessoToDescricao(ipSecexRFB), "SECEX / RFB");
  EXPECT_EQ(IndicadorProcessoToDescricao(ipJusticaFederal), "JUSTIÇA FEDERAL");
  // The 9 here is the enumerator's numeric value, not the code text "9" that belongs to ipOutros,
  // so no description is found.
  EXPECT_EQ(IndicadorProcessoToDescricao(static_cast<TfscIndicadorProcesso>(9)), "");
}

TEST(CodeTables, FederativeUnits) {
  const std::pair<const char*, int> publicados[] = {
      {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
      {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
      {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
      {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17}};
  for (const auto& [uf, codigo] : publicados) {
    // Streaming the pair's key into the message shows which state failed, since the loop shares
    // one source line.
    EXPECT_EQ(StrToCodigoUF(uf), codigo) << uf;
    EXPECT_EQ(CodigoUFToStr(codigo), uf) << codigo;
  }
  // State lookup is exact: unlike StrToECFModRef, it does not fold case, and a leading blank is
  // enough to miss.
  EXPECT_EQ(StrToCodigoUF("sp"), -1);
  EXPECT_EQ(StrToCodigoUF("EX"), -1);
  EXPECT_EQ(StrToCodigoUF(" SP"), -1);
  EXPECT_EQ(CodigoUFToStr(99), "");
  EXPECT_EQ(CodigoUFToStr(90), "");
}

}  // namespace
}  // namespace fiscal
