/*
 * Converts tax enum values to the texts of fiscal documents and back by searching constant tables
 * that pair a text with an enum value. Most of the conversion pairs come from FISCAL_CONVERSOR;
 * the ICMS, PIS and COFINS situations have handwritten ones, since ICMS reads and writes different
 * texts while PIS and COFINS share one table. Beside them, small functions pick the NF-e group and
 * layout ID that belong to a situation. The tables are constant, so a new code needs an enumerator
 * in the header and a row here, plus a case in the group switches when it is a CSOSN.
 */
#include "fiscal/codes/fscConversaoImpostos.h"

#include <array>

#include "fiscal/codes/TabelaCodigos.h"

namespace fiscal {
namespace {

// The empty text has a row of its own, so a missing origin becomes oeVazio and does not pass for
// oeNacional, whose value is 0.
const EntradaTabela kOrigemMercadoria[] = {
    {"0", oeNacional},
    {"1", oeEstrangeiraImportacaoDireta},
    {"2", oeEstrangeiraAdquiridaBrasil},
    {"3", oeNacionalConteudoImportacaoSuperior40},
    {"4", oeNacionalProcessosBasicos},
    {"5", oeNacionalConteudoImportacaoInferiorIgual40},
    {"6", oeEstrangeiraImportacaoDiretaSemSimilar},
    {"7", oeEstrangeiraAdquiridaBrasilSemSimilar},
    {"8", oeNacionalConteudoImportacaoSuperior70},
    {"9", oeReservadoParaUsoFuturo},
    {"", oeVazio}};

// The ICMS situation: the text written, the text read and the layout-ID suffix of the
// NF-e group, one row per value so the two directions share the row.
struct SituacaoIcms {
  TfscCSTIcms valor;
  // Not unique: cst10 and cstPart10 both write 10.
  const char* escrito;
  // Distinct in every row, so the special variants carry a suffix: 10part reads as cstPart10,
  // while plain 10 reads as cst10.
  const char* lido;
  // Empty where the table gives no group, as for cst45, cstICMSOutraUF and cstICMSSN. Situations
  // may share one: cst40, cst41 and cst50 all have 06.
  const char* idGrupo;
};
// Writing a value and reading the text back does not always return the same value. cstICMSOutraUF
// writes 90, which reads as cst90; only 91 reads as cstICMSOutraUF. To get a partition or Rep
// variant, the caller has to pass the suffixed text itself.
const SituacaoIcms kSituacoesIcms[] = {
    {cstVazio, "", "", ""},           {cst00, "00", "00", "02"},
    {cst10, "10", "10", "03"},        {cst20, "20", "20", "04"},
    {cst30, "30", "30", "05"},        {cst40, "40", "40", "06"},
    {cst41, "41", "41", "06"},        {cst45, "45", "45", ""},
    {cst50, "50", "50", "06"},        {cst51, "51", "51", "07"},
    {cst60, "60", "60", "08"},        {cst70, "70", "70", "09"},
    {cst80, "80", "80", "10"},        {cst81, "81", "81", "11"},
    {cst90, "90", "90", "12"},        {cstICMSOutraUF, "90", "91", ""},
    {cstICMSSN, "SN", "SN", ""},      {cstPart10, "10", "10part", "10a"},
    {cstPart90, "90", "90part", "10a"}, {cstRep41, "41", "41rep", "10b"},
    {cstRep60, "60", "60rep", "10b"}, {cst02, "02", "02", "13"},
    {cst15, "15", "15", "14"},        {cst53, "53", "53", "15"},
    {cst61, "61", "61", "16"}};
constexpr std::size_t kNumSituacoes = std::size(kSituacoesIcms);

// Takes one text column out of kSituacoesIcms and pairs it with the value of the same row, which
// gives the text and value entries the lookup functions work on. The column is a member pointer
// fixed at compile time, so a new row in kSituacoesIcms reaches both directions without further
// edits.
template <const char* SituacaoIcms::*Coluna>
std::array<EntradaTabela, kNumSituacoes> colunaIcms() {
  std::array<EntradaTabela, kNumSituacoes> t{};
  for (std::size_t i = 0; i < kNumSituacoes; ++i)
    t[i] = {kSituacoesIcms[i].*Coluna, kSituacoesIcms[i].valor};
  return t;
}
const auto kCSTIcmsEscrito = colunaIcms<&SituacaoIcms::escrito>();
const auto kCSTIcmsLido = colunaIcms<&SituacaoIcms::lido>();

const EntradaTabela kCSOSNIcms[] = {
    {"", csosnVazio},     {"101", csosn101}, {"102", csosn102}, {"103", csosn103},
    {"201", csosn201},    {"202", csosn202}, {"203", csosn203}, {"300", csosn300},
    {"400", csosn400},    {"500", csosn500}, {"900", csosn900}};
const EntradaTabela kDeterminacaoBaseIcms[] = {{"0", dbiMargemValorAgregado},
                                               {"1", dbiPauta},
                                               {"2", dbiPrecoTabelado},
                                               {"3", dbiValorOperacao},
                                               {"", dbiNenhum}};
// The empty text maps to ValorNaoInformado, which is no enumerator of the type; it fits because
// the enum is stored in a std::uint8_t.
const EntradaTabela kDeterminacaoBaseIcmsST[] = {
    {"0", dbisPrecoTabelado},       {"1", dbisListaNegativa}, {"2", dbisListaPositiva},
    {"3", dbisListaNeutra},         {"4", dbisMargemValorAgregado}, {"5", dbisPauta},
    {"6", dbisValordaOperacao},     {"", ValorNaoInformado}};
// The codes jump from 12 to 16 and then to 90 while the enumerators run on without gaps:
// mdiOlimpiadaRio2016 has value 12 but text 16. Converting by arithmetic instead of through the
// rows would give wrong codes.
const EntradaTabela kMotivoDesoneracaoICMS[] = {
    {"1", mdiTaxi},
    {"2", mdiDeficienteFisico},
    {"3", mdiProdutorAgropecuario},
    {"4", mdiFrotistaLocadora},
    {"5", mdiDiplomaticoConsular},
    {"6", mdiAmazoniaLivreComercio},
    {"7", mdiSuframa},
    {"8", mdiVendaOrgaosPublicos},
    {"9", mdiOutros},
    {"10", mdiDeficienteCondutor},
    {"11", mdiDeficienteNaoCondutor},
    {"12", mdiOrgaoFomento},
    {"16", mdiOlimpiadaRio2016},
    {"90", mdiSolicitadoFisco},
    {"", ValorNaoInformado}};
const EntradaTabela kCstIpi[] = {{"00", ipi00}, {"49", ipi49}, {"50", ipi50}, {"99", ipi99},
                                 {"01", ipi01}, {"02", ipi02}, {"03", ipi03}, {"04", ipi04},
                                 {"05", ipi05}, {"51", ipi51}, {"52", ipi52}, {"53", ipi53},
                                 {"54", ipi54}, {"55", ipi55}};

// PIS and COFINS share the 33 situation codes, in enumeration order.
const char* const kCodigosPisCofins[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09",
                                         "49", "50", "51", "52", "53", "54", "55", "56", "60",
                                         "61", "62", "63", "64", "65", "66", "67", "70", "71",
                                         "72", "73", "74", "75", "98", "99"};
constexpr std::size_t kNumPisCofins = std::size(kCodigosPisCofins);
// Uses the position in kCodigosPisCofins as the enum value, so that list has to match TfscCstPis
// and TfscCstCofins place by place. Code 49 is the tenth entry, gets value 9, and 9 is both pis49
// and cof49. A code inserted in the middle of the list alone would shift the meaning of all the
// codes after it.
std::array<EntradaTabela, kNumPisCofins> tabelaPisCofins() {
  std::array<EntradaTabela, kNumPisCofins> t{};
  for (std::size_t i = 0; i < kNumPisCofins; ++i)
    t[i] = {kCodigosPisCofins[i], static_cast<int>(i)};
  return t;
}
const auto kPisCofins = tabelaPisCofins();

const EntradaTabela kIndSomaPISST[] = {
    {"", ispNenhum}, {"0", ispPISSTNaoCompoe}, {"1", ispPISSTCompoe}};
const EntradaTabela kIndSomaCOFINSST[] = {
    {"", iscNenhum}, {"0", iscCOFINSSTNaoCompoe}, {"1", iscCOFINSSTCompoe}};
// Texts and enum values run in opposite directions: itSomaTotalNFe has value 0 but text 1.
const EntradaTabela kIndicadorTotal[] = {{"0", itNaoSomaTotalNFe}, {"1", itSomaTotalNFe}};
const EntradaTabela kISSQNcSitTrib[] = {{"", ISSQNcSitTribVazio},
                                        {"N", ISSQNcSitTribNORMAL},
                                        {"R", ISSQNcSitTribRETIDA},
                                        {"S", ISSQNcSitTribSUBSTITUTA},
                                        {"I", ISSQNcSitTribISENTA}};
const EntradaTabela kIndISS[] = {{"1", iiExigivel},   {"2", iiNaoIncidencia},
                                 {"3", iiIsencao},    {"4", iiExportacao},
                                 {"5", iiImunidade},  {"6", iiExigSuspDecisaoJudicial},
                                 {"7", iiExigSuspProcessoAdm}};
const EntradaTabela kIndIncentivo[] = {{"1", iiSim}, {"2", iiNao}};
// Text 0 belongs to RTISSNenhum, the last enumerator, so text 1 is enum value 0 and so on up to 6.
const EntradaTabela kRegTribISSQN[] = {{"0", RTISSNenhum},
                                       {"1", RTISSMicroempresaMunicipal},
                                       {"2", RTISSEstimativa},
                                       {"3", RTISSSociedadeProfissionais},
                                       {"4", RTISSCooperativa},
                                       {"5", RTISSMEI},
                                       {"6", RTISSMEEPP}};
// Both 0 and 3 read as RTRegimeNormal, so after reading the two texts can no longer be told apart.
// There is no row for 2 or for an empty text.
const EntradaTabela kRegTrib[] = {
    {"0", RTRegimeNormal}, {"1", RTSimplesNacional}, {"3", RTRegimeNormal}};
const EntradaTabela kIndRatISSQN[] = {{"S", irSim}, {"N", irNao}};
const EntradaTabela kIndRegra[] = {{"A", irArredondamento}, {"T", irTruncamento}};

}  // namespace

// Each line provides the ToStr and StrTo functions that the header declares for one table; the
// first argument is the shared part of their names.
FISCAL_CONVERSOR(OrigemMercadoria, TfscOrigemMercadoria, kOrigemMercadoria)
FISCAL_CONVERSOR(CSOSNIcms, TfscCSOSNIcms, kCSOSNIcms)
FISCAL_CONVERSOR(DeterminacaoBaseIcms, TfscDeterminacaoBaseIcms, kDeterminacaoBaseIcms)
FISCAL_CONVERSOR(DeterminacaoBaseIcmsST, TfscDeterminacaoBaseIcmsST, kDeterminacaoBaseIcmsST)
FISCAL_CONVERSOR(MotivoDesoneracaoICMS, TfscMotivoDesoneracaoICMS, kMotivoDesoneracaoICMS)
FISCAL_CONVERSOR(CstIpi, TfscCstIpi, kCstIpi)
FISCAL_CONVERSOR(IndSomaPISST, TIndSomaPISST, kIndSomaPISST)
FISCAL_CONVERSOR(IndSomaCOFINSST, TIndSomaCOFINSST, kIndSomaCOFINSST)
FISCAL_CONVERSOR(IndicadorTotal, TfscIndicadorTotal, kIndicadorTotal)
FISCAL_CONVERSOR(ISSQNcSitTrib, TfscISSQNcSitTrib, kISSQNcSitTrib)
FISCAL_CONVERSOR(IndISS, TfscindISS, kIndISS)
FISCAL_CONVERSOR(IndIncentivo, TfscindIncentivo, kIndIncentivo)
FISCAL_CONVERSOR(RegTribISSQN, TfscRegTribISSQN, kRegTribISSQN)
FISCAL_CONVERSOR(RegTrib, TfscRegTrib, kRegTrib)
FISCAL_CONVERSOR(IndRatISSQN, TfscindRatISSQN, kIndRatISSQN)
FISCAL_CONVERSOR(IndRegra, TfscindRegra, kIndRegra)

std::string CSTIcmsToStr(TfscCSTIcms v) { return ValorTabeladoToStr(v, kCSTIcmsEscrito); }

// Searches the read column, so it accepts texts such as 41rep that CSTIcmsToStr does not produce.
TfscCSTIcms StrToCSTIcms(bool& ok, std::string_view s) {
  return static_cast<TfscCSTIcms>(StrToValorTabelado(ok, s, kCSTIcmsLido));
}

// Scans the rows by value, because the enum value is not used as an index. A value without a row
// gives the same empty text as a row without a group.
std::string CSTIcmsToIdGrupo(TfscCSTIcms v) {
  for (const auto& s : kSituacoesIcms)
    if (s.valor == v) return s.idGrupo;
  return "";
}

// PIS and COFINS use the same table; only the cast on reading decides which enum comes out.
std::string CstPisToStr(TfscCstPis v) { return ValorTabeladoToStr(v, kPisCofins); }
TfscCstPis StrToCstPis(bool& ok, std::string_view s) {
  return static_cast<TfscCstPis>(StrToValorTabelado(ok, s, kPisCofins));
}
std::string CstCofinsToStr(TfscCstCofins v) { return ValorTabeladoToStr(v, kPisCofins); }
TfscCstCofins StrToCstCofins(bool& ok, std::string_view s) {
  return static_cast<TfscCstCofins>(StrToValorTabelado(ok, s, kPisCofins));
}

// Codes with the same group layout collapse to the lowest code among them: 103, 300 and 400 give
// 102, and 203 gives 202. csosnVazio and values outside the enum give an empty text.
std::string CSOSNIcmsToGrupo(TfscCSOSNIcms v) {
  switch (v) {
    case csosn101: return "101";
    case csosn102: case csosn103: case csosn300: case csosn400: return "102";
    case csosn201: return "201";
    case csosn202: case csosn203: return "202";
    case csosn500: return "500";
    case csosn900: return "900";
    case csosnVazio: break;
  }
  return "";
}

// Groups the codes exactly as CSOSNIcmsToGrupo does; a change to one switch has to be made in the
// other, or a group would be written under the wrong ID.
std::string CSOSNIcmsToIdGrupo(TfscCSOSNIcms v) {
  switch (v) {
    case csosn101: return "10c";
    case csosn102: case csosn103: case csosn300: case csosn400: return "10d";
    case csosn201: return "10e";
    case csosn202: case csosn203: return "10f";
    case csosn500: return "10g";
    case csosn900: return "10h";
    case csosnVazio: break;
  }
  return "";
}

}  // namespace fiscal
