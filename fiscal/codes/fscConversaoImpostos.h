/*
 * Declares small byte-sized enums and, for each, a pair of functions that convert between the enum
 * value and its document text. The StrTo functions report through their ok argument whether the
 * text was recognised, so callers should test it before using the result. Enum values are internal
 * positions and often differ from the code in the document, so storing or printing them as numbers
 * is no substitute for the converters. The enums are unscoped, which makes every enumerator name
 * visible in the whole fiscal namespace and requires it to be unique there.
 */
#pragma once
// Tax and tax-regime code tables: goods origin, ICMS situation (CST, CSOSN) with the
// group names and layout IDs of the NF-e writer, ICMS base and relief codes, IPI, PIS,
// COFINS and ISSQN codes.
#include "fiscal/codes/fscConversao.h"

namespace fiscal {

// Here the value equals the digit of the code, from 0 to 9, with oeVazio after them as 10. A
// zero-initialised field therefore means oeNacional, not an empty origin.
enum TfscOrigemMercadoria : std::uint8_t {
  oeNacional, oeEstrangeiraImportacaoDireta, oeEstrangeiraAdquiridaBrasil,
  oeNacionalConteudoImportacaoSuperior40, oeNacionalProcessosBasicos,
  oeNacionalConteudoImportacaoInferiorIgual40, oeEstrangeiraImportacaoDiretaSemSimilar,
  oeEstrangeiraAdquiridaBrasilSemSimilar, oeNacionalConteudoImportacaoSuperior70,
  oeReservadoParaUsoFuturo, oeVazio
};
// Not in code order, since cst02, cst15, cst53 and cst61 come last. The conversions go by table
// row, so the order carries no meaning, but cstVazio being 0 makes a zero-initialised field empty.
enum TfscCSTIcms : std::uint8_t {
  cstVazio, cst00, cst10, cst20, cst30, cst40, cst41, cst45, cst50, cst51, cst60, cst70, cst80,
  cst81, cst90, cstICMSOutraUF, cstICMSSN, cstPart10, cstPart90, cstRep41, cstRep60, cst02,
  cst15, cst53, cst61
};
enum TfscCSOSNIcms : std::uint8_t {
  csosnVazio, csosn101, csosn102, csosn103, csosn201, csosn202, csosn203, csosn300, csosn400,
  csosn500, csosn900
};
// dbiNenhum is a real enumerator for the empty text, unlike the ST variant, which uses 255 for
// that.
enum TfscDeterminacaoBaseIcms : std::uint8_t {
  dbiMargemValorAgregado, dbiPauta, dbiPrecoTabelado, dbiValorOperacao, dbiNenhum
};
// 255 (ValorNaoInformado) is "not informed".
enum TfscDeterminacaoBaseIcmsST : std::uint8_t {
  dbisPrecoTabelado, dbisListaNegativa, dbisListaPositiva, dbisListaNeutra,
  dbisMargemValorAgregado, dbisPauta, dbisValordaOperacao
};
// 255 (ValorNaoInformado) is "not informed".
enum TfscMotivoDesoneracaoICMS : std::uint8_t {
  mdiTaxi, mdiDeficienteFisico, mdiProdutorAgropecuario, mdiFrotistaLocadora,
  mdiDiplomaticoConsular, mdiAmazoniaLivreComercio, mdiSuframa, mdiVendaOrgaosPublicos,
  mdiOutros, mdiDeficienteCondutor, mdiDeficienteNaoCondutor, mdiOrgaoFomento,
  mdiOlimpiadaRio2016, mdiSolicitadoFisco
};
// The order is not numeric: ipi49 is 1 and ipi01 is 4. There is no member for an empty code, and a
// zero-initialised field is ipi00.
enum TfscCstIpi : std::uint8_t {
  ipi00, ipi49, ipi50, ipi99, ipi01, ipi02, ipi03, ipi04, ipi05, ipi51, ipi52, ipi53, ipi54, ipi55
};
// Has to keep the same order and length as TfscCstCofins, because one table built from positions
// serves both. pis70 and cof70, for example, are both 25.
enum TfscCstPis : std::uint8_t {
  pis01, pis02, pis03, pis04, pis05, pis06, pis07, pis08, pis09, pis49, pis50, pis51, pis52,
  pis53, pis54, pis55, pis56, pis60, pis61, pis62, pis63, pis64, pis65, pis66, pis67, pis70,
  pis71, pis72, pis73, pis74, pis75, pis98, pis99
};
enum TfscCstCofins : std::uint8_t {
  cof01, cof02, cof03, cof04, cof05, cof06, cof07, cof08, cof09, cof49, cof50, cof51, cof52,
  cof53, cof54, cof55, cof56, cof60, cof61, cof62, cof63, cof64, cof65, cof66, cof67, cof70,
  cof71, cof72, cof73, cof74, cof75, cof98, cof99
};
// Three states: ispNenhum stands for an empty text, which differs from the explicit 0 of
// ispPISSTNaoCompoe.
enum TIndSomaPISST : std::uint8_t { ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe };
enum TIndSomaCOFINSST : std::uint8_t { iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe };
// The value is the reverse of the document digit, so a cast from 1 would give itNaoSomaTotalNFe
// although text 1 means itSomaTotalNFe.
enum TfscIndicadorTotal : std::uint8_t { itSomaTotalNFe, itNaoSomaTotalNFe };
enum TfscISSQNcSitTrib : std::uint8_t {
  ISSQNcSitTribVazio, ISSQNcSitTribNORMAL, ISSQNcSitTribRETIDA, ISSQNcSitTribSUBSTITUTA,
  ISSQNcSitTribISENTA
};
enum TfscindISS : std::uint8_t {
  iiExigivel, iiNaoIncidencia, iiIsencao, iiExportacao, iiImunidade, iiExigSuspDecisaoJudicial,
  iiExigSuspProcessoAdm
};
enum TfscindIncentivo : std::uint8_t { iiSim, iiNao };
// RTISSNenhum is last with value 6 but has text 0, so a zero-initialised field is
// RTISSMicroempresaMunicipal.
enum TfscRegTribISSQN : std::uint8_t {
  RTISSMicroempresaMunicipal, RTISSEstimativa, RTISSSociedadeProfissionais, RTISSCooperativa,
  RTISSMEI, RTISSMEEPP, RTISSNenhum
};
// Two values cover three document codes, as 0 and 3 are both RTRegimeNormal.
enum TfscRegTrib : std::uint8_t { RTSimplesNacional, RTRegimeNormal };
enum TfscindRatISSQN : std::uint8_t { irSim, irNao };
enum TfscindRegra : std::uint8_t { irArredondamento, irTruncamento };

std::string OrigemMercadoriaToStr(TfscOrigemMercadoria v);
TfscOrigemMercadoria StrToOrigemMercadoria(bool& ok, std::string_view s);
std::string CSTIcmsToStr(TfscCSTIcms v);
// Expects the suffixed texts for the special variants, for instance 90part for cstPart90 and 91
// for cstICMSOutraUF.
TfscCSTIcms StrToCSTIcms(bool& ok, std::string_view s);
// Returns an empty text for situations without a group ID, which the caller has to allow for.
std::string CSTIcmsToIdGrupo(TfscCSTIcms v);
std::string CSOSNIcmsToStr(TfscCSOSNIcms v);
TfscCSOSNIcms StrToCSOSNIcms(bool& ok, std::string_view s);
// Gives the code that names the group, shared by several situations; the situation's own code
// comes from CSOSNIcmsToStr.
std::string CSOSNIcmsToGrupo(TfscCSOSNIcms v);
std::string CSOSNIcmsToIdGrupo(TfscCSOSNIcms v);
std::string DeterminacaoBaseIcmsToStr(TfscDeterminacaoBaseIcms v);
TfscDeterminacaoBaseIcms StrToDeterminacaoBaseIcms(bool& ok, std::string_view s);
std::string DeterminacaoBaseIcmsSTToStr(TfscDeterminacaoBaseIcmsST v);
TfscDeterminacaoBaseIcmsST StrToDeterminacaoBaseIcmsST(bool& ok, std::string_view s);
std::string MotivoDesoneracaoICMSToStr(TfscMotivoDesoneracaoICMS v);
TfscMotivoDesoneracaoICMS StrToMotivoDesoneracaoICMS(bool& ok, std::string_view s);
std::string CstIpiToStr(TfscCstIpi v);
TfscCstIpi StrToCstIpi(bool& ok, std::string_view s);
std::string CstPisToStr(TfscCstPis v);
TfscCstPis StrToCstPis(bool& ok, std::string_view s);
std::string CstCofinsToStr(TfscCstCofins v);
TfscCstCofins StrToCstCofins(bool& ok, std::string_view s);
std::string IndSomaPISSTToStr(TIndSomaPISST v);
TIndSomaPISST StrToIndSomaPISST(bool& ok, std::string_view s);
std::string IndSomaCOFINSSTToStr(TIndSomaCOFINSST v);
TIndSomaCOFINSST StrToIndSomaCOFINSST(bool& ok, std::string_view s);
std::string IndicadorTotalToStr(TfscIndicadorTotal v);
TfscIndicadorTotal StrToIndicadorTotal(bool& ok, std::string_view s);
std::string ISSQNcSitTribToStr(TfscISSQNcSitTrib v);
TfscISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, std::string_view s);
std::string IndISSToStr(TfscindISS v);
TfscindISS StrToIndISS(bool& ok, std::string_view s);
std::string IndIncentivoToStr(TfscindIncentivo v);
TfscindIncentivo StrToIndIncentivo(bool& ok, std::string_view s);
std::string RegTribISSQNToStr(TfscRegTribISSQN v);
TfscRegTribISSQN StrToRegTribISSQN(bool& ok, std::string_view s);
std::string RegTribToStr(TfscRegTrib v);
TfscRegTrib StrToRegTrib(bool& ok, std::string_view s);
std::string IndRatISSQNToStr(TfscindRatISSQN v);
TfscindRatISSQN StrToIndRatISSQN(bool& ok, std::string_view s);
std::string IndRegraToStr(TfscindRegra v);
TfscindRegra StrToIndRegra(bool& ok, std::string_view s);

}  // namespace fiscal
