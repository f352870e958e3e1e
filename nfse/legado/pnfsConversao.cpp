/*
 * Translates between the module's enumerations and the texts used in messages and configuration,
 * and settles which layout and version each provider uses. The tables pair a text with a value;
 * toStr searches them by value and strTo by text, reporting through ok whether the text was found.
 * A text that is not found reads as the table's first entry, so the order of the entries is part
 * of the behaviour. Where providers disagree on codes, or one direction needs other texts, there
 * is a separate table and a function that chooses it. ProvedorToLayOut and ProvedorToVersaoNFSe
 * are independent switches, and a new provider has to be considered in both.
 */
#include "nfse/legado/pnfsConversao.h"

#include <iterator>

#include "fiscal/codes/TabelaCodigos.h"

namespace nfse::legado {

using fiscal::EntradaTabela;

namespace {

// Builds an entry from one list item: #n makes the text and no##n the enumerator, so an item 1
// becomes {"1", no1}. Text and value cannot drift apart, and the trailing comma lets the list
// repeat the macro.
#define NFSE_LEGADO_TEXTO_NATUREZA(n) {#n, no##n},
const EntradaTabela kNaturezas[] = {NFSE_LEGADO_NATUREZAS(NFSE_LEGADO_TEXTO_NATUREZA)};
#undef NFSE_LEGADO_TEXTO_NATUREZA

// Each list item supplies the enumerator and its text, swapped here because the table wants the
// text first.
#define NFSE_LEGADO_TEXTO_PROVEDOR(membro, texto) {texto, membro},
const EntradaTabela kProvedores[] = {NFSE_LEGADO_PROVEDORES(NFSE_LEGADO_TEXTO_PROVEDOR)};
#undef NFSE_LEGADO_TEXTO_PROVEDOR

// The first entry is also the fallback, so an unknown code reads as exiExigivel.
const EntradaTabela kExigibilidade[] = {
    {"1", exiExigivel},  {"2", exiNaoIncidencia},           {"3", exiIsencao},
    {"4", exiExportacao}, {"5", exiImunidade},              {"6", exiSuspensaDecisaoJudicial},
    {"7", exiSuspensaProcessoAdministrativo}, {"8", exiISSFixo}};

// Codes run from 0 to 14 without padding, and an unknown one reads as retNenhum. The Infisc writer
// does not send these codes; it folds the regimes into its own three.
const EntradaTabela kRegime[] = {
    {"0", retNenhum},          {"1", retMicroempresaMunicipal},     {"2", retEstimativa},
    {"3", retSociedadeProfissionais}, {"4", retCooperativa},         {"5", retMicroempresarioIndividual},
    {"6", retMicroempresarioEmpresaPP}, {"7", retLucroReal},         {"8", retLucroPresumido},
    {"9", retSimplesNacional}, {"10", retImune},                    {"11", retEmpresaIndividualRELI},
    {"12", retEmpresaPP},      {"13", retMicroEmpresario},          {"14", retOutros}};

// No is "2" here, not "0". An unknown text falls back to yes, the reverse of the letter table
// below, so callers should look at ok.
const EntradaTabela kSimNao[] = {{"1", snSim}, {"2", snNao}};
// No first: a letter outside the table reads as no.
const EntradaTabela kSimNaoLetra[] = {{"N", snNao}, {"S", snSim}};

// "0" stands last so that trRPS, and not trNone, is what an unknown code reads as.
const EntradaTabela kTipoRPS[] = {{"1", trRPS}, {"2", trNFConjugada}, {"3", trCupom}, {"0", trNone}};

const EntradaTabela kSituacaoLote[] = {{"1", sLoteNaoRecibo},
                                       {"2", sLoteNaoProcessado},
                                       {"3", sLoteProcessadoErro},
                                       {"4", sLoteProcessadoSucesso}};

// The debit card comes before the credit card in both lists, against the declaration.
const EntradaTabela kCondicao[] = {{"A_VISTA", cpAVista},
                                   {"NA_APRESENTACAO", cpNaApresentacao},
                                   {"A_PRAZO", cpAPrazo},
                                   {"CARTAO_DEBITO", cpCartaoDebito},
                                   {"CARTAO_CREDITO", cpCartaoCredito}};
// Numeric counterpart of the table above, used only for writing by CondicaoPagamentoToCodigo.
// Debit is 4 and credit 5, so the codes must not be derived from the enumerator's position.
const EntradaTabela kCondicaoCodigo[] = {{"1", cpAVista},       {"2", cpNaApresentacao},
                                         {"3", cpAPrazo},       {"4", cpCartaoDebito},
                                         {"5", cpCartaoCredito}};

// The same digit changes meaning with the provider. "1" is a retention in this table and in
// Centi's but normal for Adm, and "2" is normal here but a substitution for Centi.
const EntradaTabela kSituacaoTributaria[] = {
    {"1", stRetencao}, {"2", stNormal}, {"3", stSubstituicao}};
const EntradaTabela kSituacaoTributariaCenti[] = {
    {"0", stNormal}, {"1", stRetencao}, {"2", stSubstituicao}};
// Unmatched reads as normal: the first entry is the normal one.
const EntradaTabela kSituacaoTributariaAdm[] = {{"1", stNormal}, {"0", stRetencao}};

// Writing and reading have separate tables because reading accepts one more text for rtPrestador,
// while writing needs a single text per value.
const EntradaTabela kResponsavelRetencao[] = {{"1", ptTomador}, {"2", rtPrestador}};
const EntradaTabela kResponsavelRetencaoLeitura[] = {
    {"1", ptTomador}, {"2", rtPrestador}, {"", rtPrestador}};

// Not to be mixed with kTributacao, which reuses some of these letters: "F" is ttTribforaMun here
// and ttImune there, and "M" is ttTribnoMunImune here and ttMEI there.
const EntradaTabela kTributacaoRPS[] = {
    {"T", ttTribnoMun},         {"F", ttTribforaMun},         {"A", ttTribnoMunIsento},
    {"B", ttTribforaMunIsento}, {"M", ttTribnoMunImune},      {"N", ttTribforaMunImune},
    {"X", ttTribnoMunSuspensa}, {"V", ttTribforaMunSuspensa}, {"P", ttExpServicos}};

const EntradaTabela kTributacao[] = {
    {"C", ttIsentaISS},  {"E", ttNaoIncidencianoMunic}, {"F", ttImune},
    {"K", ttExigibilidadeSusp}, {"N", ttNaoTributavel},  {"T", ttTributavel},
    {"G", ttTributavelFixo},    {"H", ttTributavelSN},   {"M", ttMEI}};

const EntradaTabela kUnidade[] = {{"1", tuHora}, {"2", tuQtde}};

// The eleven operations that have a web method; LayNfseConsultaURL has none.
const EntradaTabela kServicos[] = {{"NfseRecepcaoLote", LayNfseRecepcaoLote},
                                   {"NfseConsultaLote", LayNfseConsultaLote},
                                   {"NfseConsultaNfseRps", LayNfseConsultaNfseRps},
                                   {"NfseConsultaSitLoteRps", LayNfseConsultaSitLoteRps},
                                   {"NfseConsultaNfse", LayNfseConsultaNfse},
                                   {"NfseCancelaNfse", LayNfseCancelaNfse},
                                   {"NfseGerar", LayNfseGerar},
                                   {"NfseRecepcaoLoteSincrono", LayNfseRecepcaoLoteSincrono},
                                   {"NfseSubstituiNfse", LayNfseSubstituiNfse},
                                   {"NfseAbrirSessao", LayNfseAbrirSessao},
                                   {"NfseFecharSessao", LayNfseFecharSessao}};
// Readable names for the same eleven operations. They are only written, by LayOutToDescricao, and
// not parsed back, so the wording can change without affecting a lookup here.
const EntradaTabela kDescricoes[] = {{"Enviar Lote", LayNfseRecepcaoLote},
                                     {"Consultar Lote", LayNfseConsultaLote},
                                     {"Consultar NFS-e por RPS", LayNfseConsultaNfseRps},
                                     {"Consultar Situação do Lote", LayNfseConsultaSitLoteRps},
                                     {"Consultar NFS-e", LayNfseConsultaNfse},
                                     {"Cancelar NFS-e", LayNfseCancelaNfse},
                                     {"Gerar", LayNfseGerar},
                                     {"Enviar Lote - Síncrono", LayNfseRecepcaoLoteSincrono},
                                     {"Substituir NFS-e", LayNfseSubstituiNfse},
                                     {"Abrir Sessão", LayNfseAbrirSessao},
                                     {"Fechar Sessão", LayNfseFecharSessao}};

const EntradaTabela kSchemas[] = {{"Erro", schErro},         {"NFSe", schNFSe},
                                  {"ConsNFSe", schConsNFSe}, {"CancNFSe", schCancNFSe},
                                  {"SubNFSe", schSubNFSe},   {"AbrirSessao", schAbrirSessao},
                                  {"FecharSessao", schFecharSessao}};

// ve100 must stay first: an unknown version falls back to it, and the warning in
// VersaoNFSeDaConfiguracao says so in words. The text for ve110 is "1.10", while the Infisc
// document writes "1.1" by itself.
const EntradaTabela kVersoes[] = {{"1.00", ve100}, {"1.10", ve110}, {"2.00", ve200}};

}  // namespace

// Each line defines a pair of functions over one table, such as VersaoNFSeToStr and
// StrToVersaoNFSe. Types that need one direction only, or another table, are written by hand
// below.
FISCAL_CONVERSOR(NaturezaOperacao, TnfseNaturezaOperacao, kNaturezas)
FISCAL_CONVERSOR(ExigibilidadeISS, TnfseExigibilidadeISS, kExigibilidade)
FISCAL_CONVERSOR(RegimeEspecialTributacao, TnfseRegimeEspecialTributacao, kRegime)
FISCAL_CONVERSOR(SimNao, TnfseSimNao, kSimNao)
FISCAL_CONVERSOR(TipoRPS, TnfseTipoRPS, kTipoRPS)
FISCAL_CONVERSOR(CondicaoPagamento, TnfseCondicaoPagamento, kCondicao)
FISCAL_CONVERSOR(VersaoNFSe, TVersaoNFSe, kVersoes)

std::string SimNaoToLetra(TnfseSimNao v) { return fiscal::tabela::toStr(v, kSimNaoLetra); }
// A letter outside the table gives snNao with ok false, so a caller that ignores ok treats bad
// input as no.
TnfseSimNao LetraToSimNao(bool& ok, std::string_view s) {
  return fiscal::tabela::strTo<TnfseSimNao>(ok, s, kSimNaoLetra);
}
TnfseSituacaoLoteRps StrToSituacaoLoteRps(bool& ok, std::string_view s) {
  return fiscal::tabela::strTo<TnfseSituacaoLoteRps>(ok, s, kSituacaoLote);
}
TnfseProvedor StrToProvedor(bool& ok, std::string_view s) {
  return fiscal::tabela::strTo<TnfseProvedor>(ok, s, kProvedores);
}
std::string CondicaoPagamentoToCodigo(TnfseCondicaoPagamento v) {
  return fiscal::tabela::toStr(v, kCondicaoCodigo);
}

FISCAL_CONVERSOR(TTributacaoRPS, TnfseTTributacaoRPS, kTributacaoRPS)
FISCAL_CONVERSOR(Tributacao, TTributacao, kTributacao)
FISCAL_CONVERSOR(Unidade, TUnidade, kUnidade)

std::string SituacaoTributariaToStr(TnfseSituacaoTributaria v, TnfseProvedor p) {
  // Adm has two codes only: a retention is "0" and everything else "1". A substitution therefore
  // shares the code of normal and reads back as stNormal.
  if (p == proAdm) return v == stRetencao ? "0" : "1";
  return fiscal::tabela::toStr(v, kSituacaoTributaria);
}
TnfseSituacaoTributaria StrToSituacaoTributaria(bool& ok, std::string_view s, TnfseProvedor p) {
  using fiscal::tabela::strTo;
  // The provider has to be the one that produced the text, since "0" is normal for Centi and a
  // retention for Adm.
  if (p == proCenti) return strTo<TnfseSituacaoTributaria>(ok, s, kSituacaoTributariaCenti);
  if (p == proAdm) return strTo<TnfseSituacaoTributaria>(ok, s, kSituacaoTributariaAdm);
  return strTo<TnfseSituacaoTributaria>(ok, s, kSituacaoTributaria);
}

std::string ResponsavelRetencaoToStr(TnfseResponsavelRetencao v) {
  return fiscal::tabela::toStr(v, kResponsavelRetencao);
}
TnfseResponsavelRetencao StrToResponsavelRetencao(bool& ok, std::string_view s) {
  return fiscal::tabela::strTo<TnfseResponsavelRetencao>(ok, s, kResponsavelRetencaoLeitura);
}

// Names the layout family that serves a provider. Providers with a layout of their own and the
// version 1 family are listed; the version 2 family is what remains in the default branch.
TLayOutXML ProvedorToLayOut(TnfseProvedor p) {
  switch (p) {
    case proNenhum: case proProdam: case proBetim: case proFreire:
      return loNone;
    case proTiplan: case proISSNet: case proWebISS: case proGINFES: case proProdemge:
    case proAbaco: case proBetha: case proISSIntel: case proGovBR: case proRecife:
    case proSimplISS: case proThema: case proRJ: case proPublica: case proFISSLex:
    case proIssCuritiba: case proBHISS: case proNatal: case proSpeedGov: case proPronim:
    case proActcon: case proSalvador: case proDBSeller: case proLexsom: case proABRASFv1:
    case proNFSeBrasil: case proTinus: case proSJP: case proCIGA: case proMetropolisWeb:
    case proSilTecnologia: case proDSFSJC: case progeNFe: case proSmarAPDv1:
      return loABRASFv1;
    case proEgoverneISS: return loEGoverneISS;
    case proEL: return loEL;
    case proEquiplano: return loEquiplano;
    // Both Infisc providers share one layout; only ProvedorToVersaoNFSe tells them apart.
    case proInfisc: case proInfiscv11: return loInfisc;
    case proIssDSF: case proCTA: return loISSDSF;
    case proGoverna: return loGoverna;
    case proSP: case proNotaBlu: return loSP;
    case proCONAM: return loCONAM;
    case proAgili: case proAgiliv2: return loAgili;
    case proSMARAPD: return loSMARAPD;
    case proIPM: return loIPM;
    case proGiap: return loGiap;
    case proAssessorPublico: return loAssessorPublico;
    case proSigIss: return loSigIss;
    case proWebFisco: return loWebFisco;
    case proLencois: return loLencois;
    case proSiat: return loSiat;
    case proGeisWeb: return loGeisWeb;
    default:
      // Relies on the declaration order of the enumeration. A provider declared up to proAbacov2
      // and not listed above gets loABRASFv2, and one declared after it gets loNone until it has a
      // case. Moving proAbacov2 would change the layout of its neighbours.
      return p <= proAbacov2 ? loABRASFv2 : loNone;
  }
}

// Unlike the layout, the version does not depend on declaration order. A new version 2 provider
// has to be added to the ve200 list by name, or it falls to ve100 even though ProvedorToLayOut
// already gives it loABRASFv2.
TVersaoNFSe ProvedorToVersaoNFSe(TnfseProvedor p) {
  switch (p) {
    case proInfiscv11: case proLencois:
      return ve110;
    // The version-2 layout family, plus three that stand apart from their family:
    // proNFSeBrasil (family 1), proAgiliv2 and proGiap (own layouts); proiiBrasilv2 of
    // family 2 is not among them.
    case proWebISSv2: case profintelISS: case proDigifred: case proSaatri: case proGoiania:
    case proISSDigital: case proISSe: case pro4R: case proGovDigital: case proFiorilli:
    case proCoplan: case proProdata: case proVirtual: case proPVH: case proLink3:
    case proVitoria: case proMitra: case ProTecnos: case proSisPMJP: case proSystemPro:
    case proABRASFv2: case proNFSeBrasil: case proEReceita: case proNEAInformatica:
    case proNotaInteligente: case proPronimv2: case proABase: case proVersaTecnologia:
    case proSiam: case proAgiliv2: case proBethav2: case proActconv2: case proFriburgo:
    case proSmarAPDABRASF: case proActconv201: case proActconv202: case proActconv204:
    case proSigep: case proSafeWeb: case proSH3: case proSIAPNet: case proBelford:
    case proISSJoinville: case proAsten: case proELv2: case proTiplanv2: case proGiss:
    case proDeISS: case proTcheInfov2: case proDataSmart: case proDesenvolve: case proCenti:
    case proRLZ: case proSigCorp: case proGiap: case proElotech: case proSimplISSv2:
    case proMegaSoft: case proModernizacaoPublica: case proFuturize: case proAEG:
    case proSiapSistemas: case proDSFv2: case proAdm: case proSmarAPDv23: case proAbacov2:
      return ve200;
    default:
      return ve100;
  }
}

std::string LayOutToServico(TLayOutNFSe v) { return fiscal::tabela::toStr(v, kServicos); }
TLayOutNFSe ServicoToLayOut(bool& ok, std::string_view s) {
  return fiscal::tabela::strTo<TLayOutNFSe>(ok, s, kServicos);
}
std::string LayOutToDescricao(TLayOutNFSe v) { return fiscal::tabela::toStr(v, kDescricoes); }

// Groups the operations by the kind of message they send: the three ways of submitting share
// schNFSe and the four queries share schConsNFSe. LayNfseConsultaURL has no case and ends in
// schErro.
TSchemaNFSe LayOutToSchema(TLayOutNFSe v) {
  switch (v) {
    case LayNfseRecepcaoLote: case LayNfseGerar: case LayNfseRecepcaoLoteSincrono:
      return schNFSe;
    case LayNfseConsultaLote: case LayNfseConsultaNfseRps: case LayNfseConsultaSitLoteRps:
    case LayNfseConsultaNfse:
      return schConsNFSe;
    case LayNfseCancelaNfse: return schCancNFSe;
    case LayNfseSubstituiNfse: return schSubNFSe;
    case LayNfseAbrirSessao: return schAbrirSessao;
    case LayNfseFecharSessao: return schFecharSessao;
    default: return schErro;
  }
}

std::string SchemaNFSeToStr(TSchemaNFSe v) { return fiscal::tabela::toStr(v, kSchemas); }

// The numbers are spelled out because the enumerators carry no numeric version; a value outside
// the three gives 0, which no real version uses.
double VersaoNFSeToDbl(TVersaoNFSe v) {
  switch (v) {
    case ve100: return 1.0;
    case ve110: return 1.1;
    case ve200: return 2.0;
    default: return 0;
  }
}

// Does not reject an unknown version: versao then holds the fallback of the table and alerta a
// message for the user. The caller must look at alerta, because versao alone does not show that
// the configured text was ignored.
TVersaoConfigurada VersaoNFSeDaConfiguracao(std::string_view texto) {
  bool ok = false;
  TVersaoConfigurada r;
  r.versao = StrToVersaoNFSe(ok, texto);
  // "2.00" gives ve200 and no message, while "3.00" gives ve100 and the warning. A version added
  // to kVersoes should also be added to the list in this message.
  if (!ok)
    r.alerta = "Versão do layout \"" + std::string(texto) +
               "\" desconhecida: as mensagens seguem a versão 1.00 (use 1.00, 1.10 ou 2.00).";
  return r;
}

}  // namespace nfse::legado
