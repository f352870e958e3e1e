/*
 * Checks the enumeration converters from pnfsConversao.h against tables of literal values, so that
 * a changed text, code or ordinal makes a test fail. Readers take a bool by reference and return a
 * value even on a miss, so the tests check the flag and the fallback value together. Writers are
 * checked as a pair with their reader, or alone where the table covers output only. The provider
 * tests rely on ordinals 0 to 123, and kNomesProvedores serves them both as input text and as
 * labels in failure messages. The tests share no mutable state and can run in any order.
 */
#include "nfse/legado/pnfsConversao.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fiscal/tests/TabelaTeste.h"

namespace nfse::legado {
namespace {

using fiscal::caso;

// The provider names of the municipality INI files, in the enumeration's stored order.
const char* const kNomesProvedores[124] = {
    "Nenhum", "Tiplan", "ISSNet", "WebISS", "WebISSv2", "Ginfes", "IssDSF", "Prodemge", "Abaco",
    "Betha", "Equiplano", "ISSIntel", "Prodam", "GovBR", "Recife", "SimplISS", "Thema", "RJ",
    "Publica", "fintelISS", "Digifred", "Betim", "Saatri", "FISSLex", "Goiania", "ISSCuritiba",
    "BHISS", "Natal", "ISSDigital", "ISSe", "4R", "GovDigital", "Fiorilli", "Coplan", "Prodata",
    "Agili", "Virtual", "PVH", "Freire", "Link3", "SpeedGov", "Vitoria", "Mitra", "Tecnos",
    "Pronim", "Actcon", "EL", "EgoverneISS", "SisPMJP", "SystemPro", "Infisc", "Salvador",
    "DBSeller", "Lexsom", "ABRASFv1", "ABRASFv2", "NFSeBrasil", "Tinus", "SJP", "CONAM",
    "EReceita", "Governa", "NEAInformatica", "NotaInteligente", "SP", "Pronimv2", "ABase",
    "VersaTecnologia", "CIGA", "Siam", "Agiliv2", "Bethav2", "Actconv2", "Infisc-v11", "Friburgo",
    "CTA", "NotaBlu", "Smarapd", "SmarAPDABRASF", "Actconv201", "Actconv202", "Actconv204",
    "Sigep", "SafeWeb", "SH3", "SIAPNet", "IPM", "Belford", "ISSJoinville", "Asten", "ELv2",
    "Tiplanv2", "Giss", "DeISS", "TcheInfov2", "DataSmart", "MetropolisWeb", "Desenvolve",
    "Centi", "RLZ", "SigCorp", "Giap", "AssessorPublico", "SigIss", "Elotech", "SilTecnologia",
    "iiBrasilv2", "WEBFISCO", "DSFSJC", "SimplISSv2", "Lencois", "geNFe", "MegaSoft",
    "ModernizacaoPublica", "Siat", "SmarAPDv1", "Futurize", "GeisWeb", "AEG", "SiapSistemas",
    "DSFv2", "Adm", "SmarAPDv23", "Abacov2"};

// The loop index is both the position in kNomesProvedores and the ordinal the reader must return,
// so a name inserted in the middle shifts the ones after it and fails here. A provider appended at
// the end would take ordinal 124; the array size, the loops bounded by 124, the row counts and the
// checks that cast 124 to an unknown provider then have to change together.
TEST(ConversaoLegado, CadaProvedorTemSeuOrdinalFixoESeuNome) {
  for (int i = 0; i < 124; ++i) {
    // Cleared for each name, so a true left by the previous name cannot hide a reader that does
    // not set the flag.
    bool ok = false;
    EXPECT_EQ(StrToProvedor(ok, kNomesProvedores[i]), i) << kNomesProvedores[i];
    EXPECT_TRUE(ok) << kNomesProvedores[i];
  }
  // Members whose name is not "pro" + the INI text.
  EXPECT_EQ(static_cast<int>(ProTecnos), 43);
  // The INI text is Infisc-v11, and a hyphen cannot appear in a C++ identifier, so the member name
  // and the text have to differ. Lookups must use the INI spelling.
  EXPECT_EQ(static_cast<int>(proInfiscv11), 73);
  EXPECT_EQ(static_cast<int>(proWebFisco), 107);
  // The last provider: 124 names counted from 0 end at 123.
  EXPECT_EQ(static_cast<int>(proAbacov2), 123);
}

// Apart from letter case the match is exact: gInFeS and GINFES both give proGINFES, while an outer
// blank, a dropped hyphen or the enumerator's own spelling, such as proBetha, is a miss. A miss
// returns proNenhum with ok false. The text Nenhum returns the same value with ok true, so only
// the flag separates "no provider" from an unknown name.
TEST(ConversaoLegado, NomeDeProvedorIgnoraCaixaMasNaoBrancosNemHifen) {
  struct Caso {
    const char* texto;
    TnfseProvedor esperado;
    bool ok;
  };
  const Caso casos[] = {
      {"gInFeS", proGINFES, true},     {"GINFES", proGINFES, true},
      {"infisc-v11", proInfiscv11, true}, {"Infiscv11", proNenhum, false},
      {"Tecnos", ProTecnos, true},     {"WebFisco", proWebFisco, true},
      {"", proNenhum, false},          {" Betha", proNenhum, false},
      {"Betha ", proNenhum, false},    {"proBetha", proNenhum, false},
  };
  for (const auto& c : casos) {
    // Starts as the opposite of the expected flag, so the reader has to write it on a hit and on a
    // miss; one that left it alone would fail the second check.
    bool ok = !c.ok;
    EXPECT_EQ(StrToProvedor(ok, c.texto), c.esperado) << "'" << c.texto << "'";
    EXPECT_EQ(ok, c.ok) << "'" << c.texto << "'";
  }
}

TEST(ConversaoLegado, CodigosNosDoisSentidos) {
  // Each caso holds a label, a writer, a reader and the pairs of value and text on which the two
  // must agree. The Natureza rows are a sample that includes both sides of gaps in the numbering,
  // such as 15 and 17 or 18 and 50, where a code worked out from the ordinal would be wrong.
  fiscal::verificarAmbosSentidos({
      caso("StatusRPS", StatusRPSToStr, StrToStatusRPS, {{srNormal, "1"}, {srCancelado, "2"}}),
      caso("Natureza", NaturezaOperacaoToStr, StrToNaturezaOperacao,
           {{no0, "0"}, {no15, "15"}, {no17, "17"}, {no18, "18"}, {no50, "50"}, {no79, "79"},
            {no101, "101"}, {no121, "121"}, {no201, "201"}, {no301, "301"}, {no615, "615"},
            {no991, "991"}}),
      caso("Exigibilidade", ExigibilidadeISSToStr, StrToExigibilidadeISS,
           {{exiExigivel, "1"}, {exiNaoIncidencia, "2"}, {exiIsencao, "3"}, {exiExportacao, "4"},
            {exiImunidade, "5"}, {exiSuspensaDecisaoJudicial, "6"},
            {exiSuspensaProcessoAdministrativo, "7"}, {exiISSFixo, "8"}}),
      caso("Regime", RegimeEspecialTributacaoToStr, StrToRegimeEspecialTributacao,
           {{retNenhum, "0"}, {retMicroempresaMunicipal, "1"}, {retLucroReal, "7"},
            {retSimplesNacional, "9"}, {retImune, "10"}, {retOutros, "14"}}),
      caso("SimNao", SimNaoToStr, StrToSimNao, {{snSim, "1"}, {snNao, "2"}}),
      caso("SimNaoLetra", SimNaoToLetra, LetraToSimNao, {{snSim, "S"}, {snNao, "N"}}),
      caso("TipoRPS", TipoRPSToStr, StrToTipoRPS,
           {{trRPS, "1"}, {trNFConjugada, "2"}, {trCupom, "3"}, {trNone, "0"}}),
      caso("CondicaoPagamento", CondicaoPagamentoToStr, StrToCondicaoPagamento,
           {{cpAVista, "A_VISTA"}, {cpNaApresentacao, "NA_APRESENTACAO"}, {cpAPrazo, "A_PRAZO"},
            {cpCartaoCredito, "CARTAO_CREDITO"}, {cpCartaoDebito, "CARTAO_DEBITO"}}),
      caso("Versao", VersaoNFSeToStr, StrToVersaoNFSe,
           {{ve100, "1.00"}, {ve110, "1.10"}, {ve200, "2.00"}}),
  });
  // The number in a name is not its ordinal. The codes skip 16, so no17 sits at 16, and no50 comes
  // right after no18, at 18. Writing the ordinal as the code would turn no17 into 16, a text the
  // reader rejects.
  EXPECT_EQ(static_cast<int>(no17), 16);
  EXPECT_EQ(static_cast<int>(no50), 18);
  EXPECT_EQ(static_cast<int>(no991), 94);
}

// A text is compared ignoring letter case, untrimmed; a miss gives the first value of the
// list with ok false.
TEST(ConversaoLegado, LeituraDeTextoComCaixaEFalhas) {
  struct Caso {
    const char* nome;
    // The readers return different enumerations, so each lambda casts its result to int, which
    // lets one table hold them all. The flag is passed through by reference.
    std::function<int(bool&)> ler;
    int esperado;
    bool ok;
  };
  // The fallback depends on the reader and is not a neutral value: on a miss the digit reader of
  // snSim and snNao gives snSim, the letter reader gives snNao, and TipoRPS gives trRPS although
  // trNone exists. Codes are compared as text, not as numbers, so 017 is a miss while 17 is known.
  // A caller must look at ok before using the value.
  const Caso casos[] = {
      {"StatusRPS 3", [](bool& ok) { return int(StrToStatusRPS(ok, "3")); }, srNormal, false},
      {"Natureza 16", [](bool& ok) { return int(StrToNaturezaOperacao(ok, "16")); }, no0, false},
      {"Natureza 017", [](bool& ok) { return int(StrToNaturezaOperacao(ok, "017")); }, no0, false},
      {"Regime 15", [](bool& ok) { return int(StrToRegimeEspecialTributacao(ok, "15")); }, retNenhum, false},
      {"SimNao 0", [](bool& ok) { return int(StrToSimNao(ok, "0")); }, snSim, false},
      {"Letra X", [](bool& ok) { return int(LetraToSimNao(ok, "X")); }, snNao, false},
      {"Letra s", [](bool& ok) { return int(LetraToSimNao(ok, "s")); }, snSim, true},
      {"TipoRPS 4", [](bool& ok) { return int(StrToTipoRPS(ok, "4")); }, trRPS, false},
      {"Exigibilidade 0", [](bool& ok) { return int(StrToExigibilidadeISS(ok, "0")); }, exiExigivel, false},
      {"Lote 4", [](bool& ok) { return int(StrToSituacaoLoteRps(ok, "4")); }, sLoteProcessadoSucesso, true},
      {"Lote 5", [](bool& ok) { return int(StrToSituacaoLoteRps(ok, "5")); }, sLoteNaoRecibo, false},
      {"Lote  2", [](bool& ok) { return int(StrToSituacaoLoteRps(ok, " 2")); }, sLoteNaoRecibo, false},
      {"Condicao cartao_debito",
       [](bool& ok) { return int(StrToCondicaoPagamento(ok, "cartao_debito")); }, cpCartaoDebito, true},
      {"Condicao PIX", [](bool& ok) { return int(StrToCondicaoPagamento(ok, "PIX")); }, cpAVista, false},
      {"Versao 2.02", [](bool& ok) { return int(StrToVersaoNFSe(ok, "2.02")); }, ve100, false},
      {"Versao vazia", [](bool& ok) { return int(StrToVersaoNFSe(ok, "")); }, ve100, false},
      {"Servico nfsegerar", [](bool& ok) { return int(ServicoToLayOut(ok, "nfsegerar")); }, LayNfseGerar, true},
      {"Servico NfseConsultaURL",
       [](bool& ok) { return int(ServicoToLayOut(ok, "NfseConsultaURL")); }, LayNfseRecepcaoLote, false},
  };
  for (const auto& c : casos) {
    bool ok = !c.ok;
    EXPECT_EQ(c.ler(ok), c.esperado) << c.nome;
    EXPECT_EQ(ok, c.ok) << c.nome;
  }
}

// The numeric code is a separate mapping from the A_VISTA style of text. Debit is 4 and credit is
// 5; swapping them would still produce valid codes, so nothing but this check would show the
// mistake.
TEST(ConversaoLegado, CondicaoDePagamentoPoeDebitoAntesDoCredito) {
  EXPECT_EQ(CondicaoPagamentoToCodigo(cpAVista), "1");
  EXPECT_EQ(CondicaoPagamentoToCodigo(cpNaApresentacao), "2");
  EXPECT_EQ(CondicaoPagamentoToCodigo(cpAPrazo), "3");
  EXPECT_EQ(CondicaoPagamentoToCodigo(cpCartaoDebito), "4");
  EXPECT_EQ(CondicaoPagamentoToCodigo(cpCartaoCredito), "5");
}

// Every provider with its writer family: the 124 providers fall in 21 of the 22 families
// (no provider has loElotech).
TEST(ConversaoLegado, CadaProvedorComSuaFamiliaDeLayout) {
  // Providers are grouped by the family they must return. The name does not decide the family:
  // proInfiscv11 stays with proInfisc, proAgiliv2 stays with proAgili, and proElotech belongs to
  // loABRASFv2 although a loElotech family exists.
  const std::vector<std::pair<TLayOutXML, std::vector<TnfseProvedor>>> familias = {
      {loNone, {proNenhum, proProdam, proBetim, proFreire}},
      {loABRASFv1,
       {proTiplan, proISSNet, proWebISS, proGINFES, proProdemge, proAbaco, proBetha, proISSIntel,
        proGovBR, proRecife, proSimplISS, proThema, proRJ, proPublica, proFISSLex, proIssCuritiba,
        proBHISS, proNatal, proSpeedGov, proPronim, proActcon, proSalvador, proDBSeller, proLexsom,
        proABRASFv1, proNFSeBrasil, proTinus, proSJP, proCIGA, proMetropolisWeb, proSilTecnologia,
        proDSFSJC, progeNFe, proSmarAPDv1}},
      {loEGoverneISS, {proEgoverneISS}},
      {loEL, {proEL}},
      {loEquiplano, {proEquiplano}},
      {loInfisc, {proInfisc, proInfiscv11}},
      {loISSDSF, {proIssDSF, proCTA}},
      {loGoverna, {proGoverna}},
      {loSP, {proSP, proNotaBlu}},
      {loCONAM, {proCONAM}},
      {loAgili, {proAgili, proAgiliv2}},
      {loSMARAPD, {proSMARAPD}},
      {loIPM, {proIPM}},
      {loGiap, {proGiap}},
      {loAssessorPublico, {proAssessorPublico}},
      {loSigIss, {proSigIss}},
      {loWebFisco, {proWebFisco}},
      {loLencois, {proLencois}},
      {loSiat, {proSiat}},
      {loGeisWeb, {proGeisWeb}},
      {loABRASFv2,
       {proWebISSv2, profintelISS, proDigifred, proSaatri, proGoiania, proISSDigital, proISSe, pro4R,
        proGovDigital, proFiorilli, proCoplan, proProdata, proVirtual, proPVH, proLink3, proVitoria,
        proMitra, ProTecnos, proSisPMJP, proSystemPro, proABRASFv2, proEReceita, proNEAInformatica,
        proNotaInteligente, proPronimv2, proABase, proVersaTecnologia, proSiam, proBethav2,
        proActconv2, proFriburgo, proSmarAPDABRASF, proActconv201, proActconv202, proActconv204,
        proSigep, proSafeWeb, proSH3, proSIAPNet, proBelford, proISSJoinville, proAsten, proELv2,
        proTiplanv2, proGiss, proDeISS, proTcheInfov2, proDataSmart, proDesenvolve, proCenti,
        proRLZ, proSigCorp, proElotech, proiiBrasilv2, proSimplISSv2, proMegaSoft,
        proModernizacaoPublica, proFuturize, proAEG, proSiapSistemas, proDSFv2, proAdm,
        proSmarAPDv23, proAbacov2}},
  };
  // Collects the providers met in the table. A repeated provider fails at the insert, and a
  // forgotten one leaves the final size under 124, so the two checks together require one row per
  // provider.
  std::set<int> vistos;
  for (const auto& [familia, provedores] : familias)
    for (auto p : provedores) {
      EXPECT_TRUE(vistos.insert(p).second) << "provider " << int(p) << " listed twice";
      // The provider also indexes kNomesProvedores for the failure label, which works only while
      // that array stays in ordinal order.
      EXPECT_EQ(ProvedorToLayOut(p), familia) << kNomesProvedores[p];
    }
  EXPECT_EQ(vistos.size(), 124u) << "every provider has a row";
  // 124 is the first ordinal past proAbacov2. A value outside the enumeration gives loNone, which
  // is also the family of proNenhum, proProdam, proBetim and proFreire, so loNone alone does not
  // show that a provider is unknown.
  EXPECT_EQ(ProvedorToLayOut(static_cast<TnfseProvedor>(124)), loNone);
  EXPECT_EQ(ProvedorToLayOut(static_cast<TnfseProvedor>(255)), loNone);
}

TEST(ConversaoLegado, CadaProvedorComSuaVersaoDeLayout) {
  const std::set<TnfseProvedor> v110 = {proInfiscv11, proLencois};
  const std::set<TnfseProvedor> v200 = {
      proWebISSv2, profintelISS, proDigifred, proSaatri, proGoiania, proISSDigital, proISSe, pro4R,
      proGovDigital, proFiorilli, proCoplan, proProdata, proVirtual, proPVH, proLink3, proVitoria,
      proMitra, ProTecnos, proSisPMJP, proSystemPro, proABRASFv2, proNFSeBrasil, proEReceita,
      proNEAInformatica, proNotaInteligente, proPronimv2, proABase, proVersaTecnologia, proSiam,
      proAgiliv2, proBethav2, proActconv2, proFriburgo, proSmarAPDABRASF, proActconv201,
      proActconv202, proActconv204, proSigep, proSafeWeb, proSH3, proSIAPNet, proBelford,
      proISSJoinville, proAsten, proELv2, proTiplanv2, proGiss, proDeISS, proTcheInfov2,
      proDataSmart, proDesenvolve, proCenti, proRLZ, proSigCorp, proGiap, proElotech,
      proSimplISSv2, proMegaSoft, proModernizacaoPublica, proFuturize, proAEG, proSiapSistemas,
      proDSFv2, proAdm, proSmarAPDv23, proAbacov2};
  // A set drops duplicates silently, so a provider typed twice in place of another would leave 65
  // entries. ASSERT ends the test at this point, since comparisons against a wrong table would
  // only add noise.
  ASSERT_EQ(v200.size(), 66u);
  int cem = 0;
  for (int i = 0; i < 124; ++i) {
    const auto p = static_cast<TnfseProvedor>(i);
    // v110 is looked up first, then v200, and the rest get ve100.
    const TVersaoNFSe esperada = v110.count(p) ? ve110 : v200.count(p) ? ve200 : ve100;
    cem += esperada == ve100;
    EXPECT_EQ(ProvedorToVersaoNFSe(p), esperada) << kNomesProvedores[i];
  }
  // 124 providers less 2 at 1.10 and 66 at 2.00 leave 56. A provider put in both sets would raise
  // the count to 57, so this also keeps the sets apart.
  EXPECT_EQ(cem, 56);
  EXPECT_EQ(ProvedorToVersaoNFSe(static_cast<TnfseProvedor>(124)), ve100);
}

// Follows each operation through its service name, schema, schema name and caption, then reads the
// service name back. Only the service name identifies an operation: three operations share schNFSe
// and the four queries share schConsNFSe, so a schema cannot be turned back into one operation.
// Captions hold accented letters, so they match only if both sources use the same character
// encoding.
TEST(ConversaoLegado, OperacoesComMetodoSchemaELegenda) {
  struct Linha {
    TLayOutNFSe operacao;
    const char* servico;
    TSchemaNFSe schema;
    const char* nomeSchema;
    const char* legenda;
  };
  const Linha linhas[] = {
      {LayNfseRecepcaoLote, "NfseRecepcaoLote", schNFSe, "NFSe", "Enviar Lote"},
      {LayNfseConsultaLote, "NfseConsultaLote", schConsNFSe, "ConsNFSe", "Consultar Lote"},
      {LayNfseConsultaNfseRps, "NfseConsultaNfseRps", schConsNFSe, "ConsNFSe", "Consultar NFS-e por RPS"},
      {LayNfseConsultaSitLoteRps, "NfseConsultaSitLoteRps", schConsNFSe, "ConsNFSe",
       "Consultar Situação do Lote"},
      {LayNfseConsultaNfse, "NfseConsultaNfse", schConsNFSe, "ConsNFSe", "Consultar NFS-e"},
      {LayNfseCancelaNfse, "NfseCancelaNfse", schCancNFSe, "CancNFSe", "Cancelar NFS-e"},
      {LayNfseGerar, "NfseGerar", schNFSe, "NFSe", "Gerar"},
      {LayNfseRecepcaoLoteSincrono, "NfseRecepcaoLoteSincrono", schNFSe, "NFSe", "Enviar Lote - Síncrono"},
      {LayNfseSubstituiNfse, "NfseSubstituiNfse", schSubNFSe, "SubNFSe", "Substituir NFS-e"},
      {LayNfseAbrirSessao, "NfseAbrirSessao", schAbrirSessao, "AbrirSessao", "Abrir Sessão"},
      {LayNfseFecharSessao, "NfseFecharSessao", schFecharSessao, "FecharSessao", "Fechar Sessão"},
  };
  for (const auto& l : linhas) {
    EXPECT_EQ(LayOutToServico(l.operacao), l.servico);
    EXPECT_EQ(LayOutToSchema(l.operacao), l.schema) << l.servico;
    EXPECT_EQ(SchemaNFSeToStr(LayOutToSchema(l.operacao)), l.nomeSchema) << l.servico;
    EXPECT_EQ(LayOutToDescricao(l.operacao), l.legenda) << l.servico;
    bool ok = false;
    EXPECT_EQ(ServicoToLayOut(ok, l.servico), l.operacao) << l.servico;
    EXPECT_TRUE(ok) << l.servico;
  }
  // LayNfseConsultaURL is an operation without service name, caption or schema: the writers give
  // empty text and schErro. Its name cannot be read either. ServicoToLayOut answers
  // NfseConsultaURL with ok false and LayNfseRecepcaoLote, so a caller that ignored the flag would
  // carry on with a different operation.
  EXPECT_EQ(LayOutToServico(LayNfseConsultaURL), "");
  EXPECT_EQ(LayOutToDescricao(LayNfseConsultaURL), "");
  EXPECT_EQ(LayOutToSchema(LayNfseConsultaURL), schErro);
  EXPECT_EQ(SchemaNFSeToStr(schErro), "Erro");
}

// 1.1 has no exact binary form, so the comparison allows the small rounding tolerance of
// EXPECT_DOUBLE_EQ. A value that is not a known version gives 0.0, unlike the text reader, whose
// fallback is ve100 and so looks like a real version.
TEST(ConversaoLegado, VersaoComoNumero) {
  EXPECT_DOUBLE_EQ(VersaoNFSeToDbl(ve100), 1.0);
  EXPECT_DOUBLE_EQ(VersaoNFSeToDbl(ve110), 1.1);
  EXPECT_DOUBLE_EQ(VersaoNFSeToDbl(ve200), 2.0);
  EXPECT_DOUBLE_EQ(VersaoNFSeToDbl(static_cast<TVersaoNFSe>(3)), 0.0);
}

// A version text the generation does not know keeps 1.00 and says so, naming the text.
TEST(ConversaoLegado, VersaoDaConfiguracaoDesconhecidaEUmAlerta) {
  struct Caso {
    const char* texto;
    TVersaoNFSe versao;
    bool alerta;
  };
  // Only the exact forms are known. 2.0 is not taken as the number 2 and the blank in " 2.00" is
  // not trimmed, so both end at 1.00 with an alert, as an empty text does.
  const Caso casos[] = {{"1.00", ve100, false}, {"1.10", ve110, false}, {"2.00", ve200, false},
                        {"2.02", ve100, true},  {"", ve100, true},      {"2.0", ve100, true},
                        {" 2.00", ve100, true}};
  for (const auto& c : casos) {
    const auto v = VersaoNFSeDaConfiguracao(c.texto);
    EXPECT_EQ(v.versao, c.versao) << c.texto;
    // The alert only has to contain the text in double quotes, so its wording can change freely.
    // For " 2.00" the search includes the blank, which means the text must be quoted as received;
    // for an empty text it looks for two adjacent quotes. A known version must leave the alert
    // empty.
    if (c.alerta)
      EXPECT_NE(v.alerta.find(std::string("\"") + c.texto + "\""), std::string::npos) << v.alerta;
    else
      EXPECT_EQ(v.alerta, "") << c.texto;
  }
}

// The same letter stands for different values in different fields: F is ttTribforaMun for
// TributacaoRPS but ttImune for Tributacao, and M is ttTribnoMunImune in one and ttMEI in the
// other. Calling the wrong reader can therefore succeed with a wrong value, so field and converter
// must stay matched.
TEST(ConversaoLegado, CamposDoDocumentoNosDoisSentidos) {
  fiscal::verificarAmbosSentidos({
      caso("Operacao", OperacaoToStr, StrToOperacao,
           {{toSemDeducao, "A"}, {toComDeducaoMateriais, "B"}, {toImuneIsenta, "C"},
            {toDevolucaoSimplesRemessa, "D"}, {toIntermediacao, "J"}}),
      caso("TributacaoRPS", TTributacaoRPSToStr, StrToTTributacaoRPS,
           {{ttTribnoMun, "T"}, {ttTribforaMun, "F"}, {ttTribnoMunIsento, "A"},
            {ttTribforaMunIsento, "B"}, {ttTribnoMunImune, "M"}, {ttTribforaMunImune, "N"},
            {ttTribnoMunSuspensa, "X"}, {ttTribforaMunSuspensa, "V"}, {ttExpServicos, "P"}}),
      caso("Tributacao", TributacaoToStr, StrToTributacao,
           {{ttIsentaISS, "C"}, {ttNaoIncidencianoMunic, "E"}, {ttImune, "F"},
            {ttExigibilidadeSusp, "K"}, {ttNaoTributavel, "N"}, {ttTributavel, "T"},
            {ttTributavelFixo, "G"}, {ttTributavelSN, "H"}, {ttMEI, "M"}}),
      caso("Unidade", UnidadeToStr, StrToUnidade, {{tuHora, "1"}, {tuQtde, "2"}}),
      caso("Responsavel", ResponsavelRetencaoToStr, StrToResponsavelRetencao,
           {{ptTomador, "1"}, {rtPrestador, "2"}}),
  });
  struct Escrita {
    std::string obtido;
    const char* esperado;
  };
  // These values go through the writer only. RegRec and FrmRec write two digits with a leading
  // zero, and their none value writes empty text, which for RegRec stays distinct from 00, the
  // code of regMovimento. rtIntermediario also writes empty text and cannot join the two-way
  // table, because empty text reads back as rtPrestador.
  const Escrita escritas[] = {
      {TipoEmissaoToStr(teNormalNFSe), "N"},    {TipoEmissaoToStr(teContigenciaNFSe), "C"},
      {EmpreitadaGlobalToStr(EgConstrucaoCivil), "1"}, {EmpreitadaGlobalToStr(EgOutros), "2"},
      {TipoFreteToStr(tfPrestador), "0"},       {TipoFreteToStr(tfTomador), "1"},
      {CanhotoToStr(tcNenhum), "0"},            {CanhotoToStr(tcRodape), "2"},
      {RegRecToStr(regNenhum), ""},             {RegRecToStr(regMovimento), "00"},
      {RegRecToStr(regCancelado), "02"},        {RegRecToStr(regMEI), "12"},
      {FrmRecToStr(frmNenhum), ""},             {FrmRecToStr(frmRetidoNaFonte), "01"},
      {FrmRecToStr(frmSimplesNacional), "03"},  {FrmRecToStr(frmFixoMensal), "07"},
      {ResponsavelRetencaoToStr(rtIntermediario), ""},
  };
  for (const auto& e : escritas) EXPECT_EQ(e.obtido, e.esperado);
}

TEST(ConversaoLegado, LeituraDosCamposDoDocumento) {
  struct Caso {
    const char* nome;
    std::function<int(bool&)> ler;
    int esperado;
    bool ok;
  };
  // Empty text and unknown text lead to opposite parties for Responsavel: empty is accepted as
  // rtPrestador with ok true, while 3 is rejected and gives ptTomador. In the other rows a miss
  // returns a value that also has a valid code, such as toSemDeducao for Z, so the flag is the
  // only sign of failure.
  const Caso casos[] = {
      {"Operacao d", [](bool& ok) { return int(StrToOperacao(ok, "d")); }, toDevolucaoSimplesRemessa, true},
      {"Operacao Z", [](bool& ok) { return int(StrToOperacao(ok, "Z")); }, toSemDeducao, false},
      {"Operacao ' J'", [](bool& ok) { return int(StrToOperacao(ok, " J")); }, toSemDeducao, false},
      {"Responsavel vazio", [](bool& ok) { return int(StrToResponsavelRetencao(ok, "")); }, rtPrestador, true},
      {"Responsavel 3", [](bool& ok) { return int(StrToResponsavelRetencao(ok, "3")); }, ptTomador, false},
      {"TributacaoRPS t", [](bool& ok) { return int(StrToTTributacaoRPS(ok, "t")); }, ttTribnoMun, true},
      {"TributacaoRPS Q", [](bool& ok) { return int(StrToTTributacaoRPS(ok, "Q")); }, ttTribnoMun, false},
      {"Tributacao Z", [](bool& ok) { return int(StrToTributacao(ok, "Z")); }, ttIsentaISS, false},
      {"Unidade 3", [](bool& ok) { return int(StrToUnidade(ok, "3")); }, tuHora, false},
  };
  for (const auto& c : casos) {
    bool ok = !c.ok;
    EXPECT_EQ(c.ler(ok), c.esperado) << c.nome;
    EXPECT_EQ(ok, c.ok) << c.nome;
  }
}

// The ISS retention situation by provider: what is written, and what a text reads as.
TEST(ConversaoLegado, RetencaoDoISSPorProvedor) {
  struct Escrita {
    TnfseProvedor provedor;
    TnfseSituacaoTributaria valor;
    const char* texto;
  };
  // proAdm writes two values with one code: stNormal and stSubstituicao both become 1, so a
  // substitution cannot be recovered from its text. Its code for retained is 0, where proCenti and
  // proBetha use 1.
  const Escrita escritas[] = {
      {proAdm, stRetencao, "0"},   {proAdm, stNormal, "1"},     {proAdm, stSubstituicao, "1"},
      {proCenti, stRetencao, "1"}, {proCenti, stNormal, "2"},   {proCenti, stSubstituicao, "3"},
      {proBetha, stRetencao, "1"}, {proBetha, stNormal, "2"},   {proBetha, stSubstituicao, "3"},
  };
  for (const auto& e : escritas)
    EXPECT_EQ(SituacaoTributariaToStr(e.valor, e.provedor), e.texto)
        << int(e.provedor) << " value " << int(e.valor);

  struct Leitura {
    TnfseProvedor provedor;
    const char* texto;
    TnfseSituacaoTributaria valor;
    bool ok;
  };
  // One text changes meaning with the provider: 0 is retained for proAdm, normal for proCenti and
  // a miss for proBetha. The fallback changes too, being stNormal for proAdm and proCenti but
  // stRetencao for proBetha. The reader therefore needs the provider the text came from, and a
  // default provider would misread it.
  const Leitura leituras[] = {
      {proAdm, "0", stRetencao, true},      {proAdm, "1", stNormal, true},
      {proAdm, "7", stNormal, false},       {proAdm, "", stNormal, false},
      {proCenti, "0", stNormal, true},      {proCenti, "1", stRetencao, true},
      {proCenti, "2", stSubstituicao, true}, {proCenti, "3", stNormal, false},
      {proBetha, "1", stRetencao, true},    {proBetha, "2", stNormal, true},
      {proBetha, "3", stSubstituicao, true}, {proBetha, "0", stRetencao, false},
  };
  for (const auto& l : leituras) {
    bool ok = !l.ok;
    EXPECT_EQ(StrToSituacaoTributaria(ok, l.texto, l.provedor), l.valor)
        << int(l.provedor) << " '" << l.texto << "'";
    EXPECT_EQ(ok, l.ok) << int(l.provedor) << " '" << l.texto << "'";
  }

  // A retained ISS written for proAdm reads back as retained.
  bool ok = false;
  EXPECT_EQ(StrToSituacaoTributaria(ok, SituacaoTributariaToStr(stRetencao, proAdm), proAdm), stRetencao);
  EXPECT_TRUE(ok);
}

}  // namespace
}  // namespace nfse::legado
